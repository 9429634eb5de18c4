// Demos: a scripted game recorded and played back to the very same frames, a recording
// cut short, a game that goes another way than its recording, and broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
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

// A demo's bytes, read through once as the front ends do before they play one.
struct Demo {
    std::string bytes;
    demo::DemoSummary summary;
};

Demo parse(const std::string& bytes, const std::string& name = "game.demo")
{
    std::istringstream in(bytes);
    return {bytes, demo::checkDemo(in, name)};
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
    std::istringstream in(demo.bytes);
    demo::DemoReader reader(in, "game.demo");
    Player player(machine, reader, "game.demo", pace, report, messages);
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
    EXPECT_EQ(demo.summary.seed, 4242u);
    ASSERT_FALSE(demo.summary.cutShort);
    EXPECT_EQ(demo.summary.flips, 400u);
    EXPECT_EQ(demo.summary.frames, 401u);  // the frame the program ended in has no flip
    EXPECT_EQ(demo.summary.blocks, 7u);    // six seconds and the end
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
    std::istringstream in(demo.bytes);
    demo::DemoReader reader(in, "game.demo");
    Player player(machine, reader, "game.demo", Player::Pace::fastest, report, messages);
    EXPECT_EQ(statusOfEnd([&] { runGame(player, [&](const Game& game) { player.watch(game); }); }), 0);
    EXPECT_EQ(sleeps, 0);
    const std::string line = report.str();
    EXPECT_EQ(line.rfind("200 frames, ", 0), 0u) << line;
    EXPECT_NE(line.find(" frames per second, slowest frame "), std::string::npos) << line;
    char check[17];
    std::snprintf(check, sizeof check, "%016llx", static_cast<unsigned long long>(demo.summary.lastCheck));
    EXPECT_NE(line.find(std::string("final check ") + check + "\n"), std::string::npos) << line;
}

TEST(Demo, ALostGameEndedByAKeyPlaysBack)
{
    // No Escape: the spiders get through in the end, and the script's key ends the game.
    const Recording recording = record(100000);
    ASSERT_EQ(recording.status, 0);
    const Demo demo = parse(recording.bytes);
    ASSERT_FALSE(demo.summary.cutShort);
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
    EXPECT_TRUE(cut.summary.cutShort);
    EXPECT_EQ(cut.summary.frames, 120u);  // two whole seconds; the third is lost
    const Playback playback = play(cut, Player::Pace::fastest);
    EXPECT_EQ(playback.status, 1);
    EXPECT_EQ(playback.pictures.size(), 120u);
    EXPECT_EQ(playback.messages,
              "rimeholt: game.demo: the recording stops at frame 120, before the game ends (was it cut short?)\n");
}

TEST(Demo, AGameThatGoesAnotherWayStopsAtTheFrameWhereItDoes)
{
    const Demo demo = parse(record(400).bytes);
    // After flip 100 the script's snowman walks with a snowball stacked on it and its
    // pieces, and a second snowball is held by the top wall.
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
    };
    auto snowman = [](Game& game) -> SnowBall& {
        for (SnowBall* ball : game.snowballList.snapshot()) {
            if (ball->snowman == 1) {
                return *ball;
            }
        }
        throw std::logic_error("no snowman after flip 100");
    };
    const std::vector<Case> cases{
        {"a snowball moved", [](Game& game) { game.snowballList.snapshot().front()->x += 1; }},
        {"a snowman's child, taken out of play, moved",
         [&](Game& game) {
             SnowBall* child = snowman(game).children->snapshot().front();
             child->Kill(game);
             child->y += 1;
         }},
        {"one more entry among a snowman's children",
         [&](Game& game) { snowman(game).children->append(snowman(game).children->snapshot().front()); }},
        {"a snowman's piece turned", [&](Game& game) { snowman(game).items->snapshot().front()->is_carrot ^= 1; }},
        {"the random generator stepped", [](Game& game) { game.random.fraction(); }},
    };
    for (const Case& c : cases) {
        const Playback playback = play(demo, Player::Pace::fastest, [&](ScriptedPlatform& machine, const Game*& game) {
            if (machine.flips() == 100) {
                c.change(*const_cast<Game*>(game));
            }
        });
        EXPECT_EQ(playback.status, 1) << c.what;
        EXPECT_EQ(playback.messages,
                  "rimeholt: game.demo: the game differs from the recording at frame 101 (the game's state)\n")
            << c.what;
        EXPECT_EQ(playback.pictures.size(), 100u) << c.what;
    }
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

