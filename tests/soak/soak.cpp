// A long game played by a scripted player on the scripted platform: the real frame loop,
// world after world, until the asked number of frames has been played.
//
//     rimeholt_soak FRAMES [SEED]
//
// The player has its own random generator (SEED), separate from the game's: it clicks,
// holds and drags the pointer across the window and far beyond its edges, drops carrots
// and coal, often on snowballs, builds snowmen on purpose and stacks small snowballs on
// them to have them thrown into the spiders, holds keys, and now and then loses the focus.
// A spider that gets through shows the game-over screen; the player answers it with a
// key, the program "ends", and a fresh world (a new platform and game) takes over.
//
// Some worlds are wrap-around worlds: a snowman carries hundreds of entries of one
// snowball, which flies 2 px per entry per frame past INT32_MAX and on from INT32_MIN.
// Its position is checked every frame against two's complement arithmetic done here in
// 64 bits, and a carrot or coal dropped, and a snowball held, exactly half the 32-bit
// range away from it must not reach it.
//
// After every frame the rules below are checked; a broken one ends the soak with a
// message and status 1. Built with the sanitizers (which abort on their first report),
// status 0 also means that none of them fired.
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ProgramEnded;
using testing::ScriptedPlatform;

constexpr std::uint64_t defaultSeed = 0x5EED'2024'0611ULL;
constexpr int wrapWorldEvery = 8;  // worlds 1, 9, 17, ... are wrap-around worlds
constexpr std::int32_t lossThreshold = -49;
constexpr int escapeOneIn = 400'000;  // per frame: a few quits in a million frames

// A broken rule: the soak stops with this message.
struct Broken {
    std::string what;
};

void require(bool holds, const std::string& what)
{
    if (!holds) {
        throw Broken{what};
    }
}

// --- Geometry worked out here, independently of the game's helpers ---------------------

// The difference of two positions as the game's wrapping arithmetic defines it.
std::int64_t wrappedDifference(std::int32_t to, std::int32_t from)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

// The exact whole-pixel distance: the differences are at most 2^31, so the square fits in
// 64 unsigned bits, and the root is corrected to the exact floor.
std::uint64_t wholeDistance(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const std::int64_t dx = wrappedDifference(x2, x1);
    const std::int64_t dy = wrappedDifference(y2, y1);
    const std::uint64_t square = static_cast<std::uint64_t>(dx * dx) + static_cast<std::uint64_t>(dy * dy);
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(square)));
    while (root * root > square) {
        --root;
    }
    while ((root + 1) * (root + 1) <= square) {
        ++root;
    }
    return root;
}

bool reaches(std::uint64_t distance, float reach)
{
    return static_cast<long double>(distance) <= static_cast<long double>(reach);
}

// start + step * frames in 32-bit two's complement, from 64-bit arithmetic.
std::int32_t wrappedAfter(std::int32_t start, std::uint64_t step, std::uint64_t frames)
{
    const std::uint64_t sum = static_cast<std::uint64_t>(static_cast<std::uint32_t>(start)) + step * frames;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum & 0xFFFF'FFFFULL));
}

template <typename T>
bool contains(const std::vector<T*>& list, const T* wanted)
{
    return std::find(list.begin(), list.end(), wanted) != list.end();
}

// --- Totals ------------------------------------------------------------------------------

struct Totals {
    std::uint64_t frames = 0;
    std::uint64_t worlds = 0;
    std::uint64_t losses = 0;
    std::uint64_t quits = 0;
    std::uint64_t longestWorld = 0;
    std::uint64_t spiders = 0;
    std::uint64_t snowballs = 0;
    std::uint64_t items = 0;
    std::uint64_t spidersHit = 0;
    std::uint64_t snowmenBuilt = 0;
    std::uint64_t throws = 0;
    std::uint64_t focusLosses = 0;
    std::uint64_t heldThroughFocusLoss = 0;
    std::uint64_t piecesLanded = 0;
    std::uint64_t piecesVanished = 0;
    std::uint64_t stackedFrames = 0;
    std::uint64_t motionChecks = 0;
    std::uint64_t wrapWorlds = 0;
    std::uint64_t wrapCrossings = 0;
    std::uint64_t wrapFramesChecked = 0;
    std::uint64_t halfRangeProbes = 0;
    std::size_t largestChildren = 0;
};

// --- What the player did before a frame, for the checks after it ------------------------

struct Intent {
    bool carrot = false;
    bool coal = false;
    bool escape = false;
    bool lostFocus = false;
};

// --- The player ----------------------------------------------------------------------------

class Player {
public:
    explicit Player(std::uint64_t seed) : random_(seed) {}

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    bool oneIn(int n) { return uniform(1, n) == 1; }

