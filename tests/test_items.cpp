// Carrots and coal: where they land, how they are drawn, the snowman they make and the
// keys that drop them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/field.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using testing::ScriptedPlatform;

// Exercises how pieces attach to snowballs, at two levels. Some tests call the create, draw and
// kill methods directly; others set mouse and key input on the scripted platform and let
// field.frame() run the game on it, so input has to be set before the frame meant to see it. A
// piece that lands is held in two lists, its snowball's items and the game's itemList, and points
// back through ball. The checks follow those links, the snowman flag that landed pieces switch on,
// and the pixels drawn. Cases in a loop build a new Field each time, so none inherits another's
// snowballs.
constexpr std::uint32_t coalColour = 0x00141414;    // the fixture coal (20, 20, 20)
// Pixels are packed as 0x00RRGGBB: FA is 250, 78 is 120 and 14 is 20. Drawn pixels are compared
// for equality, so a blended or scaled edge would not be counted.
constexpr std::uint32_t carrotColour = 0x00FA7814;  // the fixture carrot (250, 120, 20)
constexpr std::uint32_t white = 0x00FFFFFF;

using testing::Field;

// Drops pieces by their letters: 'K' a carrot, 'C' coal.
Item* drop(Game& game, char kind, std::int32_t x, std::int32_t y)
{
    // Every letter other than 'K' gives coal, so a new kind of piece needs its own branch here.
    return kind == 'K' ? Item::CreateCarrot(game, x, y) : Item::CreateCoal(game, x, y);
}

// The distance is cut to whole pixels before it is compared with the radius, and an equal distance
// still lands. From (100, 100) the point (107, 108) is sqrt(49 + 64) = 10.63 away, counts as 10
// and lands; (92, 92) is sqrt(128) = 11.31 away, counts as 11 and misses. Rounding to the nearest
// pixel would lose the first.
TEST(ItemLanding, LandsWithinTheSnowballsOwnRadiusMeasuredInWholePixels)
{
    struct Case {
        char kind;
        std::int32_t x, y;
        bool lands;
    };
    for (const Case c :
         {Case{'C', 110, 100, true}, Case{'K', 107, 108, true}, Case{'C', 111, 100, false}, Case{'K', 100, 89, false},
          Case{'C', 100, 90, true}, Case{'K', 100, 100, true}, Case{'C', 92, 93, true}, Case{'K', 92, 92, false}}) {
        Field field;
        SnowBall* target = field.ball(100, 100, 10);
        Item* piece = drop(field.game, c.kind, c.x, c.y);
        const auto what = ::testing::Message() << c.kind << " at (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(piece->x, c.x) << what;
        EXPECT_EQ(piece->y, c.y) << what;
        EXPECT_EQ(piece->is_carrot, c.kind == 'K' ? 1 : 0) << what;
        EXPECT_EQ(piece->is_coal, c.kind == 'C' ? 1 : 0) << what;
        // A miss still returns a piece with its place and kind filled in. What marks it as lost is
        // the null ball and its absence from both lists, so a caller has to test ball, not the
        // returned pointer.
        EXPECT_EQ(piece->ball, c.lands ? target : nullptr) << what;
        EXPECT_EQ(target->items->snapshot(), c.lands ? std::vector<Item*>{piece} : std::vector<Item*>{}) << what;
        EXPECT_EQ(field.game.itemList.snapshot(), c.lands ? std::vector<Item*>{piece} : std::vector<Item*>{}) << what;
    }
}

// At 105 both snowballs are in reach, 5 px from the older and 1 px from the newer, and the older
// still wins: age decides, not nearness. At 112 the older is 12 px away, beyond its radius of 10,
// so the newer takes the piece from 6 px.
TEST(ItemLanding, TheOldestSnowballInReachTakesThePiece)
{
    struct Case {
        std::int32_t x;
        int taker;  // 0 the older, 1 the newer
    };
    for (const Case c : {Case{105, 0}, Case{112, 1}}) {
        Field field;
        SnowBall* older = field.ball(100, 100, 10);
        SnowBall* newer = field.ball(106, 100, 10);
        Item* piece = Item::CreateCoal(field.game, c.x, 100);
        EXPECT_EQ(piece->ball, c.taker == 0 ? older : newer) << "dropped at " << c.x;
        EXPECT_EQ((c.taker == 0 ? newer : older)->items->snapshot().size(), 0u);
    }
}

