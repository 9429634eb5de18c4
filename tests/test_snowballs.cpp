// Snowballs: forming and stacking under the pointer, snowmen walking with what is
// stacked on them, hits on spiders, and what killing a snowball leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/field.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ScriptedPlatform;

// Exercises snowballs on a fresh Field per test: balls, spiders and items are put straight into
// the game, then either one method is called directly or whole frames run with a scripted pointer
// and keys. Stacking is held in two places, the child's parent pointer and the parent's list of
// children, and the tests follow both because they can disagree. The list may hold one child
// several times, and each entry counts when a snowman walks. Killed balls are still read through
// their raw pointers after they have left the game's list.
constexpr std::uint32_t white = 0x00FFFFFF;
constexpr std::uint32_t stackedGrey = 0x00E6E6E6;  // (230, 230, 230)

using testing::Field;

// How many times `child` stands in the children of `parent`.
long entries(const SnowBall* parent, const SnowBall* child)
{
    // The parent must not have been killed: Kill sets children to null, and this line would then
    // dereference it. A count above one is a normal result, since stacking appends again in each
    // frame.
    const std::vector<SnowBall*> all = parent->children->snapshot();
    return std::count(all.begin(), all.end(), child);
}

TEST(SnowballForming, GrowsOnePixelPerFrameOfFormingUpToOneHundred)
{
    Field field;
    SnowBall* held = SnowBall::Create(field.game);
    EXPECT_EQ(field.game.heldBall, held);
    EXPECT_EQ(held->radius, 2.0f);
    // Creation gives radius 2, so call 1 makes 3 and call 98 makes 100. Calls 99 to 150 then check
    // that the radius rests there while the ball goes on following the pointer.
    for (int call = 1; call <= 150; ++call) {
        field.platform.moveMouse(100 + call, 300 - call);
        held->expand(field.game);
        ASSERT_EQ(held->radius, static_cast<float>(std::min(2 + call, 100))) << "after expand " << call;
        ASSERT_EQ(held->x, 100 + call);
        ASSERT_EQ(held->y, 300 - call);
        ASSERT_EQ(held->parent, nullptr);
        ASSERT_EQ(held->color, 255);
    }
}

TEST(SnowballForming, StacksWithinTheLargerOfTheTwoRadiiMeasuredInWholePixels)
{
    struct Case {
        float heldRadius;
        float otherRadius;
        std::int32_t dx, dy;
        bool stacks;
    };
    // The distance is cut to whole pixels before it is compared, and an equal distance still
    // stacks. With a larger radius of 30, offset (21, 22) is about 30.4 pixels, counts as 30 and
    // stacks; (22, 22) is about 31.1, counts as 31 and does not. The cases with 60 and 5 show that
    // either ball may supply the larger radius.
    for (const Case c :
         {Case{2, 30, 30, 0, true}, Case{2, 30, 31, 0, false}, Case{2, 30, 21, 22, true}, Case{2, 30, 22, 22, false},
          Case{60, 5, 60, 0, true}, Case{60, 5, 61, 0, false}, Case{60, 5, 0, -60, true}, Case{60, 5, 0, -61, false},
          Case{30, 30, -30, 0, true}, Case{30, 30, -31, 0, false}}) {
        Field field;
        SnowBall* other = field.ball(300, 300, c.otherRadius);
        SnowBall* held = SnowBall::Create(field.game);
        held->radius = c.heldRadius;
        field.platform.moveMouse(300 + c.dx, 300 + c.dy);
        held->expand(field.game);
        const auto what = ::testing::Message() << "radii " << c.heldRadius << " and " << c.otherRadius << ", offset ("
                                               << c.dx << ", " << c.dy << ")";
        EXPECT_EQ(held->parent, c.stacks ? other : nullptr) << what;
        EXPECT_EQ(entries(other, held), c.stacks ? 1 : 0) << what;
        EXPECT_EQ(held->color, c.stacks ? 230 : 255) << what;
        // One call either stacks or grows, not both: a held radius of 2 stays 2 when it stacks and
        // becomes 3 when it does not.
        EXPECT_EQ(held->radius, c.stacks ? c.heldRadius : c.heldRadius + 1) << what;
        EXPECT_EQ(other->radius, c.otherRadius) << what;
    }
}

