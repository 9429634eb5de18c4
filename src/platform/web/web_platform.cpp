#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/web/page_pixels.h"
#include "platform/web/web_input.h"
#include "png/png.h"

// The page's side of each call is in src/platform/web/page/session.mjs, on the object it
// hands the program as Module.host. These bodies go through the C preprocessor: strings
// in double quotes only.

// The page's side, in JavaScript: clang-format would read it as C++.
// clang-format off
// Takes the oldest queued event into `values` and `name`; returns its kind, 0 for none.
EM_JS(int, rimeholt_next_event, (int* values, char* name, int nameSize), {
    var event = Module["host"].nextEvent();
    if (!event) return 0;
    for (var i = 0; i < 4; ++i) HEAP32[(values >> 2) + i] = event.values[i] | 0;
    stringToUTF8(event.name || "", name, nameSize);
    return event.kind;
});

// Suspends the game until the browser's clock (performance.now(), ms) reaches `deadline`,
// giving the browser at least one turn however late the call comes. `kind`: 0 a sleep,
// 1 a flip (whose wait may end in the animation frame that shows it), 2 until the next
// animation frame, whatever the deadline.
EM_JS(void, rimeholt_yield_until, (double deadline, int kind), {
    Asyncify.handleSleep(function(wakeUp) { Module["host"].yieldUntil(deadline, kind, wakeUp); });
});

// Whether a flip asked now waits for the display's next animation frame, which comes soon.
EM_JS(int, rimeholt_flip_near_frame, (), { return Module["host"].flipNearFrame() ? 1 : 0; });

// Suspends the game until the page queues an event; `what` ("mouse" or "key") says what
// the game waits for.
EM_JS(void, rimeholt_wait_for_input, (const char* what), {
    var waitingFor = UTF8ToString(what);
    Asyncify.handleSleep(function(wakeUp) { Module["host"].waitForInput(waitingFor, wakeUp); });
});

// A flip: the page draws it once the game sleeps, asking then for its pixels as bytes
// R, G, B, 255 (rimeholt_page_bytes, below), seen through a view made at that moment.
EM_JS(void, rimeholt_present, (rimeholt::WebPlatform* platform, int count), {
    Module["host"].present(function() {
        var bytes = Module["_rimeholt_page_bytes"](platform);
        return new Uint8ClampedArray(HEAPU8.buffer, bytes, count * 4);
    });
});

// Where the pointer that the keys or a pad steer is, which the page draws over the canvas;
// `shown` 0 once the mouse has moved it since. Pages without the drawing ignore it.
EM_JS(void, rimeholt_steered_pointer, (int x, int y, int shown), {
    var host = Module["host"];
    if (host.steeredPointer) host.steeredPointer(x, y, shown != 0);
});

EM_JS(void, rimeholt_window_opened, (int refreshRate), { Module["host"].windowOpened(refreshRate); });

EM_JS(void, rimeholt_final_score, (int score), { Module["host"].finalScore(score); });

EM_JS(void, rimeholt_ended, (int status), { Module["host"].ended(status); });

EM_JS(void, rimeholt_offer_download, (const char* name, const void* bytes, int size), {
    Module["host"].offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});

// The time a flip's pacing counts from (performance.now(), ms): the display frame's own
// while the game runs in an animation frame, so that the pacer's targets fall on its beat.
EM_JS(double, rimeholt_frame_clock, (), { return Module["host"].frameClock(); });

// Milliseconds since 1970 on the browser's clock, the one a page has that does not start
// with the page.
EM_JS(double, rimeholt_wall_clock, (), { return performance.timeOrigin + performance.now(); });
// clang-format on

namespace rimeholt {

namespace {

// What rimeholt_yield_until waits for.
constexpr int yieldForSleep = 0;
constexpr int yieldForFlip = 1;
constexpr int yieldForFrame = 2;

}  // namespace

void WebPlatform::openWindow(int, int, int refreshRate, const std::string&)
{
    // The canvas element is always 800 x 600 and shows black until the first flip.
    pacer_.setRefreshRate(refreshRate);
    rimeholt_window_opened(refreshRate);
}

Image WebPlatform::loadImage(const std::string& path)
{
    // The page put the pictures into the program's file system before it started.
    try {
        return loadPng(path);
    } catch (const ImageError& error) {
        fail(std::string("cannot load a picture: ") + error.what());
    }
}

std::uint32_t WebPlatform::milliseconds()
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(rimeholt_wall_clock()));
}

