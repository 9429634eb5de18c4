// A gamepad on the real SDL platform: SDL's virtual joystick, laid out as a game
// controller, plugged in while the game runs, on SDL's dummy video driver (no display).
// The pad's A leaves the title, its stick steers the pointer a step a flip, X, B and View
// are the keys 1, 2 and Escape, any button ends the game-over screen's wait, and no thread
// is started for it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_platform.h"
#include "support/process.h"

namespace rimeholt {
namespace {

class SdlGamepad : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::setEnvironment("SDL_VIDEODRIVER", "dummy");
        testing::unsetEnvironment("DISPLAY");
        testing::unsetEnvironment("WAYLAND_DISPLAY");
    }

    void SetUp() override
    {
        platform.openWindow(Canvas::width, Canvas::height, 60, "Rimeholt");
        // The dummy driver's window never has the focus, and SDL hears pads only while a
        // window of the program has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index)) << "the virtual joystick has no game controller layout";
        joystick = SDL_JoystickOpen(index);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        // The platform opens the pad as it sees it plugged in.
        platform.flushMouse();
        ASSERT_EQ(SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick)) != nullptr, true)
            << "the platform did not open the pad";
    }

    void TearDown() override
    {
        if (joystick != nullptr) {
            const int index = SDL_JoystickInstanceID(joystick);
            SDL_JoystickClose(joystick);
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == index) {
                    SDL_JoystickDetachVirtual(i);
                }
            }
        }
    }

    void button(SDL_GameControllerButton which, bool down)
    {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0), 0) << SDL_GetError();
    }
    void tap(SDL_GameControllerButton which)
    {
        button(which, true);
        platform.flip();
        button(which, false);
        platform.flip();
    }

    SdlPlatform platform;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(SdlGamepad, APadPlaysFromTheTitleToTheEnd)
{
    // The title's wait: A is the left button.
    button(SDL_CONTROLLER_BUTTON_A, true);
    platform.waitMouse();
    EXPECT_TRUE(platform.mouseDown(MouseButton::left));
    // The wait left the rest of its batch of events for the game: the flip takes them in.
    platform.flip();
    button(SDL_CONTROLLER_BUTTON_A, false);
    platform.flip();
    EXPECT_FALSE(platform.mouseDown(MouseButton::left));

    // The stick at full tilt: 12 pixels right a flip, kept inside the area.
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0), 0);
    platform.flip();  // the stick's event comes in, and the first step with it
    const int startX = platform.mouseX();
    for (int i = 0; i < 5; ++i) {
        platform.flip();
    }
    EXPECT_EQ(platform.mouseX(), startX + 5 * 12);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 0), 0);
    platform.flip();
    const int stoppedX = platform.mouseX();
    platform.flip();
    EXPECT_EQ(platform.mouseX(), stoppedX) << "the stick let go of";

    // The pad's arrow steers too.
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    platform.flip();
    platform.flip();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    platform.flip();
    EXPECT_EQ(platform.mouseY(), 2 + 2) << "two steps down from the top";

    // X, B and View: the keys 1, 2 and Escape.
    tap(SDL_CONTROLLER_BUTTON_X);
    tap(SDL_CONTROLLER_BUTTON_B);
    tap(SDL_CONTROLLER_BUTTON_B);
    tap(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(platform.keyHit(49), 1);
    EXPECT_EQ(platform.keyHit(50), 2);
    EXPECT_EQ(platform.keyHit(27), 1);

    // The game-over screen: Y, no key of the game's, ends the wait all the same.
    platform.flushKeys();
    button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_EQ(platform.waitKey(), pad::y);
}

TEST_F(SdlGamepad, SdlsGameControllersStartNoThread)
{
    // The game runs on one thread, SDL's pads and all (a pad is open here).
    if (!std::filesystem::exists("/proc/self/task")) {
        GTEST_SKIP() << "no /proc to count the threads in";
    }
    platform.flip();
    std::size_t threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        ++threads;
    }
    EXPECT_EQ(threads, 1u);
}

TEST(SdlGamepadButtons, EveryButtonOfAnXboxPadHasACodeAndTheGuideNone)
{
    const SDL_GameControllerButton laidOut[] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_DPAD_UP,
        SDL_CONTROLLER_BUTTON_DPAD_DOWN,
        SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    };
    std::vector<int> codes;
    for (const SDL_GameControllerButton button : laidOut) {
        const int code = padButtonCode(button);
        EXPECT_GE(code, pad::a) << SDL_GameControllerGetStringForButton(button);
        EXPECT_LE(code, pad::rightStickButton) << SDL_GameControllerGetStringForButton(button);
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << "two buttons with one code";
        codes.push_back(code);
    }
    EXPECT_EQ(padButtonCode(SDL_CONTROLLER_BUTTON_A), pad::a);
    EXPECT_EQ(padButtonCode(SDL_CONTROLLER_BUTTON_BACK), pad::view);
    EXPECT_EQ(padButtonCode(SDL_CONTROLLER_BUTTON_GUIDE), 0);
}

}  // namespace
}  // namespace rimeholt
