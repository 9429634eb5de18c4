// The state check sees everything a later frame of the game can depend on: a change to any
// of it, one at a time, changes the value, so a demo that goes another way stops at the
// very frame where it does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "field/enemy.h"
#include "field/item.h"
#include "field/snowball.h"
#include "game/check_value.h"
#include "support/field.h"

namespace rimeholt {
namespace {

// A field with something of every kind: a spider; a snowman with two coal and a carrot,
// a snowball stacked on it (two frames' worth of children entries), a snowball a spider
// killed that the snowman still carries, and a piece taken out of play that it still
// holds; and a snowball being formed.
struct Scene : testing::Field {
    Scene()
    {
        spiderOne = spider(600, 200);
        spiderOne->width = 40;
        spiderOne->height = 30;
        snowman = ball(100, 300, 20.0f);
        snowman->snowman = 1;
        for (int kind : {0, 0, 1}) {
            Item* piece = Item::New(game);
            piece->x = 100 + kind;
            piece->y = 290;
            piece->is_coal = kind == 0 ? 1 : 0;
            piece->is_carrot = kind;
            piece->ball = snowman;
            snowman->items->append(piece);
            pieces.push_back(piece);
        }
        droppedPiece = pieces.front();
        droppedPiece->kill(game);
        stacked = ball(104, 296, 6.0f);
        stacked->color = 230;
        stacked->parent = snowman;
        snowman->children->append(stacked);
        snowman->children->append(stacked);
        thrown = ball(300, 300, 4.0f);
        snowman->children->append(thrown);
        thrown->Kill(game);
        held = SnowBall::Create(game);
        held->x = 400;
        held->y = 100;
        held->radius = 12.0f;
    }

    enemy* spiderOne = nullptr;
    SnowBall* snowman = nullptr;
    SnowBall* stacked = nullptr;
    SnowBall* thrown = nullptr;
    SnowBall* held = nullptr;
    std::vector<Item*> pieces;
    Item* droppedPiece = nullptr;
};

TEST(CheckValue, EveryPartOfTheStateChangesTheStateCheck)
{
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases{
        {"the frame counter", [](Scene& s) { s.game.tick += 1; }},
        {"the drifting snow", [](Scene& s) { s.game.snowScroll += 1; }},
        {"the random generator", [](Scene& s) { s.game.random.fraction(); }},
        {"a spider's x", [](Scene& s) { s.spiderOne->x += 1; }},
        {"a spider's y", [](Scene& s) { s.spiderOne->y += 1; }},
        {"a spider's width", [](Scene& s) { s.spiderOne->width += 1; }},
        {"a spider's height", [](Scene& s) { s.spiderOne->height += 1; }},
        {"a spider killed", [](Scene& s) { s.spiderOne->Kill(s.game); }},
        {"a snowman's x", [](Scene& s) { s.snowman->x += 1; }},
        {"a snowman's radius", [](Scene& s) { s.snowman->radius += 1.0f; }},
        {"a snowball no longer a snowman", [](Scene& s) { s.snowman->snowman = 0; }},
        {"a stacked snowball's grey", [](Scene& s) { s.stacked->color = 255; }},
        {"a stacked snowball's parent gone", [](Scene& s) { s.stacked->parent = nullptr; }},
        {"a snowman given a parent", [](Scene& s) { s.snowman->parent = s.held; }},
        {"one more children entry", [](Scene& s) { s.snowman->children->append(s.stacked); }},
        {"a children entry taken out", [](Scene& s) { s.snowman->children->remove(s.stacked); }},
        {"a killed snowball, still a child, moved", [](Scene& s) { s.thrown->x += 1; }},
        {"a killed snowball, still a child, grown", [](Scene& s) { s.thrown->radius += 1.0f; }},
        {"a snowball killed (its children and pieces dropped)", [](Scene& s) { s.snowman->Kill(s.game); }},
        {"the held snowball moved", [](Scene& s) { s.held->y += 1; }},
        {"the held snowball grown", [](Scene& s) { s.held->radius += 1.0f; }},
        {"the held snowball let go", [](Scene& s) { s.game.heldBall = nullptr; }},
        {"the held snowball killed, and still held", [](Scene& s) { s.held->Kill(s.game); }},
        {"another snowball held", [](Scene& s) { s.game.heldBall = s.stacked; }},
        {"a piece on a snowman moved", [](Scene& s) { s.pieces[1]->x += 1; }},
        {"a piece's kind", [](Scene& s) { s.pieces[1]->is_coal = 0; }},
        {"a carrot no longer a carrot", [](Scene& s) { s.pieces[2]->is_carrot = 0; }},
        {"a piece off its snowball", [](Scene& s) { s.pieces[1]->ball = nullptr; }},
        {"a piece taken out of play", [](Scene& s) { s.pieces[1]->kill(s.game); }},
        {"a piece out of play, still carried, moved", [](Scene& s) { s.droppedPiece->y += 1; }},
        {"a piece out of play taken off its snowman", [](Scene& s) { s.snowman->items->remove(s.droppedPiece); }},
    };
    for (const Case& c : cases) {
        Scene scene;
        const std::uint64_t before = stateCheck(scene.game);
        ASSERT_EQ(stateCheck(scene.game), before) << "the check looks, and changes nothing";
        c.change(scene);
        EXPECT_NE(stateCheck(scene.game), before) << c.what;
    }
}

TEST(CheckValue, AHeldSnowballASpiderKilledIsSeenWhereverThePointerTakesIt)
{
    // Out of every list, it still follows the pointer and stays among the snowman's
    // children, where it is tested against the spiders.
    Scene scene;
    scene.snowman->children->append(scene.held);
    scene.held->Kill(scene.game);
    const std::uint64_t before = stateCheck(scene.game);
    scene.held->x += 3;
    EXPECT_NE(stateCheck(scene.game), before);
}

TEST(CheckValue, TheSameGameGivesTheSameValueWhereverItsObjectsLie)
{
    // Two scenes built alike have their objects at other addresses, and the same value;
    // the objects' order counts, their addresses do not.
    Scene one;
    Scene two;
    EXPECT_EQ(stateCheck(one.game), stateCheck(two.game));
    two.snowman->children->remove(two.stacked);
    two.snowman->children->append(two.stacked);  // the same entries, in another order
    EXPECT_NE(stateCheck(one.game), stateCheck(two.game));
}

}  // namespace
}  // namespace rimeholt