TEST(SnowballForming, TheOldestSnowballInReachTakesItEvenWhenANewerOneIsNearer)
{
    struct Case {
        std::int32_t mouseX;
        int taker;  // 0 the older, 1 the newer
    };
    // Both balls have radius 40. At 335 the pointer is 35 from the older and 5 from the newer, so
    // both are in reach and age decides. At 345 the older is 45 away and drops out, which leaves
    // the newer at 15.
    for (const Case c : {Case{335, 0}, Case{345, 1}}) {
        Field field;
        SnowBall* older = field.ball(300, 300, 40);
        SnowBall* newer = field.ball(330, 300, 40);
        SnowBall* held = SnowBall::Create(field.game);
        field.platform.moveMouse(c.mouseX, 300);
        held->expand(field.game);
        SnowBall* taker = c.taker == 0 ? older : newer;
        SnowBall* passedOver = c.taker == 0 ? newer : older;
        EXPECT_EQ(held->parent, taker) << "mouse at " << c.mouseX;
        EXPECT_EQ(entries(taker, held), 1);
        EXPECT_EQ(entries(passedOver, held), 0);
    }
}

TEST(SnowballForming, AHeldSnowballStacksOncePerFrameOnWhicheverSnowballReachesIt)
{
    Field field;
    Game& game = field.game;
    SnowBall* a = field.ball(200, 300, 30);
    SnowBall* b = field.ball(500, 300, 30);
    field.platform.pressButton(MouseButton::left);
    // The frame of the press only creates the ball and puts it last in the list. Its first expand
    // comes one frame later, which is why the radius is still 2 further down.
    field.frame();  // the button goes down: a new snowball, not yet formed
    SnowBall* held = game.heldBall;
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(game.snowballList.snapshot(), (std::vector<SnowBall*>{a, b, held}));

    field.platform.moveMouse(210, 300);
    // The pointer stays 10 pixels from A's centre, well inside 30. Stacking does not look for an
    // existing entry, so five frames leave five entries of the same ball.
    field.frames(5);
    EXPECT_EQ(entries(a, held), 5);
    EXPECT_EQ(held->radius, 2.0f);
    EXPECT_EQ(held->parent, a);
    EXPECT_EQ(held->color, 230);

    // Drawn grey where it was stacked, over the white snowball under it.
    field.platform.moveMouse(400, 100);
    // Drawing comes before forming within a frame. This picture therefore still shows the ball at
    // (210, 300) in grey, although by the end of the frame expand has moved it to (400, 100) and
    // made it white.
    field.frame();
    EXPECT_EQ(field.pixel(210, 300), stackedGrey);
    EXPECT_EQ(field.pixel(200, 300), white);
    field.frames(2);
    EXPECT_EQ(held->radius, 5.0f);  // three frames away from A
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_EQ(held->color, 255);
    EXPECT_EQ(field.pixel(400, 100), white);

    // Dragged into B's reach: A keeps what it had, B gets the new entries.
    field.platform.moveMouse(490, 310);
    // Only the parent pointer moves over to B. A's five entries stay, so a ball can be listed
    // among the children of a ball that is no longer its parent.
    field.frames(2);
    EXPECT_EQ(entries(a, held), 5);
    EXPECT_EQ(entries(b, held), 2);
    EXPECT_EQ(held->parent, b);
    EXPECT_EQ(held->radius, 5.0f);

    field.platform.releaseButton(MouseButton::left);
    // Letting go clears heldBall and nothing else: the ball keeps its place, its parent and its
    // spot in the game's list.
    field.frame();
    EXPECT_EQ(game.heldBall, nullptr);
    EXPECT_TRUE(field.inPlay(held));
    EXPECT_EQ(held->parent, b);
    EXPECT_EQ(held->x, 490);
    EXPECT_EQ(held->y, 310);
}