    // A fresh world: nothing held, no plan.
    void reset()
    {
        plan_ = Plan::idle;
        step_ = 0;
        heldKey_ = 0;
        buttonHeld_ = false;
        formed_ = nullptr;
        stackFrames_ = 0;
        x_ = 0;
        y_ = 0;
    }

    // Stops whatever is going on and lets go of everything (the wrap-around probe).
    void handsOff(ScriptedPlatform& platform)
    {
        if (heldKey_ != 0) {
            platform.releaseKey(heldKey_);
        }
        platform.releaseButton(MouseButton::left);
        reset();
    }

    void act(ScriptedPlatform& platform, Game& game, Intent& intent, Totals& totals)
    {
        if (heldKey_ != 0 && --heldKeyFrames_ <= 0) {
            platform.releaseKey(heldKey_);
            heldKey_ = 0;
        }
        switch (plan_) {
        case Plan::idle: idle(platform, game, intent); break;
        case Plan::click: click(platform); break;
        case Plan::drag: drag(platform); break;
        case Plan::build: build(platform, game, intent, totals); break;
        }
        if (oneIn(plan_ == Plan::idle ? 1000 : 400)) {
            // The window loses the focus, taking everything held with it; the player's hand
            // may still be on the button, but the game no longer hears it.
            if (buttonHeld_ && game.heldBall != nullptr) {
                ++totals.heldThroughFocusLoss;
            }
            platform.loseFocus();
            intent.carrot = intent.coal = false;
            intent.lostFocus = true;
            ++totals.focusLosses;
        }
        if (oneIn(escapeOneIn)) {
            platform.tapKey(key::escape);
            intent.escape = true;
        }
    }

    // The key that answers the game-over screen.
    int anyKey()
    {
        static constexpr std::array<int, 6> keys{81, 32, 13, key::escape, key::digit1, 65};
        return keys[static_cast<std::size_t>(uniform(0, keys.size() - 1))];
    }

    MouseButton anyButton()
    {
        static constexpr std::array<MouseButton, 3> buttons{MouseButton::left, MouseButton::right, MouseButton::middle};
        return buttons[static_cast<std::size_t>(uniform(0, 2))];
    }

private:
    enum class Plan { idle, click, drag, build };

    void press(ScriptedPlatform& platform)
    {
        platform.pressButton(MouseButton::left);
        buttonHeld_ = true;
    }

    void release(ScriptedPlatform& platform)
    {
        platform.releaseButton(MouseButton::left);
        buttonHeld_ = false;
    }

    void moveTo(ScriptedPlatform& platform, int x, int y)
    {
        x_ = x;
        y_ = y;
        platform.moveMouse(x, y);
    }

    void drop(ScriptedPlatform& platform, Intent& intent, bool carrot)
    {
        const int code = carrot ? key::digit1 : key::digit2;
        if (code == heldKey_) {
            return;  // still held down: tapping it would only let it go
        }
        platform.tapKey(code);
        (carrot ? intent.carrot : intent.coal) = true;
    }

    // A snowball in play near the window to aim at, or none.
    SnowBall* someSnowball(Game& game)
    {
        std::vector<SnowBall*> balls = game.snowballList.snapshot();
        std::erase_if(balls, [](const SnowBall* ball) {
            return ball->x < -200 || ball->x > Canvas::width + 200 || ball->y < -200 || ball->y > Canvas::height + 200;
        });
        if (balls.empty()) {
            return nullptr;
        }
        return balls[static_cast<std::size_t>(uniform(0, static_cast<int>(balls.size()) - 1))];
    }

