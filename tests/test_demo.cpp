// Demos: a scripted game recorded and played back to the very same frames, a recording
// cut short, a game that goes another way than its recording, and broken files.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_file.h"
#include "demo/player.h"
#include "demo/recorder.h"
#include "game/check_value.h"
#include "game/frame_loop.h"
#include "game/game.h"
#include "game/startup.h"
#include "support/scripted_platform.h"

namespace rimeholt {
namespace {

using demo::Demo;
using demo::DemoError;
using demo::Player;
using demo::Recorder;
using testing::ProgramEnded;
using testing::ScriptedPlatform;
using testing::statusOfEnd;

// FNV-1a over the canvas: what each flip showed.
std::uint64_t pictureHash(const Canvas& canvas)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            hash = (hash ^ canvas.pixel(x, y)) * 1099511628211ull;
        }
    }
    return hash;
}

// A player who clicks the title away, rolls a snowball, stacks a second one on it for a
// few frames, turns the first into a snowman with two coal and a carrot (it throws the
// second), drops a carrot on nothing, loses the focus once, and ends with Escape at
// `escapeAfter` flips, unless a spider gets through first (then a key ends it).
void script(ScriptedPlatform& platform, int escapeAfter)
{
    platform.setClock(4242);
    platform.moveMouse(200, 300);
    platform.duringWait = [&platform] {
        platform.pressButton(MouseButton::left);
        platform.tapKey('K');  // for the game-over screen's wait; kept for the first frame on the title
    };
    platform.afterFlip = [&platform, escapeAfter](int flip) {
        switch (flip) {
        case 2: platform.releaseButton(MouseButton::left); break;
        case 4: platform.pressButton(MouseButton::left); break;
        case 30: platform.releaseButton(MouseButton::left); break;
        case 40: platform.moveMouse(215, 300); break;
        case 41: platform.pressButton(MouseButton::left); break;
        case 46: platform.releaseButton(MouseButton::left); break;
        case 50: platform.moveMouse(205, 305); break;
        case 51: platform.tapKey(key::digit2); break;
        case 52: platform.tapKey(key::digit2); break;
        case 53: platform.tapKey(key::digit1); break;
        case 60: platform.moveMouse(700, 20); break;
        case 61:
            platform.tapKey(key::digit1);
            platform.tapKey(key::digit2);
            break;
        case 70: platform.pressButton(MouseButton::left); break;
        case 75: platform.loseFocus(); break;
        default: break;
        }
        if (flip > 80 && flip % 7 == 0) {
            platform.moveMouse(100 + flip % 500, 150 + flip % 300);
        }
        if (flip == escapeAfter) {
            platform.tapKey(key::escape);
        }
    };
}

struct Recording {
    std::string bytes;
    std::vector<std::uint64_t> pictures;  // one per flip
    int status = -1;
};

Recording record(int escapeAfter, const std::function<void(ScriptedPlatform&)>& adjust = {})
{
    ScriptedPlatform machine;
    script(machine, escapeAfter);
    if (adjust) {
        adjust(machine);
    }
    Recording recording;
    std::ostringstream out;
    const auto scripted = machine.afterFlip;
    machine.afterFlip = [&](int flip) {
        recording.pictures.push_back(pictureHash(machine.canvas()));
        scripted(flip);
    };
    Recorder recorder(machine, out);
    recording.status = statusOfEnd([&] { runGame(recorder, [&](const Game& game) { recorder.watch(game); }); });
    recording.bytes = out.str();
    return recording;
}

Demo parse(const std::string& bytes, const std::string& name = "game.demo")
{
    return demo::parseDemo(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), name);
}

struct Playback {
    std::vector<std::uint64_t> pictures;
    int status = -1;
    std::string report;
    std::string messages;
};

Playback play(const Demo& demo, Player::Pace pace,
              const std::function<void(ScriptedPlatform&, const Game*&)>& meddle = {})
{
    ScriptedPlatform machine;  // a player who touches nothing
    Playback playback;
    const Game* game = nullptr;
    machine.afterFlip = [&](int) {
        playback.pictures.push_back(pictureHash(machine.canvas()));
        if (meddle) {
            meddle(machine, game);
        }
    };
    std::ostringstream report;
    std::ostringstream messages;
    Player player(machine, demo, "game.demo", pace, report, messages);
    playback.status = statusOfEnd([&] {
        runGame(player, [&](const Game& watched) {
            game = &watched;
            player.watch(watched);
        });
    });
    playback.report = report.str();
    playback.messages = messages.str();
    return playback;
}

