// A platform without a window, for running a demo as fast as the machine can where there
// is no display (benchmarks, CI): the canvas is drawn as ever but shown nowhere, flips and
// sleeps take no time, and there is no player to wait for.
#pragma once

#include <string>

#include "draw/canvas.h"
#include "platform/platform_base.h"

namespace rimeholt {

class HeadlessPlatform final : public PlatformBase {
public:
    // Pictures are loaded from `pictureFolder`.
    explicit HeadlessPlatform(std::string pictureFolder) : pictureFolder_(std::move(pictureFolder)) {}

    // The folder that holds the running program, where its pictures lie; the working
    // directory where the system cannot tell.
    static std::string executableFolder();

    void openWindow(int, int, int, const std::string&) override {}
    Image loadImage(const std::string& path) override;
    std::uint32_t milliseconds() override;
    void flip() override {}
    void sleep(int) override {}
    // Nobody can press anything here: a wait ends the program with a message.
    void waitMouse() override;
    int waitKey() override;

    // One line on standard error, then exit status 1.
    [[noreturn]] void fail(const std::string& message);

protected:
    [[noreturn]] void endProgram(int status) override;
    void takeEvents() override {}  // there is no player

private:
    std::string pictureFolder_;
};

}  // namespace rimeholt
