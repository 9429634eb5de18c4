// The real SDL platform on SDL's dummy video driver, which needs no display: its clock,
// its sleeps, the pointer in a scaled window, the screen saver around play, and keys
// without a code of their own. Events are pushed into SDL's queue as a window would send
// them. A test binary of its own: the platform makes the executable's folder the working
// directory.
#include <gtest/gtest.h>

#include <SDL.h>

#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "support/process.h"

namespace rimeholt {
namespace {

class SdlPlatformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The dummy driver asked for by name (SDL itself takes this one only in lower case,
        // alone); no X server.
        testing::setEnvironment("SDL_VIDEODRIVER", "dummy");
        testing::unsetEnvironment("DISPLAY");
        testing::unsetEnvironment("WAYLAND_DISPLAY");
        testing::unsetEnvironment("XDG_CURRENT_DESKTOP");
    }
};

std::uint32_t monotonicMillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000);
}

TEST_F(SdlPlatformTest, MillisecondsAreTheSystemsMonotonicClock)
{
    // Not a clock that starts with the program: the seed must differ between runs.
    SdlPlatform platform;
    for (int i = 0; i < 5; ++i) {
        const std::uint32_t before = monotonicMillisecondsNow();
        const std::uint32_t read = platform.milliseconds();
        const std::uint32_t after = monotonicMillisecondsNow();
        // Unsigned differences, so a wrap of the 32 bits in between does no harm.
        EXPECT_LE(static_cast<std::uint32_t>(read - before), static_cast<std::uint32_t>(after - before))
            << "read " << read << " between " << before << " and " << after;
    }
}

TEST_F(SdlPlatformTest, SleepsNeverEndEarly)
{
    SdlPlatform platform;
    using Clock = std::chrono::steady_clock;
    struct Run {
        int milliseconds;
        int count;
    };
    for (const Run run : {Run{1, 200}, Run{15, 40}, Run{100, 5}}) {
        int early = 0;
        double shortest = 1e9;
        for (int i = 0; i < run.count; ++i) {
            const Clock::time_point start = Clock::now();
            platform.sleep(run.milliseconds);
            const double slept = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            shortest = std::min(shortest, slept);
            early += slept < run.milliseconds ? 1 : 0;
        }
        EXPECT_EQ(early, 0) << run.count << " sleeps of " << run.milliseconds << " ms: " << early
                            << " ended early, the shortest after " << shortest << " ms";
    }
}

void push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void pushMotion(int x, int y, Uint32 buttons)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = buttons;
    push(event);
}

void pushButton(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void pushKey(SDL_Scancode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = key;
    push(event);
}

struct PointerStep {
    int x, y;
    Uint32 buttons;
    int areaX, areaY;  // where the game sees the pointer afterwards
};

void checkPointer(SdlPlatform& platform, const std::vector<PointerStep>& steps)
{
    for (const PointerStep& step : steps) {
        pushMotion(step.x, step.y, step.buttons);
        platform.flushKeys();  // takes in the pending events
        EXPECT_EQ(platform.mouseX(), step.areaX) << "after (" << step.x << ", " << step.y << ")";
        EXPECT_EQ(platform.mouseY(), step.areaY) << "after (" << step.x << ", " << step.y << ")";
    }
}

// A window of `width` x `height` on the dummy driver, whose screen is only 1024 x 768: the
// window is made that size after it opens, as a window manager would.
void resizeWindow(SdlPlatform& platform, int width, int height)
{
    SDL_SetWindowSize(platform.window(), width, height);
    platform.sleep(1);  // the window's events come in; the frame is laid out anew
    ASSERT_EQ(platform.viewport().windowWidth, width);
    ASSERT_EQ(platform.viewport().windowHeight, height);
}

TEST_F(SdlPlatformTest, AScaleLargerThanTheScreenOpensTheLargestWindowTheRuleShows)
{
    struct Case {
        WindowMode mode;
        int width, height;
    };
    // 2 x 800 x 600 does not fit the 1024 x 768 screen: the area as large as it fits, or
    // at scale 1 with whole scales only.
    for (const Case& c :
         {Case{WindowMode{2, false}, 1024, 768}, Case{WindowMode{.scale = 3, .wholeScalesOnly = true}, 800, 600},
          Case{WindowMode{1, false}, 800, 600}}) {
        SdlPlatform platform(c.mode);
        platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
        const Viewport& view = platform.viewport();
        EXPECT_EQ(view.windowWidth, c.width) << "scale " << c.mode.scale;
        EXPECT_EQ(view.windowHeight, c.height) << "scale " << c.mode.scale;
        EXPECT_EQ(view.width, c.width) << "no black in a window made to fit";
    }
}

TEST_F(SdlPlatformTest, PointerInAScaledWindowIsMappedToTheArea)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    resizeWindow(platform, 1600, 1200);
    checkPointer(platform, {
                               {601, 401, 0, 300, 200},
                               {1599, 1199, 0, 799, 599},
                               // Held, the pointer goes beyond the edges, rounded down.
                               {-1, 10, SDL_BUTTON_LMASK, -1, 5},
                               {1700, -3, SDL_BUTTON_RMASK, 850, -2},
                               {20, 30, SDL_BUTTON_MMASK, 10, 15},
                           });

    // A press is a place too, and the button counts as held from there.
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1201, 801);
    platform.flushKeys();
    EXPECT_TRUE(platform.mouseDown(MouseButton::left));
    EXPECT_EQ(platform.mouseX(), 600);
    EXPECT_EQ(platform.mouseY(), 400);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1201, 801);
    platform.flushKeys();
    EXPECT_FALSE(platform.mouseDown(MouseButton::left));
}