    void idle(ScriptedPlatform& platform, Game& game, Intent& intent)
    {
        const int roll = uniform(0, 999);
        if (roll < 250) {
            if (oneIn(3)) {
                moveTo(platform, uniform(0, Canvas::width - 1), uniform(0, Canvas::height - 1));
            } else {
                moveTo(platform, std::clamp(x_ + uniform(-30, 30), 0, Canvas::width - 1),
                       std::clamp(y_ + uniform(-30, 30), 0, Canvas::height - 1));
            }
        } else if (roll < 270) {
            press(platform);
            plan_ = Plan::click;
        } else if (roll < 285) {
            // A drag, often to somewhere beyond the window's edges.
            press(platform);
            plan_ = Plan::drag;
            step_ = uniform(2, 150);
            targetX_ = uniform(-600, Canvas::width + 600);
            targetY_ = uniform(-600, Canvas::height + 600);
        } else if (roll < 295) {
            plan_ = Plan::build;
            step_ = 0;
        } else if (roll < 320) {
            // Carrots and coal, mostly on a snowball: inside it, on its very rim, or just off it.
            if (SnowBall* ball = someSnowball(game); ball != nullptr && !oneIn(4)) {
                const int r = static_cast<int>(ball->radius);
                const int dx = std::array<int, 4>{0, r, r + 1, uniform(-r, r)}[static_cast<std::size_t>(uniform(0, 3))];
                moveTo(platform, ball->x + dx, ball->y);
            }
            const int what = uniform(0, 2);
            if (what != 1) {
                drop(platform, intent, true);
            }
            if (what != 0) {
                drop(platform, intent, false);
            }
        } else if (roll < 323 && heldKey_ == 0) {
            static constexpr std::array<int, 4> keys{key::digit1, key::digit2, 65, 32};
            heldKey_ = keys[static_cast<std::size_t>(uniform(0, 3))];
            heldKeyFrames_ = uniform(2, 200);
            platform.pressKey(heldKey_);
            intent.carrot = intent.carrot || heldKey_ == key::digit1;
            intent.coal = intent.coal || heldKey_ == key::digit2;
        }
    }

    void click(ScriptedPlatform& platform)
    {
        release(platform);
        plan_ = Plan::idle;
    }

    void drag(ScriptedPlatform& platform)
    {
        if (--step_ <= 0) {
            release(platform);
            plan_ = Plan::idle;
            return;
        }
        // A step of the way to the target, never more than 40 px, with some tremble.
        const int dx = std::clamp(targetX_ - x_, -40, 40) + uniform(-3, 3);
        const int dy = std::clamp(targetY_ - y_, -40, 40) + uniform(-3, 3);
        moveTo(platform, x_ + dx, y_ + dy);
    }

    // Form a ball where nothing else is, in line with a spider; give it coal, coal and a
    // carrot; then stack small balls on the walking snowman for a while and let them go.
    void build(ScriptedPlatform& platform, Game& game, Intent& intent, Totals& totals)
    {
        switch (step_) {
        case 0: {
            const std::vector<enemy*> spiders = game.enemyList.snapshot();
            const std::vector<SnowBall*> balls = game.snowballList.snapshot();
            for (int attempt = 0; attempt < 20; ++attempt) {
                const int x = uniform(60, 360);
                const int y =
                    spiders.empty()
                        ? uniform(60, 540)
                        : spiders[static_cast<std::size_t>(uniform(0, static_cast<int>(spiders.size()) - 1))]->y +
                              uniform(10, 90);
                const bool clear = std::none_of(balls.begin(), balls.end(), [&](const SnowBall* ball) {
                    return wholeDistance(x, y, ball->x, ball->y) < static_cast<std::uint64_t>(ball->radius) + 70;
                });
                if (clear) {
                    moveTo(platform, x, y);
                    press(platform);
                    step_ = 1;
                    formFrames_ = uniform(8, 60);
                    return;
                }
            }
            plan_ = Plan::idle;
            return;
        }
        case 1:
            if (formed_ == nullptr) {
                formed_ = game.heldBall;
            }
            if (--formFrames_ <= 0) {
                release(platform);
                step_ = 2;
                order_ = uniform(0, 2);  // which of the three pieces is the carrot
                piece_ = 0;
            }
            return;
        case 2: {
            if (formed_ == nullptr || !contains(game.snowballList.snapshot(), formed_)) {
                break;
            }
            const int r = std::max(1, static_cast<int>(formed_->radius) / 2);
            moveTo(platform, formed_->x + uniform(-r, r), formed_->y + uniform(-r, r));
            drop(platform, intent, piece_ == order_);
            if (++piece_ == 3) {
                step_ = 3;
                stacks_ = uniform(1, 3);
                counted_ = false;
            }
            return;
        }
        case 3:
            if (formed_ == nullptr || formed_->snowman != 1 || !contains(game.snowballList.snapshot(), formed_)) {
                break;
            }
            if (!counted_) {
                ++totals.snowmenBuilt;  // once, before its first load
                counted_ = true;
            }
            offset_ = uniform(0, std::max(1, static_cast<int>(formed_->radius) / 2));
            stackFrames_ = uniform(2, 40);
            moveTo(platform, formed_->x + offset_, formed_->y);
            press(platform);
            step_ = 4;
            return;
        case 4:
            if (!contains(game.snowballList.snapshot(), formed_)) {
                release(platform);
                break;
            }
            // The pointer follows the walking snowman while the small ball is stacked on it.
            moveTo(platform, formed_->x + 2 + offset_, formed_->y);
            if (--stackFrames_ <= 0) {
                release(platform);
                ++totals.throws;
                if (--stacks_ > 0) {
                    step_ = 3;
                } else {
                    break;
                }
            }
            return;
        default: break;
        }
        formed_ = nullptr;
        stackFrames_ = 0;
        plan_ = Plan::idle;
    }