TEST(SnowballForming, AOneFramePressLeavesAWhiteSnowballInTheCornerThatTakesPartInPlay)
{
    Field field;
    Game& game = field.game;
    field.platform.moveMouse(400, 300);
    field.platform.pressButton(MouseButton::left);
    // Position comes from the first expand, not from creation. Releasing before the next frame
    // means that expand does not happen, so the ball keeps its starting values: (0, 0), radius 2,
    // white and without a parent.
    field.frame();
    field.platform.releaseButton(MouseButton::left);
    field.frame();
    ASSERT_EQ(game.snowballList.snapshot().size(), 1u);
    SnowBall* corner = game.snowballList.snapshot().front();
    EXPECT_EQ(game.heldBall, nullptr);
    EXPECT_EQ(corner->x, 0);
    EXPECT_EQ(corner->y, 0);
    EXPECT_EQ(corner->radius, 2.0f);
    EXPECT_EQ(corner->color, 255);
    EXPECT_EQ(corner->parent, nullptr);
    EXPECT_EQ(field.pixel(0, 0), white);

    // Coal dropped beside it lands on it, and a snowball formed beside it stacks on it.
    field.platform.moveMouse(1, 1);
    field.platform.tapKey(key::digit2);
    field.frame();
    EXPECT_EQ(corner->items->snapshot().size(), 1u);
    field.platform.pressButton(MouseButton::left);
    field.frame();
    // Two pixels from the corner ball's centre, exactly the larger of the two radii, which are
    // both 2, so it is just in reach. The frame before this created the new ball, and the next one
    // forms it.
    field.platform.moveMouse(2, 0);
    field.frame();
    ASSERT_NE(game.heldBall, nullptr);
    EXPECT_EQ(game.heldBall->parent, corner);
}

TEST(SnowmanWalk, EveryEntryOfAChildMovesItTwoPixelsPerFrame)
{
    Field field;
    SnowBall* snowman = field.ball(200, 300, 30);
    snowman->snowman = 1;
    SnowBall* thrice = field.ball(220, 300, 2);
    SnowBall* once = field.ball(230, 310, 2);
    // Another child stands between the repeated entries, so the result cannot depend on duplicates
    // being neighbours.
    for (SnowBall* entry : {thrice, once, thrice, thrice}) {
        snowman->children->append(entry);
        entry->parent = snowman;
    }
    for (int frame = 1; frame <= 3; ++frame) {
        field.frame();
        EXPECT_EQ(snowman->x, 200 + 2 * frame);
        // Three entries at 2 pixels each give 6 pixels a frame, so after three frames this child
        // is at 238, while the one listed once is at 236.
        EXPECT_EQ(thrice->x, 220 + 6 * frame);
        EXPECT_EQ(once->x, 230 + 2 * frame);
        EXPECT_EQ(thrice->y, 300);
        EXPECT_EQ(once->y, 310);
        EXPECT_EQ(snowman->y, 300);
    }
}