TEST(ItemLanding, APieceDroppedWhereNoSnowballIsVanishesUnseen)
{
    Field field;
    field.ball(100, 100, 10);
    field.platform.moveMouse(400, 300);
    field.platform.tapKey(key::digit1);
    field.platform.tapKey(key::digit2);
    field.frame();
    EXPECT_TRUE(field.game.itemList.snapshot().empty());
    // Nothing new is dropped in this second frame, so a piece wrongly kept from the first would
    // have a whole frame in which to be drawn.
    field.frame();
    EXPECT_EQ(field.count(carrotColour), 0);
    EXPECT_EQ(field.count(coalColour), 0);
}

TEST(ItemLanding, NoPieceOrHeldSnowballReachesASnowballHalfTheRangeAway)
{
    // A snowball thrown far enough stands 2^31 px from the pointer: as far as two places
    // can be, never within reach of anything dropped or held there.
    Field field;
    // 150 - (INT32_MIN + 150) is 2^31, one more than INT32_MAX, so the difference does not fit a
    // signed 32-bit integer. Wrapped, it would be INT32_MIN, whose absolute value does not fit
    // either; the reach test must still answer "too far".
    SnowBall* far = field.ball(INT32_MIN + 150, 300, 100);
    field.platform.moveMouse(150, 300);
    field.platform.pressButton(MouseButton::left);
    field.frame();
    SnowBall* held = field.game.heldBall;
    ASSERT_NE(held, nullptr);
    // This frame starts with the new snowball already held, so a wrong distance could join it to
    // the far one here. The null parent and the empty children list check both ends of that link.
    field.frame();
    EXPECT_EQ(held->x, 150);
    EXPECT_EQ(held->parent, nullptr);
    EXPECT_TRUE(far->children->snapshot().empty());
    EXPECT_EQ(held->radius, 3.0f);
    field.platform.releaseButton(MouseButton::left);
    field.frame();

    field.platform.moveMouse(150, 40);  // away from the held one, which stays where it was let go
    field.platform.tapKey(key::digit1);
    field.platform.tapKey(key::digit2);
    field.frame();
    EXPECT_TRUE(far->items->snapshot().empty());
    EXPECT_TRUE(field.game.itemList.snapshot().empty());
}

TEST(ItemLanding, PiecesAreDrawnWithTheirHandlesOnTheirPlace)
{
    Field field;
    // A piece needs a snowball under it to be kept and drawn: (250, 260) is 64 px and (340, 330)
    // is 50 px from the centre, both within 80.
    field.ball(300, 300, 80);
    Item::CreateCarrot(field.game, 250, 260);
    Item::CreateCoal(field.game, 340, 330);
    field.frame();
    // The carrot's one opaque row (its middle) from its base on the point to 39 to the right.
    EXPECT_EQ(field.pixel(250, 260), carrotColour);
    EXPECT_EQ(field.pixel(289, 260), carrotColour);
    EXPECT_EQ(field.pixel(290, 260), white);
    EXPECT_EQ(field.pixel(249, 260), white);
    EXPECT_EQ(field.pixel(250, 259), white);
    EXPECT_EQ(field.count(carrotColour), 40);
    // The coal centred on its point.
    EXPECT_EQ(field.pixel(315, 305), coalColour);
    // The block is 50 px each way, from 340 - 25 = 315 to 340 + 24 = 364 across and from 305 to
    // 354 down. An even size has no middle pixel, so the extra one lies left of and above the
    // point. The count below is 50 * 50.
    EXPECT_EQ(field.pixel(364, 354), coalColour);
    EXPECT_EQ(field.pixel(314, 330), white);
    EXPECT_EQ(field.pixel(365, 330), white);
    EXPECT_EQ(field.pixel(340, 304), white);
    EXPECT_EQ(field.pixel(340, 355), white);
    EXPECT_EQ(field.count(coalColour), 2500);
}