// `count` frame records of one answer (the left button is up) and a check of 0.
std::string frames(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += std::string("F\x01\x10\x00\x00", 5);
    }
    return out;
}

TEST(Demo, BrokenFilesAreRefusedWithOneLineNamingTheFile)
{
    const std::string good = record(130).bytes;
    const std::string header = good.substr(0, demo::magic.size() + 5);
    std::string future = good;
    future[demo::magic.size()] = 3;
    std::string older = good;
    older[demo::magic.size()] = 1;
    // The version is a byte of the header like any other, and damage may hit it: far
    // beyond any version to come, it is no newer Rimeholt's.
    std::string newest = good;
    newest[demo::magic.size()] = 16;
    std::string random = good.substr(0, demo::magic.size()) + "\x26\x9b\x01\xe4\x77\x3c\xa0\x58\x12";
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
         "game.demo: is a demo of version 3, from a newer Rimeholt; this one plays version 2"},
        {"from the farthest future", newest,
         "game.demo: is a demo of version 16, from a newer Rimeholt; this one plays version 2"},
        {"random bytes after the magic", random,
         "game.demo: is corrupted (its version reads 38, far beyond this Rimeholt's 2)"},
        {"from before the whole state was checked", older,
         "game.demo: is a demo of version 1, from an older Rimeholt whose checks saw less of the game; this one plays "
         "version 2 only"},
        {"only the magic", good.substr(0, demo::magic.size()), "game.demo: is cut off before its version"},
        {"cut in the seed", good.substr(0, demo::magic.size() + 3), "game.demo: is cut off before its seed"},
        {"a byte changed", flipped, ""},  // the message says where; checked below
        // No block holds more than a second: the 61st frame is refused where it stands,
        // whatever follows it.
        {"a 61st frame", header + frames(61) + frames(1000),
         "game.demo: is corrupted (more than 60 frames in a block, at byte " +
             std::to_string(header.size() + 60 * frames(1).size()) + ")"},
        {"a repeat past the 60th frame", header + frames(1) + "R" + std::string(1, '\x3c') + std::string(120, '\0'),
         "game.demo: is corrupted (more than 60 frames in a block, at byte " +
             std::to_string(header.size() + frames(1).size()) + ")"},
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

TEST(Demo, EveryCutAfterTheHeaderKeepsTheWholeBlocksBeforeIt)
{
    // A recording killed, or its disk full, is cut anywhere: what it leaves is read up to
    // its last whole block, and the block it was writing is dropped.
    const std::string good = record(130).bytes;  // blocks end after frames 60 and 120
    const std::size_t header = demo::magic.size() + 5;
    std::uint32_t wholeFrames = 0;
    for (std::size_t size = header; size < good.size(); ++size) {
        const Demo cut = parse(good.substr(0, size));
        ASSERT_TRUE(cut.summary.cutShort) << size;
        ASSERT_EQ(cut.summary.frames % demo::framesPerBlock, 0u) << size;
        ASSERT_GE(cut.summary.frames, wholeFrames) << size;
        wholeFrames = cut.summary.frames;
    }
    EXPECT_EQ(wholeFrames, 120u);
}

TEST(Demo, ACutInTheLastBlockPlaysTheBlocksBeforeItAndSaysWhereItStops)
{
    const std::string good = record(130).bytes;
    // Where the second block's closing record ends: the first size read as 120 frames.
    std::size_t secondBlockEnds = 0;
    for (std::size_t size = good.size(); size-- > 0;) {
        if (parse(good.substr(0, size)).summary.frames < 120) {
            secondBlockEnds = size + 1;
            break;
        }
    }
    ASSERT_GT(secondBlockEnds, 0u);
    struct Case {
        const char* where;
        std::size_t size;
        std::uint32_t frames;
    };
    const std::vector<Case> cases{
        {"in the second block's checksum", secondBlockEnds - 1, 60},
        {"right after the second block", secondBlockEnds, 120},
        {"one byte into the last block", secondBlockEnds + 1, 120},
        {"in the middle of the last block", (secondBlockEnds + good.size()) / 2, 120},
        {"in the end record's check value", good.size() - 8, 120},
        {"in the end record's checksum", good.size() - 1, 120},
    };
    for (const Case& c : cases) {
        const Demo cut = parse(good.substr(0, c.size));
        EXPECT_TRUE(cut.summary.cutShort) << c.where;
        EXPECT_EQ(cut.summary.frames, c.frames) << c.where;
        const Playback playback = play(cut, Player::Pace::fastest);
        EXPECT_EQ(playback.status, 1) << c.where;
        EXPECT_EQ(playback.pictures.size(), c.frames) << c.where;
        EXPECT_EQ(playback.messages, "rimeholt: game.demo: the recording stops at frame " + std::to_string(c.frames) +
                                         ", before the game ends (was it cut short?)\n")
            << c.where;
    }
}