    std::mt19937_64 random_;
    Plan plan_ = Plan::idle;
    int step_ = 0;
    int x_ = 0;
    int y_ = 0;
    int targetX_ = 0;
    int targetY_ = 0;
    int heldKey_ = 0;
    int heldKeyFrames_ = 0;
    bool buttonHeld_ = false;
    // The snowman being built.
    SnowBall* formed_ = nullptr;
    int formFrames_ = 0;
    int order_ = 0;
    int piece_ = 0;
    int stacks_ = 0;
    int stackFrames_ = 0;
    int offset_ = 0;
    bool counted_ = false;
};

// --- The state before a frame, for the checks after it -----------------------------------

struct BallBefore {
    SnowBall* ball;
    std::int32_t x;
    std::int32_t y;
    float radius;
    bool snowman;
    SnowBall* parent;
};

struct Before {
    std::vector<BallBefore> balls;
    std::unordered_set<const Item*> items;
    std::size_t spidersAlive = 0;
    std::size_t spidersMade = 0;
    std::size_t snowballsMade = 0;
    std::size_t itemsMade = 0;
    SnowBall* held = nullptr;
    float heldRadius = 0.0f;
    std::int32_t tick = 0;
};

Before look(Game& game)
{
    Before before;
    for (SnowBall* ball : game.snowballList.snapshot()) {
        before.balls.push_back({ball, ball->x, ball->y, ball->radius, ball->snowman == 1, ball->parent});
    }
    for (const Item* piece : game.itemList.snapshot()) {
        before.items.insert(piece);
    }
    before.spidersAlive = game.enemyList.snapshot().size();
    before.spidersMade = game.enemies.made();
    before.snowballsMade = game.snowballs.made();
    before.itemsMade = game.items.made();
    before.held = game.heldBall;
    before.heldRadius = game.heldBall != nullptr ? game.heldBall->radius : 0.0f;
    before.tick = game.tick;
    return before;
}

// --- The checks after a frame ------------------------------------------------------------