TEST(SnowmanWalk, OnlyTheThreeNearestAncestorsAreDraggedAndWithoutTheirPiecesOrChildren)
{
    Field field;
    Game& game = field.game;
    SnowBall* walker = field.ball(100, 100, 5);
    walker->snowman = 1;
    std::vector<SnowBall*> ancestors;
    SnowBall* below = walker;
    // Builds a chain with the walker at 100 and ancestors at 200, 300, 400 and 500. Each link is
    // made in both directions, as stacking does, and the fourth ancestor is there to show where
    // the dragging stops.
    for (int generation = 1; generation <= 4; ++generation) {
        SnowBall* ancestor = field.ball(100 + 100 * generation, 100, 10);
        below->parent = ancestor;
        ancestor->children->append(below);
        ancestors.push_back(ancestor);
        below = ancestor;
    }
    SnowBall* sibling = field.ball(210, 100, 2);  // another child of the nearest ancestor
    ancestors[0]->children->append(sibling);
    Item* coal = Item::CreateCoal(game, 200, 100);
    ASSERT_EQ(coal->ball, ancestors[0]);

    // Calling draw directly takes exactly one step of the walk, with no other part of a frame to
    // move anything.
    walker->draw(game);

    EXPECT_EQ(walker->x, 102);
    EXPECT_EQ(ancestors[0]->x, 202);
    EXPECT_EQ(ancestors[1]->x, 302);
    EXPECT_EQ(ancestors[2]->x, 402);
    EXPECT_EQ(ancestors[3]->x, 500);
    EXPECT_EQ(sibling->x, 210);
    EXPECT_EQ(coal->x, 200);
}

TEST(SnowballHits, TheCentreHitsTheClosedBoxOfTheSpider)
{
    struct Case {
        std::int32_t dx, dy;
        bool hit;
    };
    // The box runs from 0 to 100 on both axes with its edges included, so 100 hits while -1 and
    // 101 miss. At (-1, 0) the ball's radius of 40 overlaps the spider widely, yet it misses
    // because only the centre is tested. A hit takes both the spider and the ball out of play.
    for (const Case c : {Case{0, 0, true}, Case{100, 100, true}, Case{100, 0, true}, Case{0, 100, true},
                         Case{50, 50, true}, Case{-1, 0, false}, Case{0, -1, false}, Case{101, 0, false},
                         Case{0, 101, false}, Case{101, 101, false}, Case{-1, 50, false}, Case{50, 101, false}}) {
        Field field;
        enemy* spider = field.spider(300, 200);
        SnowBall* ball = field.ball(300 + c.dx, 200 + c.dy, 40);  // the radius does not count
        ball->enymeCheck(field.game);
        const auto what = ::testing::Message() << "centre at (" << c.dx << ", " << c.dy << ") from the corner";
        EXPECT_EQ(field.alive(spider), !c.hit) << what;
        EXPECT_EQ(field.inPlay(ball), !c.hit) << what;
    }
}

TEST(SnowballHits, OfTwoOverlappingSpidersOnlyTheEarlierDies)
{
    // Swapping the two places separates list order from position. The centre (330, 230) lies in
    // both boxes, at offsets (30, 30) and (10, 10), and in both rounds the spider created first
    // dies. The far one stands ahead of both in the list and must be passed over.
    for (const bool nearerFirst : {true, false}) {
        Field field;
        enemy* far = field.spider(600, 450);
        enemy* one = field.spider(nearerFirst ? 300 : 320, nearerFirst ? 200 : 220);
        enemy* two = field.spider(nearerFirst ? 320 : 300, nearerFirst ? 220 : 200);
        SnowBall* ball = field.ball(330, 230, 2);
        ball->enymeCheck(field.game);
        EXPECT_EQ(field.game.enemyList.snapshot(), (std::vector<enemy*>{far, two})) << nearerFirst;
        EXPECT_FALSE(field.inPlay(ball));
        EXPECT_FALSE(field.alive(one));
    }
}

