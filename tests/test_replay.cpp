// Deterministic replay: the whole game on the scripted platform with a fixed seed and a
// fixed script of a few hundred frames, every flip reduced to a 64-bit FNV-1a hash of the
// canvas and a few state values, compared with the hashes committed in
// tests/replay/hashes.txt. The pictures are the scripted platform's synthetic fixtures,
// so new artwork never changes the replay; a change to what the game draws or does does.
//
// To record the hashes again after a change that is meant to alter the frames:
//   RIMEHOLT_RECORD_REPLAY=$PWD/tests/replay/hashes.txt build/tests/rimeholt_tests --gtest_filter='Replay.*'
// The comparing test then fails on purpose, saying that it recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ScriptedPlatform;
using testing::statusOfEnd;

// The clock start-up reads for the seed; with this one seven spiders come in 400 frames
// and the thrown snowballs kill five.
constexpr std::int64_t recordedSeed = 1084;
constexpr std::int64_t otherSeed = 1231;
constexpr int flipsInReplay = 401;  // the title's and 400 frames of play
const char* const hashesFile = RIMEHOLT_REPLAY_HASHES;

// --- The script ----------------------------------------------------------------------

enum class Do { move, press, release, carrot, coal, loseFocus, pressRight, releaseRight, escape };

// Each step is done right after flip number `step` (the title's is 1), so before frame
// `step` of play: the button and the digits are read during that frame, and Escape at
// the end of the frame before, whose flip it follows.
struct Step {
    int step;
    Do action;
    int x = 0;
    int y = 0;
};

const std::vector<Step> script = {
    // A snowman made of a snowball of radius 21, with a small snowball stacked on it four
    // times that it throws at 8 pixels a frame into the first spider (y 174 to 274).
    {1, Do::move, 150, 224},
    {2, Do::press},
    {22, Do::release},
    {23, Do::move, 165, 224},
    {23, Do::coal},
    {24, Do::coal},
    {25, Do::carrot},
    {26, Do::move, 170, 224},
    {27, Do::press},
    {32, Do::release},
    // A carrot and coal dropped where no snowball is vanish; then both in one frame.
    {35, Do::move, 400, 560},
    {35, Do::carrot},
    {36, Do::coal},
    {37, Do::carrot},
    {37, Do::coal},
    // A tower at the bottom left: a big snowball, a small one stacked on it eight times,
    // and beside it a third that stays apart; the big one becomes a snowman and throws.
    {40, Do::move, 120, 480},
    {40, Do::press},
    {70, Do::release},
    {72, Do::move, 125, 480},
    {72, Do::press},
    {81, Do::release},
    {82, Do::move, 120, 435},
    {82, Do::press},
    {95, Do::release},
    {97, Do::move, 110, 480},
    {97, Do::coal},
    {98, Do::coal},
    {99, Do::carrot},
    // A snowball held for a hundred frames while the pointer goes beyond every edge of
    // the window: it grows to the largest radius, drawn cut off.
    {110, Do::move, 700, 560},
    {110, Do::press},
    {118, Do::move, 790, 595},
    {124, Do::move, 860, 640},
    {130, Do::move, 1000, 700},
    {140, Do::move, 1200, 300},
    {150, Do::move, 600, -40},
    {160, Do::move, 300, -90},
    {170, Do::move, -60, -30},
    {180, Do::move, -100, 650},
    {190, Do::move, -30, 560},
    {215, Do::release},
    // The focus lost while a snowball is being formed lets it go; a new one is stacked
    // on it, and the first becomes a snowman that throws the new one.
    {220, Do::move, 500, 380},
    {220, Do::press},
    {240, Do::loseFocus},
    {244, Do::press},
    {250, Do::release},
    {252, Do::move, 505, 380},
    {252, Do::coal},
    {253, Do::coal},
    {254, Do::carrot},
    // A carrot tapped over a snowball just before the focus is lost is never read.
    {258, Do::move, 500, 380},
    {258, Do::carrot},
    {258, Do::loseFocus},
    // A snowball formed apart and then dragged onto another, stacked on it; the pieces
    // land on the stacked one, which walks off as a snowman dragging the one below.
    {260, Do::move, 260, 330},
    {260, Do::press},
    {280, Do::release},
    {290, Do::move, 340, 330},
    {290, Do::press},
    {306, Do::move, 300, 330},
    {308, Do::move, 281, 330},
    {311, Do::release},
    {313, Do::move, 295, 330},
    {313, Do::coal},
    {314, Do::coal},
    {315, Do::carrot},
    // The right button forms nothing.
    {320, Do::move, 650, 120},
    {320, Do::pressRight},
    {330, Do::releaseRight},
    {flipsInReplay, Do::escape},
};