void checkFrame(Game& game, ScriptedPlatform& platform, const Before& before, const Intent& intent, Totals& totals)
{
    const std::vector<SnowBall*> balls = game.snowballList.snapshot();
    const std::vector<enemy*> spiders = game.enemyList.snapshot();
    const std::vector<Item*> items = game.itemList.snapshot();
    const std::int32_t mx = platform.mouseX();
    const std::int32_t my = platform.mouseY();

    require(game.tick == before.tick + 1 && game.snowScroll == game.tick, "the frame counters did not advance by one");

    // Spiders: at most one new per frame, in the spawn box; none left past the wall.
    const std::size_t spawned = game.enemies.made() - before.spidersMade;
    require(spawned <= 1, "more than one spider appeared in one frame");
    require(spiders.size() <= before.spidersAlive + spawned, "a spider came back to life");
    const std::size_t killed = before.spidersAlive + spawned - spiders.size();
    totals.spidersHit += killed;
    for (const enemy* spider : spiders) {
        require(spider->x >= lossThreshold, "a spider is past the wall but the game goes on");
        require(
            spider->x <= 750 && spider->y >= 100 && spider->y <= 450 && spider->width == 100 && spider->height == 100,
            "a spider outside its spawn box or with another hit box");
    }

    // The held snowball follows the button; the button held after a focus loss is not heard.
    const bool down = platform.mouseDown(MouseButton::left);
    require(down == (game.heldBall != nullptr), "the held snowball does not follow the left button");
    const bool pressed = down && before.held == nullptr;
    require(game.snowballs.made() == before.snowballsMade + (pressed ? 1 : 0),
            "snowballs were made other than by pressing the button");
    if (intent.lostFocus) {
        require(game.heldBall == nullptr, "a snowball is still held after the focus was lost");
    }
    if (game.heldBall != nullptr) {
        SnowBall* held = game.heldBall;
        if (before.held == nullptr) {
            require(held->x == 0 && held->y == 0 && held->radius == 2.0f && held->parent == nullptr,
                    "a new snowball is not a radius 2 ball at (0, 0) before its first expansion");
            require(contains(balls, held), "a new snowball is not in play");
        } else {
            require(held == before.held, "the held snowball changed while the button stayed down");
            require(held->x == mx && held->y == my, "the held snowball is not under the pointer");
            // The oldest other snowball within the larger of the two radii takes it.
            SnowBall* expected = nullptr;
            for (SnowBall* other : balls) {
                if (other != held &&
                    reaches(wholeDistance(mx, my, other->x, other->y), std::max(before.heldRadius, other->radius))) {
                    expected = other;
                    break;
                }
            }
            require(held->parent == expected, "the held snowball is stacked on the wrong snowball");
            if (expected != nullptr) {
                ++totals.stackedFrames;
                require(held->color == 230 && held->radius == before.heldRadius,
                        "a stacked snowball grew or is not grey");
            } else {
                require(held->color == 255 && held->radius == std::min(before.heldRadius + 1.0f, 100.0f),
                        "a free held snowball did not grow by one up to 100");
            }
        }
    }

    // Carrots and coal: one per key pressed in the frame, carrot first, on the first
    // snowball whose own radius reaches the pointer, or gone.
    const std::size_t made = game.items.made() - before.itemsMade;
    const std::size_t asked = static_cast<std::size_t>(intent.carrot) + static_cast<std::size_t>(intent.coal);
    require(made == asked, "the pieces made do not match the keys pressed");
    std::vector<Item*> fresh;
    for (Item* piece : items) {
        if (!before.items.contains(piece)) {
            fresh.push_back(piece);
        }
    }
    if (made > 0) {
        SnowBall* target = nullptr;
        for (SnowBall* ball : balls) {
            if (reaches(wholeDistance(mx, my, ball->x, ball->y), ball->radius)) {
                target = ball;
                break;
            }
        }
        if (target == nullptr) {
            require(fresh.empty(), "a piece dropped where no snowball reaches stayed in play");
            totals.piecesVanished += made;
        } else {
            require(fresh.size() == made, "a piece dropped on a snowball did not land");
            for (std::size_t i = 0; i < fresh.size(); ++i) {
                const bool carrot = intent.carrot && i == 0;
                require(fresh[i]->ball == target && fresh[i]->x == mx && fresh[i]->y == my,
                        "a piece landed on the wrong snowball or away from the pointer");
                require((fresh[i]->is_carrot == 1) == carrot && (fresh[i]->is_coal == 1) == !carrot,
                        "the pieces are not a carrot then coal");
                require(contains(target->items->snapshot(), fresh[i]), "a landed piece is not on its snowball");
            }
            totals.piecesLanded += made;
        }
    } else {
        require(fresh.empty(), "a piece appeared without a key");
    }

    // Every live snowball: sizes and colours in range, a snowman exactly when it carries two
    // coal and a carrot; every piece in play sits on a snowball in play.
    std::unordered_set<const SnowBall*> live(balls.begin(), balls.end());
    for (const SnowBall* ball : balls) {
        require(ball->radius >= 2.0f && ball->radius <= 100.0f, "a snowball's radius is out of range");
        require(ball->color == 255 || ball->color == 230, "a snowball has an unknown colour");
        int coal = 0;
        int carrots = 0;
        ball->items->pass([&](const Item* piece) {
            coal += piece->is_coal != 0;
            carrots += piece->is_carrot != 0;
        });
        require((ball->snowman == 1) == (coal >= 2 && carrots >= 1), "a snowman without its pieces, or the reverse");
        totals.largestChildren = std::max(totals.largestChildren, ball->children->snapshot().size());
    }
    for (const Item* piece : items) {
        require(piece->ball != nullptr && live.contains(piece->ball), "a piece in play is not on a snowball in play");
    }

    // Movement: snowmen walk 2 px a frame, dragging every entry of their children and their
    // three nearest ancestors. In a frame without a hit, every snowball that was not held
    // moved right by exactly 2 px per such drag, and not at all vertically.
    if (killed > 0) {
        return;
    }
    std::unordered_map<const SnowBall*, std::int64_t> drags;
    for (const BallBefore& walker : before.balls) {
        if (!walker.snowman) {
            continue;
        }
        drags[walker.ball] += 1;
        walker.ball->children->pass([&](const SnowBall* child) { drags[child] += 1; });
        const SnowBall* ancestor = walker.parent;
        for (int generation = 0; generation < 3 && ancestor != nullptr; ++generation) {
            drags[ancestor] += 1;
            ancestor = ancestor->parent;
        }
    }
    for (const BallBefore& was : before.balls) {
        if (was.ball == before.held || was.ball == game.heldBall || !live.contains(was.ball)) {
            continue;
        }
        const auto found = drags.find(was.ball);
        const std::int64_t count = found == drags.end() ? 0 : found->second;
        require(was.ball->y == was.y, "a snowball moved vertically");
        require(was.ball->x == wrappedAfter(was.x, 2, static_cast<std::uint64_t>(count)),
                "a snowball did not move 2 px per drag by its snowmen");
        ++totals.motionChecks;
    }
}