TEST_F(SdlPlatformTest, PointerOverTheBlackAroundTheAreaCountsOnlyWithAButtonHeld)
{
    // The dummy driver's screen is 1024 x 768: full screen with whole scales only, the area
    // lies at (112, 84).
    SdlPlatform platform(WindowMode{.fullscreen = true, .wholeScalesOnly = true});
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    checkPointer(platform, {
                               {112, 84, 0, 0, 0},
                               {911, 683, 0, 799, 599},
                               {500, 400, 0, 388, 316},
                               // Over the black with no button held: the last place is kept.
                               {50, 50, 0, 388, 316},
                               {1000, 700, 0, 388, 316},
                               {111, 400, 0, 388, 316},
                               // Held, it counts wherever it is.
                               {50, 50, SDL_BUTTON_LMASK, -62, -34},
                               {1000, 700, SDL_BUTTON_LMASK, 888, 616},
                               // Let go over the black: kept where the drag left it.
                               {1010, 710, 0, 888, 616},
                           });
}

void pushWindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    push(event);
}

struct AreaPointer {
    int x, y;
    bool operator==(const AreaPointer&) const = default;
};

AreaPointer areaPointer(SdlPlatform& platform)
{
    return {platform.mouseX(), platform.mouseY()};
}

TEST_F(SdlPlatformTest, TheAreaMovedUnderAStillPointerMapsItAgain)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    resizeWindow(platform, 1600, 1200);
    // Held at window (801, 601): area (400, 300).
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 801, 601);
    platform.flushKeys();
    EXPECT_EQ(areaPointer(platform), (AreaPointer{400, 300}));

    struct Step {
        int width, height;
        bool held;
        AreaPointer seen;  // where the game sees the still pointer in the window's new layout
    };
    for (const Step step : {
             // 933 x 700 from (33, 0) in 1000 x 700: window (801, 601) is 768.5 and 601.5
             // pixels into the area, each area pixel 7 / 6 of a window pixel.
             Step{1000, 700, true, {658, 515}},
             // Back to scale 2: inside the area, which counts without a button too.
             Step{1600, 1200, false, {400, 300}},
             // Scale 1 at (0, 0): past the area's corner with no button held, the last
             // place seen stays.
             Step{800, 600, false, {400, 300}},
             // Held there, it counts beyond the edge (scale 1 from (5, 0) in 810 x 600).
             Step{810, 600, true, {796, 601}},
         }) {
        if (step.held != platform.mouseDown(MouseButton::left)) {
            pushButton(step.held ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 801, 601);
            platform.flushKeys();
        }
        SDL_SetWindowSize(platform.window(), step.width, step.height);
        platform.sleep(1);  // the window's events come in; the frame is laid out anew
        EXPECT_EQ(platform.viewport().windowWidth, step.width);
        EXPECT_EQ(areaPointer(platform), step.seen) << "in a window of " << step.width << " x " << step.height;
    }
}