void doStep(ScriptedPlatform& platform, int step)
{
    for (const Step& s : script) {
        if (s.step != step) {
            continue;
        }
        switch (s.action) {
        case Do::move: platform.moveMouse(s.x, s.y); break;
        case Do::press: platform.pressButton(MouseButton::left); break;
        case Do::release: platform.releaseButton(MouseButton::left); break;
        case Do::carrot: platform.tapKey(key::digit1); break;
        case Do::coal: platform.tapKey(key::digit2); break;
        case Do::loseFocus: platform.loseFocus(); break;
        case Do::pressRight: platform.pressButton(MouseButton::right); break;
        case Do::releaseRight: platform.releaseButton(MouseButton::right); break;
        case Do::escape: platform.tapKey(key::escape); break;
        }
    }
}

// --- Hashing -------------------------------------------------------------------------

constexpr std::uint64_t fnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

// FNV-1a over the four bytes of each word, least significant first, whatever the
// machine's byte order. Written out byte by byte: the sanitizer build runs it unoptimised.
std::uint64_t fnv1a(std::uint64_t hash, const std::uint32_t* words, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t word = words[i];
        hash = (hash ^ (word & 0xFFu)) * fnvPrime;
        hash = (hash ^ ((word >> 8) & 0xFFu)) * fnvPrime;
        hash = (hash ^ ((word >> 16) & 0xFFu)) * fnvPrime;
        hash = (hash ^ (word >> 24)) * fnvPrime;
    }
    return hash;
}

std::uint64_t frameHash(const Canvas& canvas, const Game& game)
{
    const std::uint64_t pictureHash = fnv1a(fnvOffsetBasis, canvas.pixels(), Canvas::width * Canvas::height);
    const std::uint32_t state[] = {
        static_cast<std::uint32_t>(game.tick),
        static_cast<std::uint32_t>(game.enemyList.snapshot().size()),
        static_cast<std::uint32_t>(game.snowballList.snapshot().size()),
        static_cast<std::uint32_t>(game.itemList.snapshot().size()),
    };
    return fnv1a(pictureHash, state, std::size(state));
}

// --- Running it ----------------------------------------------------------------------

// What the script made happen, to keep it from quietly playing less than it says.
struct Seen {
    std::set<const SnowBall*> snowmen;
    bool snowmanDraggedItsParent = false;
    int mostEntriesOfOneChild = 0;
    float largestRadius = 0.0f;
    int heldLeftmost = 0;
    int heldRightmost = 0;
    int heldTopmost = 0;
    int heldBottommost = 0;
    bool focusLossLetGo = false;
    std::size_t spidersMade = 0;
    std::size_t spidersLive = 0;
    std::size_t piecesMade = 0;
    std::set<const Item*> piecesLanded;
    int stillHeldAfterRightButton = 0;
};