TEST(SnowballKill, ChildrenLoseTheirParentButStayInPlayAndTheRestIsLeftAsItWas)
{
    Field field;
    Game& game = field.game;
    SnowBall* killed = field.ball(200, 300, 30);
    SnowBall* child = field.ball(210, 300, 2);
    SnowBall* grandparent = field.ball(500, 300, 30);
    child->parent = killed;
    killed->children->append(child);
    // The same child is entered twice, as stacking over two frames would leave it, so Kill has to
    // cope with meeting it again.
    killed->children->append(child);
    killed->parent = grandparent;
    grandparent->children->append(killed);
    Item* coal = Item::CreateCoal(game, 190, 300);
    Item* elsewhere = Item::CreateCarrot(game, 500, 300);
    ASSERT_EQ(coal->ball, killed);
    game.heldBall = killed;

    killed->Kill(game);

    EXPECT_EQ(game.snowballList.snapshot(), (std::vector<SnowBall*>{child, grandparent}));
    EXPECT_EQ(killed->children, nullptr);
    EXPECT_EQ(killed->items, nullptr);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_EQ(game.itemList.snapshot(), std::vector<Item*>{elsewhere});
    // Kill unlinks downwards only. Items leave the game's list but still point at the killed ball,
    // and heldBall, its parent pointer and the grandparent's entry stay too. Code that follows
    // these pointers can therefore reach a ball that is out of play and whose children and items
    // are null.
    EXPECT_EQ(coal->ball, killed);
    EXPECT_EQ(game.heldBall, killed);
    EXPECT_EQ(killed->parent, grandparent);
    EXPECT_EQ(entries(grandparent, killed), 1);

    killed->Kill(game);  // nothing left to take
    EXPECT_EQ(game.snowballList.snapshot(), (std::vector<SnowBall*>{child, grandparent}));

    field.frame();
    EXPECT_EQ(field.pixel(210, 300), white);  // the child is drawn
    // This point lies within the killed ball's radius of 30 but clear of the child at 210, whose
    // radius is 2, so white here could only come from the killed ball.
    EXPECT_NE(field.pixel(185, 300), white);  // the killed one and its coal are not
    EXPECT_NE(field.pixel(190, 300), 0x00141414u);
}

TEST(SnowballKill, AKilledChildOfAWalkingSnowmanFliesOnUnseenAndKillsEverySpiderOnItsWay)
{
    Field field;
    Game& game = field.game;
    SnowBall* snowman = field.ball(200, 300, 30);
    snowman->snowman = 1;
    SnowBall* thrown = field.ball(260, 300, 2);
    thrown->parent = snowman;
    snowman->children->append(thrown);
    // Kill leaves the snowman's entry in place, and the walk goes through those entries, not
    // through the game's list. That is what keeps this ball moving and hitting.
    thrown->Kill(game);
    enemy* first = field.spider(270, 250);
    // The ball gains 2 pixels a frame from 260, so it reaches the first box, at 270, by frame 5
    // and this one, at 420, by frame 80. Spiders creep towards it, which can only make that
    // sooner, so the limit of 120 frames leaves room.
    enemy* second = field.spider(420, 250);

    int frame = 0;
    bool firstDiedFirst = false;
    while (!game.enemyList.snapshot().empty() && frame < 120) {
        field.frame();
        ++frame;
        ASSERT_EQ(thrown->x, 260 + 2 * frame);
        ASSERT_FALSE(field.inPlay(thrown));
        ASSERT_NE(field.pixel(thrown->x, thrown->y), white) << "frame " << frame;
        // The state with only the first spider dead passes before the loop ends, so it is
        // remembered once seen.
        firstDiedFirst = firstDiedFirst || (!field.alive(first) && field.alive(second));
    }
    EXPECT_TRUE(game.enemyList.snapshot().empty()) << "after " << frame << " frames";
    EXPECT_TRUE(firstDiedFirst);
    EXPECT_EQ(entries(snowman, thrown), 1);
}