TEST(Demo, ARecordedGamePlaysBackToTheSameFrames)
{
    const Recording recording = record(400);
    ASSERT_EQ(recording.status, 0);
    ASSERT_EQ(recording.pictures.size(), 400u);  // the title and 399 frames of play; Escape ends the last
    const Demo demo = parse(recording.bytes);
    EXPECT_EQ(demo.seed, 4242u);
    ASSERT_TRUE(demo.end.has_value());
    EXPECT_EQ(demo.end->flips, 400u);
    EXPECT_EQ(demo.blockChecks.size(), 6u);
    // Frames whose answers repeat the last ones cost two bytes: 400 frames in well under 2 KB.
    EXPECT_LT(recording.bytes.size(), 2048u);

    for (const Player::Pace pace : {Player::Pace::game, Player::Pace::fastest}) {
        const Playback playback = play(demo, pace);
        EXPECT_EQ(playback.messages, "");
        EXPECT_EQ(playback.status, 0);
        EXPECT_EQ(playback.pictures, recording.pictures);
    }
}

TEST(Demo, TheFastestPaceNeitherSleepsNorWaitsAndReportsItsFrames)
{
    const Demo demo = parse(record(200).bytes);
    ScriptedPlatform machine;
    int sleeps = 0;
    machine.duringSleep = [&](int) { ++sleeps; };
    std::ostringstream report;
    std::ostringstream messages;
    Player player(machine, demo, "game.demo", Player::Pace::fastest, report, messages);
    EXPECT_EQ(statusOfEnd([&] { runGame(player, [&](const Game& game) { player.watch(game); }); }), 0);
    EXPECT_EQ(sleeps, 0);
    const std::string line = report.str();
    EXPECT_EQ(line.rfind("200 frames, ", 0), 0u) << line;
    EXPECT_NE(line.find(" frames per second, slowest frame "), std::string::npos) << line;
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(demo.end->check));
    EXPECT_NE(line.find(std::string("final check ") + check + "\n"), std::string::npos) << line;
}

TEST(Demo, ALostGameEndedByAKeyPlaysBack)
{
    // No Escape: the spiders get through in the end, and the script's key ends the game.
    const Recording recording = record(100000);
    ASSERT_EQ(recording.status, 0);
    const Demo demo = parse(recording.bytes);
    ASSERT_TRUE(demo.end.has_value());
    const Playback playback = play(demo, Player::Pace::fastest);
    EXPECT_EQ(playback.messages, "");
    EXPECT_EQ(playback.status, 0);
    EXPECT_EQ(playback.pictures, recording.pictures);
    EXPECT_GT(recording.pictures.size(), 1000u) << "the first spider should get through in a few thousand frames";
}

TEST(Demo, AKilledRecordingLeavesWholeBlocksThatPlayUntilTheyRunOut)
{
    // What the stream holds after 130 flips is what a kill then would leave behind.
    std::string leftBehind;
    ScriptedPlatform machine;
    script(machine, 400);
    std::ostringstream out;
    const auto scripted = machine.afterFlip;
    machine.afterFlip = [&](int flip) {
        scripted(flip);
        if (flip == 130) {
            leftBehind = out.str();
        }
    };
    Recorder recorder(machine, out);
    statusOfEnd([&] { runGame(recorder, [&](const Game& game) { recorder.watch(game); }); });

    const Demo cut = parse(leftBehind);
    EXPECT_FALSE(cut.end.has_value());
    EXPECT_EQ(cut.frames.size(), 120u);  // two whole seconds; the third is lost
    const Playback playback = play(cut, Player::Pace::fastest);
    EXPECT_EQ(playback.status, 1);
    EXPECT_EQ(playback.pictures.size(), 120u);
    EXPECT_EQ(playback.messages,
              "rimeholt: game.demo: the recording stops at frame 120, before the game ends (was it cut short?)\n");
}

