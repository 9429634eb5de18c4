// Plays a demo back: a platform that answers the game's questions about the mouse and the
// keys from the demo, and passes drawing, flips and sleeps through to the real one. The
// game runs as it ran when it was recorded; every frame's check value is compared with
// the demo's, and the first frame that differs stops playback with a message.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

#include "demo/demo_file.h"
#include "platform/platform.h"

namespace rimeholt {
struct Game;
}

namespace rimeholt::demo {

class Player final : public Platform {
public:
    enum class Pace {
        game,     // at the game's own pace, with the waits as long as they were (at most a few seconds)
        fastest,  // no sleeps and no waits: every frame drawn and flipped as fast as the machine can
    };

    // `machine` draws, flips and, at the game's pace, sleeps; its own input is ignored but
    // for Escape, which ends playback. The demo is read block by block from `demo` as it
    // plays. Messages go to `messages`, the timedemo line to `report`.
    Player(Platform& machine, DemoReader& demo, std::string name, Pace pace, std::ostream& report,
           std::ostream& messages);

    void watch(const Game& game) { game_ = &game; }

    void openWindow(int width, int height, int refreshRate, const std::string& caption) override
    {
        machine_.openWindow(width, height, refreshRate, caption);
    }
    Image loadImage(const std::string& path) override { return machine_.loadImage(path); }
    Canvas& canvas() override { return machine_.canvas(); }
    std::uint32_t milliseconds() override { return demo_.seed(); }
    void flip() override;
    void sleep(int milliseconds) override;
    bool mouseDown(MouseButton button) override;
    int keyHit(int keyCode) override;
    int mouseX() override;
    int mouseY() override;
    void flushMouse() override {}
    void flushKeys() override {}
    void waitMouse() override;
    int waitKey() override;

protected:
    [[noreturn]] void endProgram(int status) override;

private:
    // The next answer of the frame under way, which must answer `question`.
    std::uint8_t next(std::uint8_t question, const char* what);
    std::uint64_t varint();
    // The key code that follows a key question.
    std::uint8_t keyCodeAnswer();
    // The pointer's answer for x or y: the change since the last one, added to `last`.
    int pointer(Question question, std::int64_t& last);
    // Waits as the player waited, cut short, and ends playback on Escape.
    void waitAsRecorded(std::uint64_t milliseconds);
    void endOnEscape();
    [[noreturn]] void differs(const std::string& what);
    // Makes sure the frame under way is read, reading the next block when it is needed.
    void needFrame();
    [[noreturn]] void runsOut();
    [[noreturn]] void fail(const std::string& problem);
    std::uint64_t stateCheck() const;
    std::uint64_t fullCheck() const;
    std::span<const std::uint8_t> answers() const { return block_.answers(block_.frames[inBlock_]); }
    bool lastInBlock() const { return inBlock_ + 1 == block_.frames.size(); }

    Platform& machine_;
    DemoReader& demo_;
    std::string name_;
    Pace pace_;
    std::ostream& report_;
    std::ostream& messages_;
    const Game* game_ = nullptr;

    Block block_;              // the block under way
    bool blockRead_ = false;   // whether block_ holds the frame under way
    std::size_t inBlock_ = 0;  // the frame under way in it
    std::size_t frame_ = 0;    // index of the frame under way (frame number - 1)
    std::size_t answer_ = 0;   // position in its answers
    std::int64_t lastX_ = 0;
    std::int64_t lastY_ = 0;

    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastFlip_;
    std::chrono::steady_clock::duration slowestFrame_{};
};

}  // namespace rimeholt::demo