void observe(const Game& game, int flips, Seen& seen)
{
    for (const SnowBall* ball : game.snowballList.snapshot()) {
        seen.largestRadius = std::max(seen.largestRadius, ball->radius);
        if (ball->snowman != 0) {
            seen.snowmen.insert(ball);
            seen.snowmanDraggedItsParent = seen.snowmanDraggedItsParent || ball->parent != nullptr;
            const std::vector<SnowBall*> children = ball->children->snapshot();
            for (const SnowBall* child : children) {
                seen.mostEntriesOfOneChild = std::max(
                    seen.mostEntriesOfOneChild, static_cast<int>(std::count(children.begin(), children.end(), child)));
            }
        }
    }
    for (const Item* piece : game.itemList.snapshot()) {
        if (piece->ball != nullptr) {
            seen.piecesLanded.insert(piece);
        }
    }
    if (const SnowBall* held = game.heldBall) {
        seen.heldLeftmost = std::min(seen.heldLeftmost, held->x);
        seen.heldRightmost = std::max(seen.heldRightmost, held->x);
        seen.heldTopmost = std::min(seen.heldTopmost, held->y);
        seen.heldBottommost = std::max(seen.heldBottommost, held->y);
    }
    if (flips == 241) {  // after frame 240, the first played without the focus
        seen.focusLossLetGo = game.heldBall == nullptr;
    }
    if (flips > 320 && flips <= 331 && game.heldBall != nullptr) {  // frames 320 to 330
        ++seen.stillHeldAfterRightButton;
    }
    seen.spidersMade = game.enemies.made();
    seen.spidersLive = game.enemyList.snapshot().size();
    seen.piecesMade = game.items.made();
}

struct Replay {
    std::vector<std::uint64_t> hashes;
    Seen seen;
};

Replay replay(std::int64_t seed)
{
    ScriptedPlatform platform;
    Game game(platform);
    Replay result;
    platform.setClock(seed);
    platform.duringWait = [&platform] {
        platform.pressButton(MouseButton::left);
        platform.releaseButton(MouseButton::left);
    };
    platform.afterFlip = [&](int flips) {
        result.hashes.push_back(frameHash(platform.canvas(), game));
        observe(game, flips, result.seen);
        doStep(platform, flips);
    };
    EXPECT_EQ(statusOfEnd([&] {
                  startUp(game);
                  showTitleScreen(game);
                  runFrameLoop(game);
              }),
              0);
    EXPECT_EQ(result.hashes.size(), static_cast<std::size_t>(flipsInReplay));
    return result;
}

// Hashes and seen state of the recorded seed, played once per process.
const Replay& recordedReplay()
{
    static const Replay played = replay(recordedSeed);
    return played;
}

std::string hex(std::uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::vector<std::uint64_t> readHashes(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file.is_open()) << "cannot read " << path;
    std::vector<std::uint64_t> hashes;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') {
            continue;
        }
        hashes.push_back(std::stoull(line, nullptr, 16));
    }
    return hashes;
}

void writeHashes(const std::string& path, const std::vector<std::uint64_t>& hashes)
{
    std::ofstream file(path, std::ios::trunc);
    file << "# The replay of tests/test_replay.cpp: one 64-bit FNV-1a hash per flip, the title's\n"
            "# first, of the canvas's pixels (each 0x00RRGGBB as four bytes, least significant\n"
            "# first) followed by the tick and the numbers of live spiders, snowballs and pieces.\n"
            "# Recorded with the seed "
         << recordedSeed
         << ". To record again, after a change meant to alter the frames:\n"
            "#   RIMEHOLT_RECORD_REPLAY=$PWD/tests/replay/hashes.txt build/tests/rimeholt_tests "
            "--gtest_filter='Replay.*'\n";
    for (std::uint64_t hash : hashes) {
        file << hex(hash) << '\n';
    }
    file.close();
    ASSERT_TRUE(file) << "cannot write " << path;
}

// --- Tests ---------------------------------------------------------------------------

// What a failed comparison says after where the game differs.
constexpr const char* recordAgain =
    "The game now draws or plays this script otherwise than when the hashes were recorded. If that "
    "is meant (a rule of the game, or how it draws, changed on purpose), record the hashes again "
    "from the source folder and commit them with the change:\n"
    "    RIMEHOLT_RECORD_REPLAY=$PWD/tests/replay/hashes.txt build/tests/rimeholt_tests "
    "--gtest_filter='Replay.*'\n"
    "If not, the change is a fault: the flip above is the first frame it alters.";