TEST_F(SdlPlatformTest, ABatchOfWindowEventsShowsTheFrameOnce)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    platform.flip();
    platform.sleep(1);
    std::uint64_t sent = platform.framesSent();

    // A resize as X reports it: the size changed, then resized and uncovered.
    SDL_SetWindowSize(platform.window(), 1000, 700);
    pushWindowEvent(SDL_WINDOWEVENT_RESIZED);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    platform.sleep(2);
    EXPECT_EQ(platform.framesSent() - sent, 1U) << "shown once for the batch";
    EXPECT_EQ(platform.viewport().windowWidth, 1000);
    sent = platform.framesSent();

    // A flip is shown once, in the sleep after it; a sleep with nothing new sends nothing.
    platform.flip();
    EXPECT_EQ(platform.framesSent(), sent) << "sent before the sleep";
    platform.sleep(1);
    platform.sleep(1);
    EXPECT_EQ(platform.framesSent() - sent, 1U);
    sent = platform.framesSent();

    // On a screen that waits for a click, an uncovered window is shown again at once.
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    platform.waitMouse();
    EXPECT_EQ(platform.framesSent() - sent, 1U);
}

TEST_F(SdlPlatformTest, TheScreenSaverIsHeldOffOnlyInPlay)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "off on the title screen";

    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10);
    platform.waitMouse();
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "on in play";

    pushKey(SDL_SCANCODE_A);
    platform.waitKey();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "off on the game-over screen";
}

TEST_F(SdlPlatformTest, AKeyWithoutACodeOfItsOwnEndsTheKeyWait)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    // The second key is there so that a platform that ignores the first cannot wait forever.
    for (const SDL_Scancode key : {SDL_SCANCODE_POWER, SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_MUTE}) {
        pushKey(key);
        pushKey(SDL_SCANCODE_A);
        EXPECT_EQ(platform.waitKey(), key == SDL_SCANCODE_MUTE ? 173 : 255) << SDL_GetScancodeName(key);
        platform.flushKeys();
    }
}

// A picture with a colour of its own at every pixel, drawn over the whole canvas.
void drawColours(Canvas& canvas)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(Canvas::width) * Canvas::height * 4);
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                                     static_cast<std::uint8_t>(x ^ y), 255});
        }
    }
    canvas.drawImage(Image(Canvas::width, Canvas::height, rgba), 0, 0);
}

// The window's pixels as the dummy driver holds them: where both presenters end up (SDL's
// software renderer draws into the window's surface).
std::uint32_t shownPixel(SdlPlatform& platform, int x, int y)
{
    SDL_Surface* surface = SDL_GetWindowSurface(platform.window());
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFU;
}

// The window as `kind` shows the coloured canvas in a window of `width` x `height`.
std::vector<std::uint32_t> shownBy(PresenterKind kind, int width, int height)
{
    SdlPlatform platform(WindowMode{.presenter = kind});
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    EXPECT_EQ(platform.presenterName(), kind == PresenterKind::surface ? "surface" : "renderer");
    drawColours(platform.canvas());
    platform.flip();
    resizeWindow(platform, width, height);
    std::vector<std::uint32_t> shown;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            shown.push_back(shownPixel(platform, x, y));
        }
    }
    return shown;
}