// A stream that takes `room` bytes and then fails, as a full disk does.
class FillingUp : public std::streambuf {
public:
    explicit FillingUp(std::size_t room) : room_(room) {}
    std::string taken;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override
    {
        const auto fits = std::min<std::size_t>(static_cast<std::size_t>(count), room_ - taken.size());
        taken.append(bytes, fits);
        if (fits < static_cast<std::size_t>(count)) {
            errno = ENOSPC;
        }
        return static_cast<std::streamsize>(fits);
    }
    int_type overflow(int_type byte) override
    {
        const char one = traits_type::to_char_type(byte);
        return xsputn(&one, 1) == 1 ? byte : traits_type::eof();
    }

private:
    std::size_t room_;
};

TEST(Demo, ARecordingThatCannotBeWrittenSaysWhatWasKeptAndFails)
{
    const std::string whole = record(400).bytes;  // 400 flips: six whole seconds, then the end
    const std::string full = std::strerror(ENOSPC);
    // The bytes of the first `seconds`: a recording cut off there reads as many blocks.
    auto bytesOf = [&](std::uint32_t seconds) {
        std::size_t size = whole.size();
        while (parse(whole.substr(0, size - 1)).summary.frames >= seconds * 60) {
            --size;
        }
        return size;
    };
    struct Case {
        const char* when;
        std::size_t room;
        std::uint32_t framesKept;
        std::string kept;
    };
    const std::vector<Case> cases{
        {"at once", 0, 0, "nothing of the game was saved"},
        {"in the first second", bytesOf(1) / 2, 0, "nothing of the game was saved"},
        {"in the third second", bytesOf(2) + 10, 120, "the first 2 seconds of the game were saved"},
        {"in the end record", whole.size() - 1, 360, "the first 6 seconds of the game were saved"},
    };
    for (const Case& c : cases) {
        ScriptedPlatform machine;
        script(machine, 400);
        FillingUp disk(c.room);
        std::ostream out(&disk);
        std::ostringstream messages;
        Recorder recorder(machine, out, "game.demo", messages);
        const int status = statusOfEnd([&] { runGame(recorder, [&](const Game& game) { recorder.watch(game); }); });
        EXPECT_EQ(status, 1) << c.when;
        EXPECT_EQ(machine.flips(), 400) << c.when << ": the game goes on";
        EXPECT_EQ(messages.str(), "rimeholt: game.demo: cannot be written (" + full + "); " + c.kept + "\n") << c.when;
        // What reached the disk is the recording's start, cut short; no block after the
        // broken one.
        EXPECT_EQ(disk.taken, whole.substr(0, disk.taken.size())) << c.when;
        if (c.room > demo::magic.size() + 5) {
            const Demo kept = parse(disk.taken);
            EXPECT_TRUE(kept.summary.cutShort) << c.when;
            EXPECT_EQ(kept.summary.frames, c.framesKept) << c.when;
        }
    }
}

TEST(Demo, AMissingFileIsNamed)
{
    EXPECT_THROW(
        {
            try {
                demo::openDemo("/nonexistent/game.demo");
            } catch (const DemoError& error) {
                EXPECT_EQ(std::string(error.what()),
                          "/nonexistent/game.demo: cannot be opened (" + std::string(std::strerror(ENOENT)) + ")");
                throw;
            }
        },
        DemoError);
}

TEST(Demo, AFolderIsNamedAsOne)
{
    for (const std::string& folder : {std::string("."), ::testing::TempDir()}) {
        try {
            demo::openDemo(folder);
            ADD_FAILURE() << folder << " opened as a demo";
        } catch (const DemoError& error) {
            EXPECT_EQ(std::string(error.what()), folder + ": is a folder, not a demo file");
        }
    }
}

}  // namespace
}  // namespace rimeholt