TEST(Demo, AGameThatGoesAnotherWayStopsAtTheFirstFrameThatDiffers)
{
    const Demo demo = parse(record(400).bytes);
    // Something moves a snowball that the recording never moved, after flip 100.
    const Playback playback = play(demo, Player::Pace::fastest, [](ScriptedPlatform& machine, const Game*& game) {
        if (machine.flips() == 100) {
            const_cast<Game*>(game)->snowballList.snapshot().front()->x += 1;
        }
    });
    EXPECT_EQ(playback.status, 1);
    EXPECT_EQ(playback.messages,
              "rimeholt: game.demo: the game differs from the recording at frame 101 (the game's state)\n");
    EXPECT_EQ(playback.pictures.size(), 100u);
}

TEST(Demo, TheQuestionsOfAFrameComeInTheSameOrderWhateverTheCompiler)
{
    // A demo answers the questions in the order they were asked; the game must not leave
    // that order to the compiler (as it would in the arguments of one call).
    struct Asking : ScriptedPlatform {
        int mouseX() override
        {
            asked += 'x';
            return ScriptedPlatform::mouseX();
        }
        int mouseY() override
        {
            asked += 'y';
            return ScriptedPlatform::mouseY();
        }
        std::string asked;
    };
    Asking machine;
    Game game(machine);
    startUp(game);
    machine.moveMouse(300, 300);
    machine.tapKey(key::digit1);
    machine.tapKey(key::digit2);
    runFrame(game);
    EXPECT_EQ(machine.asked, "xyxy");
}

TEST(Demo, BrokenFilesAreRefusedWithOneLineNamingTheFile)
{
    const std::string good = record(130).bytes;
    std::string future = good;
    future[demo::magic.size()] = 2;
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x40);
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases{
        {"empty", "", "game.demo: is empty"},
        {"not a demo", "\x89PNG\r\n\x1a\n and so on", "game.demo: is not a Rimeholt demo"},
        {"a text file", "Rimeholt is a game\n", "game.demo: is not a Rimeholt demo"},
        {"from the future", future,
         "game.demo: is a demo of version 2, from a newer Rimeholt; this one plays version 1"},
        {"only the magic", good.substr(0, demo::magic.size()), "game.demo: is cut off before its version"},
        {"cut in the seed", good.substr(0, demo::magic.size() + 3), "game.demo: is cut off before its seed"},
        {"cut in a record", good.substr(0, good.size() - 5),
         "game.demo: is cut off in the middle of a record (at byte " + std::to_string(good.size() - 5) + ")"},
        {"a byte changed", flipped, ""},  // the message says where; checked below
        {"more after the end", good + "F",
         "game.demo: is corrupted (more after its end, at byte " + std::to_string(good.size()) + ")"},
    };
    for (const Case& c : cases) {
        try {
            parse(c.bytes);
            ADD_FAILURE() << c.what << ": read as a demo";
        } catch (const DemoError& error) {
            const std::string message = error.what();
            if (c.message.empty()) {
                EXPECT_EQ(message.rfind("game.demo: is corrupted (", 0), 0u) << c.what << ": " << message;
            } else {
                EXPECT_EQ(message, c.message) << c.what;
            }
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        }
    }
}

TEST(Demo, EveryCutOfAGoodFileIsEitherWholeBlocksOrRefused)
{
    const std::string good = record(130).bytes;
    for (std::size_t size = 0; size < good.size(); ++size) {
        try {
            const Demo demo = parse(good.substr(0, size));
            EXPECT_FALSE(demo.end.has_value()) << size;
            EXPECT_EQ(demo.frames.size() % demo::framesPerBlock, 0u) << size;
        } catch (const DemoError&) {
        }
    }
}

TEST(Demo, AMissingFileIsNamed)
{
    EXPECT_THROW(
        {
            try {
                demo::readDemo("/nonexistent/game.demo");
            } catch (const DemoError& error) {
                EXPECT_STREQ(error.what(), "/nonexistent/game.demo: cannot be opened");
                throw;
            }
        },
        DemoError);
}

}  // namespace
}  // namespace rimeholt
