// The platform of the browser build: the canvas shown in the page's 800 x 600 canvas
// element, input from the page's events, flips paced on the browser's clock, and waits
// that hand the browser its turn. The page (src/platform/web/page/) queues the
// events and does the drawing; this class only talks to it, through a handful of calls.
//
// The game's loop blocks (flip, sleep, the waits), which a page cannot: the program is
// built with Asyncify, so each block suspends the game, returns to the browser, and
// resumes when the page calls back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "draw/canvas.h"
#include "platform/pacer.h"
#include "platform/platform_base.h"

namespace rimeholt {

class WebPlatform final : public PlatformBase {
public:
    WebPlatform() = default;

    void openWindow(int width, int height, int refreshRate, const std::string& caption) override;
    Image loadImage(const std::string& path) override;
    std::uint32_t milliseconds() override;
    void flip() override;
    void sleep(int milliseconds) override;
    void waitMouse() override;
    int waitKey() override;

    // One line on standard error, which the page shows, then exit status 1.
    [[noreturn]] void fail(const std::string& message);

    // Called as the program ends, before the page is told (the web main offers the
    // recording of the game from here).
    void atEnd(std::function<void()> hook) { atEnd_ = std::move(hook); }
    // The last flip's pixels as the page's canvas takes them: bytes R, G, B, 255.
    const std::uint32_t* pageBytes();
    // Hands the page a file it offers to save, under this name.
    static void offerDownload(std::string_view name, std::string_view bytes);
    // Tells the page the game's score, which its end panel says.
    static void tellFinalScore(int score);

protected:
    [[noreturn]] void endProgram(int status) override;
    void takeEvents() override { pumpEvents(); }

private:
    void pumpEvents();
    void waitForPress(std::uint64_t (InputState::*count)() const);
    // Takes the steered pointer's step (InputState::step at a flip, stepIfDue in a wait),
    // and tells the page where the pointer went.
    void stepPointer(void (InputState::*step)(std::int64_t));
    void present();

    // The last flip as the page's canvas takes it (pageBytes()).
    std::vector<std::uint32_t> shown_ =
        std::vector<std::uint32_t>(static_cast<std::size_t>(Canvas::width) * Canvas::height);
    FramePacer pacer_;
    std::function<void()> atEnd_;
    // The steered pointer as the page was last told of it.
    struct ShownPointer {
        bool steered = false;
        int x = 0;
        int y = 0;
        bool operator==(const ShownPointer&) const = default;
    };
    ShownPointer shownPointer_;
};

}  // namespace rimeholt