void WebPlatform::flip()
{
    pumpEvents();
    stepPointer(&InputState::step);
    // A flip shows no sooner than the display's next animation frame: when that comes soon,
    // the flip is made in it, and paced from its time.
    if (rimeholt_flip_near_frame() != 0) {
        rimeholt_yield_until(0, yieldForFrame);
        pumpEvents();
    }
    // The pacer works on whole milliseconds, as on the desktop: a flip is late only once
    // the millisecond clock has passed its target. Its wait still ends by the browser's
    // own clock, never before the target.
    const auto now = static_cast<std::int64_t>(std::floor(rimeholt_frame_clock()));
    const std::int64_t showAt = pacer_.showTime(now);
    rimeholt_yield_until(static_cast<double>(showAt), yieldForFlip);
    pumpEvents();
    present();
}

void WebPlatform::sleep(int milliseconds)
{
    const double deadline = emscripten_get_now() + milliseconds;
    pumpEvents();
    do {
        rimeholt_yield_until(deadline, yieldForSleep);
        pumpEvents();
    } while (emscripten_get_now() < deadline);
}

void WebPlatform::waitMouse()
{
    waitForPress(&InputState::buttonPresses);
}

int WebPlatform::waitKey()
{
    waitForPress(&InputState::keyPresses);
    return input_.lastKey();
}

void WebPlatform::tellFinalScore(int score)
{
    rimeholt_final_score(score);
}

void WebPlatform::waitForPress(std::uint64_t (InputState::*count)() const)
{
    const std::uint64_t before = (input_.*count)();
    pumpEvents();
    const char* what = count == &InputState::buttonPresses ? "mouse" : "key";
    while ((input_.*count)() == before) {
        // While the pointer is steered, the wait wakes for its steps, a frame apart.
        if (input_.steering()) {
            rimeholt_yield_until(emscripten_get_now() + InputState::stepPeriod, yieldForSleep);
        } else {
            rimeholt_wait_for_input(what);
        }
        pumpEvents();
        stepPointer(&InputState::stepIfDue);
    }
}

void WebPlatform::stepPointer(void (InputState::*step)(std::int64_t))
{
    (input_.*step)(static_cast<std::int64_t>(emscripten_get_now()));
    const ShownPointer now{input_.pointerSteered(), input_.mouseX(), input_.mouseY()};
    if (!(now == shownPointer_)) {
        shownPointer_ = now;
        rimeholt_steered_pointer(now.x, now.y, now.steered ? 1 : 0);
    }
}

void WebPlatform::pumpEvents()
{
    WebEvent event;
    char name[32];
    while ((event.kind = rimeholt_next_event(event.values, name, sizeof name)) != WebEvent::none) {
        event.keyName = name;
        feedWebEvent(input_, event);
    }
}

void WebPlatform::present()
{
    rimeholt_present(this, static_cast<int>(shown_.size()));
}

const std::uint32_t* WebPlatform::pageBytes()
{
    toPagePixels(canvas_.pixels(), shown_.data(), shown_.size());
    return shown_.data();
}

void WebPlatform::offerDownload(std::string_view name, std::string_view bytes)
{
    const std::string terminated(name);
    rimeholt_offer_download(terminated.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

void WebPlatform::fail(const std::string& message)
{
    std::fprintf(stderr, "rimeholt: %s\n", message.c_str());
    end(1);
}

void WebPlatform::endProgram(int status)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    if (atEnd_) {
        const std::function<void()> hook = std::move(atEnd_);
        hook();
    }
    rimeholt_ended(status);
    // Throws emscripten's ExitStatus up through the page's call that resumed the game;
    // the page takes it as the end it was just told of.
    std::exit(status);
}

}  // namespace rimeholt

// Called by the page while the game sleeps after a flip, when it draws that flip: the
// canvas has not changed since.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint32_t* rimeholt_page_bytes(rimeholt::WebPlatform* platform)
{
    return platform->pageBytes();
}