// The flag is checked after each drop, which pins the moment it comes on. In "KCKKCC" that is the
// fifth piece, the second coal, and the sixth must not clear it. "CCCC" and "KKKC" each lack one
// ingredient and stay plain snowballs.
TEST(Snowman, TwoCoalAndACarrotInAnyOrderMakeASnowmanForGood)
{
    for (const std::string pieces : {"CCK", "CKC", "KCC", "CCCC", "KKKC", "KCKKCC", "KKCKC"}) {
        Field field;
        SnowBall* target = field.ball(200, 200, 20);
        int coal = 0;
        int carrots = 0;
        for (const char kind : pieces) {
            drop(field.game, kind, 205, 195);
            (kind == 'C' ? coal : carrots) += 1;
            const bool snowman = coal >= 2 && carrots >= 1;
            EXPECT_EQ(target->snowman, snowman ? 1 : 0) << pieces << " after " << coal + carrots;
        }
    }
}

TEST(Snowman, TakesItsFirstStepInTheFrameAfterItIsMadeWithItsPieces)
{
    Field field;
    SnowBall* target = field.ball(300, 300, 30);
    field.platform.moveMouse(300, 300);
    // A key gives one piece a frame at most, so the two coal need two frames.
    for (const int digit : {key::digit2, key::digit2, key::digit1}) {
        field.platform.tapKey(digit);
        field.frame();
    }
    EXPECT_EQ(target->snowman, 1);
    EXPECT_EQ(target->x, 300);
    field.frame();
    EXPECT_EQ(target->x, 302);
    ASSERT_EQ(target->items->snapshot().size(), 3u);
    for (const Item* piece : target->items->snapshot()) {
        EXPECT_EQ(piece->x, 302);
        EXPECT_EQ(piece->y, 300);
    }
    // Drawn where they walked to: the coal block and, over it, the carrot's row.
    EXPECT_EQ(field.pixel(277, 299), coalColour);
    // With the pieces at x 302 the coal starts at 302 - 25 = 277 and the carrot ends at 302 + 39 =
    // 341. Drawing them before the step would put the coal's edge at 275 and fail here.
    EXPECT_NE(field.pixel(276, 299), coalColour);
    EXPECT_EQ(field.pixel(341, 300), carrotColour);
    EXPECT_NE(field.pixel(342, 300), carrotColour);
}

TEST(Snowman, PiecesWalkWithTheirSnowmanButStayBehindOnChildrenAndAncestors)
{
    Field field;
    Game& game = field.game;
    SnowBall* snowman = field.ball(200, 300, 30);
    snowman->snowman = 1;
    SnowBall* child = field.ball(260, 300, 10);
    // The links are set by hand, one each way: the child is found through children, the ancestor
    // through parent. The walk has to follow both.
    snowman->children->append(child);
    SnowBall* ancestor = field.ball(100, 300, 10);
    snowman->parent = ancestor;
    Item* onSnowman = Item::CreateCarrot(game, 190, 310);
    Item* onChild = Item::CreateCoal(game, 260, 300);
    Item* onAncestor = Item::CreateCoal(game, 100, 300);
    ASSERT_EQ(onSnowman->ball, snowman);
    ASSERT_EQ(onChild->ball, child);
    ASSERT_EQ(onAncestor->ball, ancestor);

    // draw does the walking as well as the drawing, so one direct call gives one 2 px step without
    // running a frame.
    snowman->draw(game);

    EXPECT_EQ(child->x, 262);
    EXPECT_EQ(ancestor->x, 102);
    EXPECT_EQ(onSnowman->x, 192);
    EXPECT_EQ(onSnowman->y, 310);
    EXPECT_EQ(onChild->x, 260);
    EXPECT_EQ(onAncestor->x, 100);
}

TEST(ItemKill, KillingASnowballKillsItsPiecesOnly)
{
    Field field;
    Game& game = field.game;
    SnowBall* killed = field.ball(200, 300, 30);
    SnowBall* kept = field.ball(500, 300, 30);
    std::vector<Item*> lost{Item::CreateCoal(game, 200, 300), Item::CreateCarrot(game, 180, 300),
                            Item::CreateCoal(game, 210, 310)};
    Item* other = Item::CreateCoal(game, 500, 300);
    killed->Kill(game);
    EXPECT_EQ(game.itemList.snapshot(), std::vector<Item*>{other});
    for (const Item* piece : lost) {
        // The pieces are read after Kill, so they must outlive their place in itemList, and they
        // keep pointing at the killed snowball.
        EXPECT_EQ(piece->ball, killed);
    }
    EXPECT_EQ(kept->items->snapshot(), std::vector<Item*>{other});
    field.frame();
    EXPECT_EQ(field.count(carrotColour), 0);
    EXPECT_EQ(field.count(coalColour), 2500);  // the kept snowball's piece alone
}