// The game-over screen as the platform shows it: the clear colour and red text only.
void checkGameOverScreen(const Canvas& canvas)
{
    constexpr std::uint32_t sky = 0x0072AAFF;
    constexpr std::uint32_t red = 0x00FF0000;
    int reds = 0;
    for (int i = 0; i < Canvas::width * Canvas::height; ++i) {
        const std::uint32_t pixel = canvas.pixels()[i];
        require(pixel == sky || pixel == red, "the game-over screen has colours other than sky and red");
        reds += pixel == red;
    }
    require(reds > 1000, "the game-over screen has no text");
}

// --- Wrap-around worlds -------------------------------------------------------------------

// A snowman low on the field carrying `entries` entries of one snowball placed so that it
// passes INT32_MAX in frame `crossFrame`. `offset` places it within the last step before
// the end of the range: 0 lands it on INT32_MIN exactly, 2 * entries - 1 on INT32_MAX.
struct WrapWorld {
    SnowBall* snowman = nullptr;
    SnowBall* thrown = nullptr;
    std::int32_t start = 0;
    std::int32_t y = 0;
    std::uint64_t step = 0;
    int crossFrame = 0;
    // Where the probe stands: the pointer x at which the thrown snowball is half the range away.
    int probeX = -1;
    bool probeWithButton = false;
    bool crossed = false;

    void build(Game& game, Player& player, std::uint64_t number)
    {
        const int entries = player.uniform(200, 800);
        step = 2ULL * static_cast<std::uint64_t>(entries);
        crossFrame = player.uniform(60, 600);
        y = player.uniform(520, 580);
        const std::int64_t steps = static_cast<std::int64_t>(step);
        std::int64_t offset = 0;
        switch (number % 3) {
        case 0: offset = 0; break;
        case 1: offset = steps - 1; break;
        default: offset = player.uniform(0, static_cast<int>(steps - 1)); break;
        }
        start = static_cast<std::int32_t>(std::int64_t{INT32_MAX} + 1 + offset - steps * crossFrame);
        // In the frame of the crossing the thrown snowball stands at INT32_MIN + offset: a
        // pointer at x = offset is exactly half the range away from it.
        probeX = offset < Canvas::width ? static_cast<int>(offset) : -1;
        probeWithButton = number % 2 == 0;

        snowman = SnowBall::New(game);
        snowman->x = 120;
        snowman->y = y;
        snowman->radius = 25.0f;
        snowman->snowman = 1;
        thrown = SnowBall::New(game);
        thrown->x = start;
        thrown->y = y;
        thrown->parent = snowman;
        for (int i = 0; i < entries; ++i) {
            snowman->children->append(thrown);
        }
        // The snowman is made by hand: give it its pieces, as the rules for snowmen want.
        for (const bool carrot : {false, false, true}) {
            Item* piece = Item::New(game);
            (carrot ? piece->is_carrot : piece->is_coal) = 1;
            piece->x = snowman->x;
            piece->y = y;
            piece->ball = snowman;
            snowman->items->append(piece);
        }
    }

    // Before frame `frame` of the world (1 for the first): the probe's hands.
    void beforeFrame(int frame, ScriptedPlatform& platform, Player& player, Intent& intent)
    {
        if (probeX < 0) {
            return;
        }
        if (frame == crossFrame - 2) {
            player.handsOff(platform);
        } else if (frame == crossFrame - 1 || frame == crossFrame) {
            // The button goes down after anything the player did, a lost focus included.
            player.handsOff(platform);
            platform.moveMouse(probeX, 40);
            if (probeWithButton) {
                platform.pressButton(MouseButton::left);
            }
            intent.lostFocus = false;
            if (frame == crossFrame) {
                platform.tapKey(key::digit2);
                intent.coal = true;
            }
        } else if (frame == crossFrame + 1) {
            player.handsOff(platform);
        }
    }

    void afterFrame(int frame, Game& game, ScriptedPlatform& platform, Totals& totals)
    {
        require(contains(game.snowballList.snapshot(), thrown),
                "the thrown snowball of the wrap-around world left play");
        const std::int32_t expected = wrappedAfter(start, step, static_cast<std::uint64_t>(frame));
        require(thrown->x == expected && thrown->y == y,
                "the thrown snowball is not where two's complement wrapping puts it (frame " + std::to_string(frame) +
                    ": " + std::to_string(thrown->x) + ", expected " + std::to_string(expected) + ")");
        ++totals.wrapFramesChecked;
        if (frame == crossFrame - 1) {
            require(thrown->x > INT32_MAX - static_cast<std::int64_t>(step),
                    "the thrown snowball is not in its last step before the end");
        }
        if (frame == crossFrame) {
            require(thrown->x < INT32_MIN + static_cast<std::int64_t>(step),
                    "the thrown snowball did not come round to INT32_MIN");
            crossed = true;
            ++totals.wrapCrossings;
            if (probeX >= 0 && platform.mouseX() == probeX) {
                ++totals.halfRangeProbes;
                require(wrappedDifference(thrown->x, platform.mouseX()) == INT32_MIN,
                        "the probe is not half the range away");
                require(thrown->items->snapshot().empty(), "coal half the range away landed on the thrown snowball");
                if (game.heldBall != nullptr) {
                    require(game.heldBall->parent != thrown, "a snowball half the range away took the held one");
                }
            }
        }
    }
};