TEST(Replay, EveryFrameMatchesTheRecordedOne)
{
    const std::vector<std::uint64_t>& hashes = recordedReplay().hashes;
    if (const char* recordTo = std::getenv("RIMEHOLT_RECORD_REPLAY"); recordTo != nullptr && *recordTo != '\0') {
        writeHashes(recordTo, hashes);
        FAIL() << "recorded " << hashes.size() << " hashes into " << recordTo
               << "; nothing was compared. Run again without RIMEHOLT_RECORD_REPLAY to compare.";
    }
    const std::vector<std::uint64_t> recorded = readHashes(hashesFile);
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(flipsInReplay)) << "hashes in " << hashesFile << "\n"
                                                                        << recordAgain;
    const auto [mine, theirs] = std::mismatch(hashes.begin(), hashes.end(), recorded.begin(), recorded.end());
    if (mine != hashes.end()) {
        const auto firstFlip = mine - hashes.begin() + 1;
        const auto differing =
            std::inner_product(hashes.begin(), hashes.end(), recorded.begin(), 0, std::plus<>(), std::not_equal_to<>());
        ADD_FAILURE() << "flip " << firstFlip << " (frame " << firstFlip - 1
                      << " of play) is the first to differ: " << hex(*mine) << " instead of the recorded "
                      << hex(*theirs) << "; " << differing << " of " << hashes.size() << " flips differ.\n"
                      << recordAgain;
    }
}

TEST(Replay, TheScriptPlaysWhatItSays)
{
    const Seen& seen = recordedReplay().seen;
    EXPECT_EQ(seen.snowmen.size(), 4u);
    EXPECT_TRUE(seen.snowmanDraggedItsParent);
    EXPECT_GE(seen.mostEntriesOfOneChild, 8);
    EXPECT_EQ(seen.largestRadius, 100.0f);
    EXPECT_LT(seen.heldLeftmost, 0);
    EXPECT_GT(seen.heldRightmost, Canvas::width);
    EXPECT_LT(seen.heldTopmost, 0);
    EXPECT_GT(seen.heldBottommost, Canvas::height);
    EXPECT_TRUE(seen.focusLossLetGo);
    EXPECT_EQ(seen.stillHeldAfterRightButton, 0);
    EXPECT_EQ(seen.spidersMade, 7u);
    EXPECT_EQ(seen.spidersMade - seen.spidersLive, 5u) << "spiders killed";
    // Twelve pieces go onto the four snowmen; four are dropped where no snowball is.
    EXPECT_EQ(seen.piecesLanded.size(), 12u);
    EXPECT_EQ(seen.piecesMade, 16u);
}

TEST(Replay, TheSameSeedAndScriptGiveTheSameFramesTwice)
{
    const std::vector<std::uint64_t>& first = recordedReplay().hashes;
    const std::vector<std::uint64_t> second = replay(recordedSeed).hashes;
    EXPECT_TRUE(first == second);
    // The hashes follow the picture: hardly two flips of play show the same.
    EXPECT_GT(std::set<std::uint64_t>(first.begin(), first.end()).size(), first.size() * 9 / 10);
}

TEST(Replay, AnotherSeedGivesOtherFrames)
{
    const std::vector<std::uint64_t>& recorded = recordedReplay().hashes;
    const std::vector<std::uint64_t> other = replay(otherSeed).hashes;
    ASSERT_EQ(other.size(), recorded.size());
    // The title does not depend on the seed; the spiders' creeping does.
    EXPECT_EQ(other.front(), recorded.front());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < other.size(); ++i) {
        differing += other[i] != recorded[i];
    }
    EXPECT_GT(differing, other.size() / 2);
}

}  // namespace
}  // namespace rimeholt
