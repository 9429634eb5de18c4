// Records a game while it is played: a platform that passes everything through to the
// real one and writes down every answer the game gets about the mouse and the keys.
#pragma once

#include <chrono>
#include <iostream>
#include <ostream>
#include <string>
#include <utility>

#include "demo/demo_file.h"
#include "platform/platform.h"

namespace rimeholt {
struct Game;
}

namespace rimeholt::demo {

class Recorder final : public Platform {
public:
    // The demo goes to `out`; should it fail to be written, the end of the program says so
    // in one line on `messages`, naming the file `name`, and the status is 1.
    Recorder(Platform& machine, std::ostream& out, std::string name = "the demo", std::ostream& messages = std::cerr)
        : machine_(machine), writer_(out), name_(std::move(name)), messages_(messages)
    {
    }

    // The game whose check values go into the demo; runGame shows it before start-up.
    void watch(const Game& game) { game_ = &game; }

    void openWindow(int width, int height, int refreshRate, const std::string& caption) override
    {
        machine_.openWindow(width, height, refreshRate, caption);
    }
    Image loadImage(const std::string& path) override { return machine_.loadImage(path); }
    Canvas& canvas() override { return machine_.canvas(); }
    std::uint32_t milliseconds() override;
    void flip() override;
    void sleep(int milliseconds) override { machine_.sleep(milliseconds); }
    bool mouseDown(MouseButton button) override;
    int keyHit(int keyCode) override;
    int mouseX() override;
    int mouseY() override;
    void flushMouse() override { machine_.flushMouse(); }
    void flushKeys() override { machine_.flushKeys(); }
    void waitMouse() override;
    int waitKey() override;

protected:
    [[noreturn]] void endProgram(int status) override;

private:
    std::uint64_t stateCheck() const;
    std::uint32_t millisecondsSince(std::chrono::steady_clock::time_point start) const;

    Platform& machine_;
    DemoWriter writer_;
    std::string name_;
    std::ostream& messages_;
    const Game* game_ = nullptr;
};

}  // namespace rimeholt::demo