TEST_F(SdlPlatformTest, TheRendererShowsWhatTheSurfaceShowsAtWholeScales)
{
    const std::vector<std::uint32_t> surface = shownBy(PresenterKind::surface, 1600, 1200);
    const std::vector<std::uint32_t> renderer = shownBy(PresenterKind::renderer, 1600, 1200);
    ASSERT_EQ(surface.size(), renderer.size());
    int differ = 0;
    for (std::size_t i = 0; i < surface.size(); ++i) {
        differ += surface[i] != renderer[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "pixels of 1600 x 1200 that differ";
    // Window (601, 401) is area (300, 200): red 300 * 7, green 200 * 5, blue 300 ^ 200, in bytes.
    EXPECT_EQ(renderer[401 * 1600 + 601], 0x34E8E4U);
}

TEST_F(SdlPlatformTest, OverlaysAreDrawnOverThePictureAfterScalingAndNeverOnTheCanvas)
{
    // A 2 x 2 overlay of white, over the black left of the area and over the area, in a
    // window of 1024 x 700 that shows the area 933 x 700 from (45, 0).
    const std::vector<std::uint32_t> white(4, 0xFFFFFFFF);
    for (const PresenterKind kind : {PresenterKind::surface, PresenterKind::renderer}) {
        SdlPlatform platform(WindowMode{.presenter = kind});
        platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
        resizeWindow(platform, 1024, 700);
        ASSERT_EQ(platform.viewport().left, 45);
        platform.setOverlays({Overlay{white.data(), 2, 2, 40, 10}, Overlay{white.data(), 2, 2, 500, 300}});
        platform.canvas().clear();
        platform.flip();
        platform.sleep(1);
        const char* name = kind == PresenterKind::surface ? "surface" : "renderer";
        for (const auto& [x, y] : {std::pair{40, 10}, std::pair{41, 11}, std::pair{500, 300}, std::pair{501, 301}}) {
            EXPECT_EQ(shownPixel(platform, x, y), 0xFFFFFFU) << name << " at (" << x << ", " << y << ")";
        }
        for (const auto& [x, y] : {std::pair{42, 10}, std::pair{39, 11}, std::pair{502, 300}, std::pair{500, 302}}) {
            EXPECT_EQ(shownPixel(platform, x, y), 0U) << name << " at (" << x << ", " << y << ")";
        }
        for (int y = 0; y < Canvas::height; ++y) {
            for (int x = 0; x < Canvas::width; ++x) {
                ASSERT_EQ(platform.canvas().pixel(x, y), 0U) << name << ": the canvas got the overlay";
            }
        }
        // Taken off, it leaves nothing behind, on the black around the area either.
        platform.setOverlays({});
        platform.sleep(1);
        EXPECT_EQ(shownPixel(platform, 40, 10), 0U) << name;
        EXPECT_EQ(shownPixel(platform, 500, 300), 0U) << name;
    }
}

void pushKeyEvent(Uint32 type, SDL_Scancode key, Uint16 modifiers, bool repeat = false)
{
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = modifiers;
    push(event);
}

bool fullScreen(SdlPlatform& platform)
{
    return (SDL_GetWindowFlags(platform.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

TEST_F(SdlPlatformTest, AltEnterAndF11SwitchFullScreenAndNeverReachTheGame)
{
    SdlPlatform platform;
    platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt test");
    SDL_SetWindowPosition(platform.window(), 50, 70);
    platform.sleep(1);
    using Press = void (*)();
    const std::pair<const char*, Press> switches[] = {
        {"Alt+Enter",
         [] {
             pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
             pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
             pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
             pushKeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
             pushKeyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
         }},
        {"F11",
         [] {
             pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE);
             pushKeyEvent(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE);
         }},
    };
    for (const auto& [name, press] : switches) {
        press();
        platform.sleep(1);
        EXPECT_TRUE(fullScreen(platform)) << name;
        // The whole screen, 1024 x 768, as far as SDL has made the window so: its dummy
        // driver in a Windows build leaves a full-screen window its size.
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(platform.window(), &width, &height);
        EXPECT_EQ(platform.viewport().windowWidth, width) << name << ": the whole screen";
        EXPECT_EQ(platform.viewport().windowHeight, height) << name << ": the whole screen";
        press();
        platform.sleep(1);
        EXPECT_FALSE(fullScreen(platform)) << name;
        EXPECT_EQ(platform.viewport().windowWidth, 800) << name << ": the window's own size";
        int x = 0;
        int y = 0;
        SDL_GetWindowPosition(platform.window(), &x, &y);
        EXPECT_EQ(std::pair(x, y), std::pair(50, 70)) << name << ": back where it was";
        for (const int code : {13, 18, 122}) {
            EXPECT_EQ(platform.keyHit(code), 0) << name << ": key " << code << " reached the game";
        }
    }
    // Alt alone is a key like any other, and ends a wait for a key, when it is let go.
    pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    pushKeyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_NONE);
    EXPECT_EQ(platform.waitKey(), 18);
    // F11 in a wait for a key switches full screen without ending it.
    pushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11, KMOD_NONE);
    pushKeyEvent(SDL_KEYUP, SDL_SCANCODE_F11, KMOD_NONE);
    pushKey(SDL_SCANCODE_Q);
    EXPECT_EQ(platform.waitKey(), 81);
    EXPECT_TRUE(fullScreen(platform));
}

}  // namespace
}  // namespace rimeholt