// --- One world ----------------------------------------------------------------------------

enum class Ending { lost, quit, framesDone };

Ending playWorld(const std::map<std::string, Image>& pictures, Player& player, Totals& totals, std::uint64_t framesLeft)
{
    auto platform = std::make_unique<ScriptedPlatform>(pictures);
    auto game = std::make_unique<Game>(*platform);
    const std::uint64_t number = ++totals.worlds;
    platform->setClock(player.uniform(1, 2'000'000'000));
    player.reset();

    bool onTitle = true;
    bool gameOverShown = false;
    platform->duringWait = [&] {
        if (onTitle) {
            platform->pressButton(player.anyButton());
            platform->releaseButton(MouseButton::left);
            platform->releaseButton(MouseButton::right);
            platform->releaseButton(MouseButton::middle);
            return;
        }
        gameOverShown = true;
        checkGameOverScreen(platform->canvas());
        platform->tapKey(player.anyKey());
    };
    startUp(*game);
    showTitleScreen(*game);
    onTitle = false;
    require(platform->flips() == 1, "the title was not shown once");

    WrapWorld wrap;
    const bool wrapping = number % wrapWorldEvery == 1;
    if (wrapping) {
        wrap.build(*game, player, totals.wrapWorlds++);
    }

    std::uint64_t frame = 0;
    Intent intent;
    auto count = [&] {
        totals.frames += frame;
        totals.longestWorld = std::max(totals.longestWorld, frame);
        totals.spiders += game->enemies.made();
        totals.snowballs += game->snowballs.made();
        totals.items += game->items.made();
    };
    try {
        while (frame < framesLeft) {
            intent = Intent{};
            player.act(*platform, *game, intent, totals);
            if (wrapping) {
                wrap.beforeFrame(static_cast<int>(frame + 1), *platform, player, intent);
            }
            const Before before = look(*game);
            ++frame;
            runFrame(*game);
            require(!gameOverShown, "the game went on after the game-over screen");
            require(!intent.escape, "Escape did not end the program");
            require(platform->flips() == static_cast<int>(frame) + 1, "a frame did not flip once");
            checkFrame(*game, *platform, before, intent, totals);
            if (wrapping) {
                wrap.afterFrame(static_cast<int>(frame), *game, *platform, totals);
            }
        }
    } catch (const ProgramEnded& ended) {
        require(ended.status == 0, "the program ended with status " + std::to_string(ended.status));
        count();
        if (gameOverShown) {
            const std::vector<enemy*> spiders = game->enemyList.snapshot();
            require(std::any_of(spiders.begin(), spiders.end(), [](const enemy* s) { return s->x < lossThreshold; }),
                    "the game-over screen came without a spider past the wall");
            ++totals.losses;
            return Ending::lost;
        }
        require(intent.escape, "the program ended without Escape or a lost game");
        ++totals.quits;
        return Ending::quit;
    } catch (const Broken& broken) {
        throw Broken{"world " + std::to_string(number) + ", frame " + std::to_string(frame) + " (" +
                     std::to_string(totals.frames + frame) + " in all): " + broken.what};
    }
    count();
    if (wrapping && wrap.crossFrame <= static_cast<int>(frame)) {
        require(wrap.crossed, "the wrap-around world never crossed");
    }
    return Ending::framesDone;
}

const char* sanitizerNote()
{
#if defined(__SANITIZE_ADDRESS__)
    return "built with AddressSanitizer and UndefinedBehaviorSanitizer, which abort on their first report: none fired";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return "built with AddressSanitizer and UndefinedBehaviorSanitizer, which abort on their first report: none fired";
#else
    return "built without sanitizers";
#endif
#else
    return "built without sanitizers";
#endif
}

// The fixture pictures, but with a snow tile of the game's own size (200 x 150) with a
// few flakes: the fixture's 5 x 3 tile takes 32,000 copies a frame to cover the area, and
// the soak would spend its time, sanitized, measuring the tiler instead of playing.
std::map<std::string, Image> soakPictures()
{
    std::map<std::string, Image> pictures = testing::fixtureImages();
    constexpr int width = 200;
    constexpr int height = 150;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (int flake = 0; flake < 60; ++flake) {
        const int x = (flake * 37) % width;
        const int y = (flake * 53) % height;
        for (int dy = 0; dy < 2 && y + dy < height; ++dy) {
            for (int dx = 0; dx < 3 && x + dx < width; ++dx) {
                const std::size_t at = (static_cast<std::size_t>(y + dy) * width + x + dx) * 4;
                rgba[at] = rgba[at + 1] = rgba[at + 2] = 250;
                rgba[at + 3] = 255;
            }
        }
    }
    pictures["snow.png"] = Image(width, height, rgba);
    return pictures;
}

int run(std::uint64_t frames, std::uint64_t seed)
{
    const auto started = std::chrono::steady_clock::now();
    const std::map<std::string, Image> pictures = soakPictures();
    Player player(seed);
    Totals totals;
    std::uint64_t nextReport = 100'000;
    try {
        while (totals.frames < frames) {
            playWorld(pictures, player, totals, frames - totals.frames);
            if (totals.frames >= nextReport) {
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                std::printf("soak: %llu frames, %llu worlds, %.0f s\n", static_cast<unsigned long long>(totals.frames),
                            static_cast<unsigned long long>(totals.worlds), seconds);
                std::fflush(stdout);
                nextReport += 100'000;
            }
        }
    } catch (const Broken& broken) {
        std::fprintf(stderr, "soak: broken rule in %s (seed %llu)\n", broken.what.c_str(),
                     static_cast<unsigned long long>(seed));
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    auto n = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf("soak: seed %llu\n", n(seed));
    std::printf(
        "soak: %llu frames in %llu worlds: %llu lost to a spider, %llu ended with Escape; longest world %llu frames\n",
        n(totals.frames), n(totals.worlds), n(totals.losses), n(totals.quits), n(totals.longestWorld));
    std::printf("soak: objects made: %llu spiders, %llu snowballs, %llu carrots and coal\n", n(totals.spiders),
                n(totals.snowballs), n(totals.items));
    std::printf(
        "soak: play: %llu snowmen built, %llu snowballs stacked on them and let go, %llu spiders hit, "
        "%llu frames of stacking; pieces: %llu landed, %llu vanished\n",
        n(totals.snowmenBuilt), n(totals.throws), n(totals.spidersHit), n(totals.stackedFrames), n(totals.piecesLanded),
        n(totals.piecesVanished));
    std::printf("soak: focus lost %llu times, %llu of them with a snowball held; %llu snowball moves checked exactly\n",
                n(totals.focusLosses), n(totals.heldThroughFocusLoss), n(totals.motionChecks));
    std::printf(
        "soak: wrap-around: %llu worlds, %llu crossings of INT32_MAX, %llu frames checked against 64-bit "
        "arithmetic, %llu half-range probes; largest children list %zu entries\n",
        n(totals.wrapWorlds), n(totals.wrapCrossings), n(totals.wrapFramesChecked), n(totals.halfRangeProbes),
        totals.largestChildren);
    std::printf("soak: peak memory %ld KiB, wall time %.1f s (%.1f us per frame)\n", usage.ru_maxrss, seconds,
                totals.frames > 0 ? seconds * 1e6 / static_cast<double>(totals.frames) : 0.0);
    std::printf("soak: every check held; %s\n", sanitizerNote());

    // The soak means little if its player never met the cases it is there for.
    if (frames >= 20'000 && (totals.losses == 0 || totals.wrapCrossings == 0 || totals.halfRangeProbes == 0 ||
                             totals.snowmenBuilt == 0 || totals.spidersHit == 0 || totals.heldThroughFocusLoss == 0)) {
        std::fprintf(stderr,
                     "soak: the player never lost, wrapped, probed half the range, built a snowman, hit a "
                     "spider or lost the focus holding a snowball\n");
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace rimeholt

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: rimeholt_soak FRAMES [SEED]\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long long frames = std::strtoull(argv[1], &end, 10);
    if (*end != '\0' || frames == 0) {
        std::fprintf(stderr, "rimeholt_soak: FRAMES must be a positive number\n");
        return 2;
    }
    std::uint64_t seed = rimeholt::defaultSeed;
    if (argc == 3) {
        seed = std::strtoull(argv[2], &end, 10);
        if (*end != '\0') {
            std::fprintf(stderr, "rimeholt_soak: SEED must be a number\n");
            return 2;
        }
    }
    return rimeholt::run(frames, seed);
}