TEST(SnowballKill, AHeldSnowballKilledWhileStackedIsFormedUnseenUntilLetGo)
{
    Field field;
    Game& game = field.game;
    ScriptedPlatform& platform = field.platform;
    SnowBall* snowman = field.ball(200, 300, 30);
    snowman->snowman = 1;
    enemy* spider = field.spider(215, 250);
    platform.moveMouse(210, 300);
    platform.pressButton(MouseButton::left);
    field.frame();
    SnowBall* held = game.heldBall;
    ASSERT_NE(held, nullptr);

    // Stacked on the walking snowman, it is thrown from under the pointer every frame.
    int frame = 0;
    // Each frame the walk throws the ball 2 pixels per entry and expand then puts it back at 210.
    // With three entries it reaches 216, past the spider's left edge at 215, so the limit of 20
    // frames only guards against a hit that does not come.
    while (field.inPlay(held) && frame < 20) {
        field.frame();
        ++frame;
    }
    ASSERT_FALSE(field.inPlay(held)) << "the held snowball never hit the spider";
    EXPECT_FALSE(field.alive(spider));
    EXPECT_EQ(game.heldBall, held);

    // Still formed under the pointer: stacked while the snowman is in reach, growing after.
    int framesUnstacked = 0;
    long stacked = entries(snowman, held);
    for (int later = 0; later < 30; ++later) {
        const float radius = held->radius;
        const bool greyBefore = held->color == 230;
        // Were it drawn, it would be drawn after the snowman threw it once more.
        const std::int32_t wouldBeDrawnAt = 210 + 2 * static_cast<std::int32_t>(stacked);
        field.frame();
        EXPECT_EQ(held->x, 210);
        EXPECT_EQ(held->y, 300);
        if (held->parent == snowman) {
            // The increment is part of the check: a frame in reach adds exactly one entry, and the
            // next round works out wouldBeDrawnAt from the new count.
            EXPECT_EQ(entries(snowman, held), ++stacked);
            EXPECT_EQ(held->radius, radius);
        } else {
            ++framesUnstacked;
            EXPECT_EQ(held->radius, radius + 1);
        }
        if (greyBefore) {
            EXPECT_NE(field.pixel(wouldBeDrawnAt, 300), stackedGrey) << "drawn though killed";
        }
        EXPECT_FALSE(field.inPlay(held));
    }
    // Makes sure the growing branch really ran. The snowman walks from 200 at 2 pixels a frame,
    // and once past 240 it is more than 30 from the pointer at 210.
    EXPECT_GT(framesUnstacked, 5);
    EXPECT_EQ(game.heldBall, held);

    platform.releaseButton(MouseButton::left);
    field.frame();
    EXPECT_EQ(game.heldBall, nullptr);
    const float radius = held->radius;
    // With the button up the ball is no longer formed, so a further frame must not change its
    // radius.
    field.frame();
    EXPECT_EQ(held->radius, radius);
}

TEST(SnowmanWalk, PositionsWrapAroundAtTheEndOfTheirRange)
{
    Field field;
    Game& game = field.game;
    SnowBall* snowman = field.ball(INT32_MAX, 300, 10);
    snowman->snowman = 1;
    SnowBall* child = field.ball(INT32_MAX - 1, 310, 2);
    snowman->children->append(child);
    SnowBall* parent = field.ball(INT32_MAX, 320, 10);
    snowman->parent = parent;
    field.spider(300, 200);

    snowman->draw(game);

    // INT32_MAX plus 2 wraps to INT32_MIN + 1, and the child, which started one lower, lands on
    // INT32_MIN. Signed overflow is undefined in C++, so plain int addition would not guarantee
    // these values.
    EXPECT_EQ(snowman->x, INT32_MIN + 1);
    EXPECT_EQ(child->x, INT32_MIN);
    EXPECT_EQ(parent->x, INT32_MIN + 1);

    SnowBall* low = field.ball(10, INT32_MAX, 2);
    low->move(game, 0, 2);
    EXPECT_EQ(low->y, INT32_MIN + 1);
    EXPECT_EQ(low->x, 10);

    // And they are drawn (off the area) on the next frame without harm.
    field.frame();
    EXPECT_EQ(snowman->x, INT32_MIN + 3);
}

}  // namespace
}  // namespace rimeholt
