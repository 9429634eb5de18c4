// A platform without a window, for running a demo as fast as the machine can where there
// is no display (benchmarks, CI): the canvas is drawn as ever but shown nowhere, flips and
// sleeps take no time, and there is no player to wait for.
#pragma once

#include <string>

#include "draw/canvas.h"
#include "platform/input_state.h"
#include "platform/platform.h"

namespace rimeholt {

class HeadlessPlatform final : public Platform {
public:
    // Pictures are loaded from `pictureFolder`.
    explicit HeadlessPlatform(std::string pictureFolder) : pictureFolder_(std::move(pictureFolder)) {}

    // The folder that holds the running program, where its pictures lie; the working
    // directory where the system cannot tell.
    static std::string executableFolder();

    void openWindow(int, int, int, const std::string&) override {}
    Image loadImage(const std::string& path) override;
    Canvas& canvas() override { return canvas_; }
    std::uint32_t milliseconds() override;
    void flip() override {}
    void sleep(int) override {}
    bool mouseDown(MouseButton button) override { return input_.mouseDown(button); }
    int keyHit(int keyCode) override { return input_.keyHit(keyCode); }
    int mouseX() override { return input_.mouseX(); }
    int mouseY() override { return input_.mouseY(); }
    void flushMouse() override { input_.flushMouse(); }
    void flushKeys() override { input_.flushKeys(); }
    // Nobody can press anything here: a wait ends the program with a message.
    void waitMouse() override;
    int waitKey() override;

    // One line on standard error, then exit status 1.
    [[noreturn]] void fail(const std::string& message);

protected:
    [[noreturn]] void endProgram(int status) override;

private:
    std::string pictureFolder_;
    Canvas canvas_;
    InputState input_;  // never fed: there is no player
};

}  // namespace rimeholt