// kill takes the piece out of itemList and leaves both links between piece and snowball standing.
// Code that walks a snowball's items can therefore meet a piece that has already been killed.
TEST(ItemKill, APieceKilledAloneLeavesOnlyItsPlaceInTheItemList)
{
    Field field;
    SnowBall* target = field.ball(200, 300, 30);
    Item* piece = Item::CreateCoal(field.game, 200, 300);
    piece->kill(field.game);
    EXPECT_TRUE(field.game.itemList.snapshot().empty());
    EXPECT_EQ(target->items->snapshot(), std::vector<Item*>{piece});
    EXPECT_EQ(piece->ball, target);
}

TEST(ItemKeys, APieceCanMakeTheHeldSnowballASnowmanThatStaysUnderThePointer)
{
    Field field;
    Game& game = field.game;
    field.platform.moveMouse(400, 300);
    field.platform.pressButton(MouseButton::left);
    field.frame();
    SnowBall* held = game.heldBall;
    ASSERT_NE(held, nullptr);
    for (int forming = 0; forming < 5; ++forming) {
        field.frame();
    }
    for (const int digit : {key::digit1, key::digit2, key::digit2}) {
        field.platform.tapKey(digit);
        field.frame();
    }
    ASSERT_EQ(held->snowman, 1);
    ASSERT_EQ(held->items->snapshot().size(), 3u);
    for (int frame = 1; frame <= 3; ++frame) {
        field.frame();
        EXPECT_EQ(held->x, 400);
        EXPECT_EQ(held->y, 300);
        for (const Item* piece : held->items->snapshot()) {
            // The held snowball ends each frame back on the pointer, while its pieces keep the 2
            // px of each step: 402, 404, then 406. They drift off it as long as it is held.
            EXPECT_EQ(piece->x, 400 + 2 * frame);
        }
    }
    EXPECT_EQ(game.heldBall, held);
}

// Both taps fall before a single frame, and the list order shows that the frame handles 1 before 2
// whatever order they were pressed in.
TEST(ItemKeys, OneAndTwoInOneFrameDropACarrotThenCoalOnThePointer)
{
    Field field;
    SnowBall* target = field.ball(300, 300, 20);
    field.platform.moveMouse(305, 296);
    field.platform.tapKey(key::digit2);  // pressed first, dropped second
    field.platform.tapKey(key::digit1);
    field.frame();
    const std::vector<Item*> pieces = field.game.itemList.snapshot();
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->is_carrot, 1);
    EXPECT_EQ(pieces[1]->is_coal, 1);
    EXPECT_EQ(target->items->snapshot(), pieces);
    for (const Item* piece : pieces) {
        EXPECT_EQ(piece->x, 305);
        EXPECT_EQ(piece->y, 296);
    }
}

// Taps within a frame merge into one piece, and holding the key does not repeat it: {2} gives 1,
// {-1, 0, ...} gives 1, and {1, 1, 0, 1} gives 3, one for each frame with a new press.
TEST(ItemKeys, APieceForEveryFrameInWhichTheKeyWasPressedAtLeastOnce)
{
    struct Case {
        const char* what;
        std::vector<int> tapsPerFrame;  // -1: pressed and held from that frame on
        std::size_t carrots;
    };
    for (const Case& c :
         {Case{"two taps in one frame", {2}, 1}, Case{"held for ten frames", {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1},
          Case{"one tap in each of three frames", {1, 1, 0, 1}, 3}}) {
        Field field;
        SnowBall* target = field.ball(300, 300, 20);
        field.platform.moveMouse(300, 300);
        for (const int taps : c.tapsPerFrame) {
            if (taps < 0) {
                field.platform.pressKey(key::digit1);
            }
            // With -1 this loop does not run, so the key is pressed once above and not let go.
            for (int tap = 0; tap < taps; ++tap) {
                field.platform.tapKey(key::digit1);
            }
            field.frame();
        }
        EXPECT_EQ(target->items->snapshot().size(), c.carrots) << c.what;
    }
}

}  // namespace
}  // namespace rimeholt
