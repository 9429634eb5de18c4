// The web platform's side of input that holds no browser code: the browser's keys in the
// game's key codes, and page events fed to the input state.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/web/web_input.h"
#include "platform/web/web_key_codes.h"

namespace rimeholt {
namespace {

TEST(WebKeyCodes, KeysByTheirPlaceOnTheKeyboard)
{
    struct Case {
        const char* code;
        int expected;
    };
    // The game's keys and their neighbours, the numbered families at both ends, and keys
    // whose browser name changed over the years.
    for (const Case& c : {Case{"Escape", 27},
                          Case{"Digit1", 49},
                          Case{"Digit2", 50},
                          Case{"Digit0", 48},
                          Case{"Digit9", 57},
                          Case{"Numpad1", 97},
                          Case{"Numpad2", 98},
                          Case{"Numpad9", 105},
                          Case{"KeyA", 65},
                          Case{"KeyZ", 90},
                          Case{"Space", 32},
                          Case{"Enter", 13},
                          Case{"NumpadEnter", 13},
                          Case{"F1", 112},
                          Case{"F12", 123},
                          Case{"F24", 135},
                          Case{"ShiftLeft", 16},
                          Case{"ShiftRight", 16},
                          Case{"Semicolon", 186},
                          Case{"IntlBackslash", 226},
                          Case{"MetaLeft", 91},
                          Case{"OSLeft", 91},
                          Case{"AudioVolumeMute", 173},
                          Case{"VolumeMute", 173},
                          Case{"NumpadEqual", 146}}) {
        EXPECT_EQ(webKeyCode(c.code, 0), c.expected) << c.code;
    }
}

TEST(WebKeyCodes, KeysWithoutACodeOfTheirOwnAre255)
{
    // Names that only look like the numbered families, and keys the desktop has no code
    // for either. The browser's keyCode is not used when the key has a name.
    for (const char* code : {"Unidentified", "F0", "F25", "F1a", "Digit", "Digit10", "DigitA", "Keya", "KeyAB",
                             "Numpad", "Fn", "Power", "Eject", "BrightnessUp", "digit1"}) {
        EXPECT_EQ(webKeyCode(code, 49), 255) << code;
    }
}

TEST(WebKeyCodes, AKeyWithNoNameFallsBackToTheBrowsersKeyCode)
{
    EXPECT_EQ(webKeyCode("", 49), 49);
    EXPECT_EQ(webKeyCode("", 27), 27);
    EXPECT_EQ(webKeyCode("", 255), 255);
    // 0 (no code at all, some on-screen keyboards) and codes past the set still end the
    // game-over screen, as 255.
    EXPECT_EQ(webKeyCode("", 0), 255);
    EXPECT_EQ(webKeyCode("", 256), 255);
    EXPECT_EQ(webKeyCode("", -1), 255);
}

WebEvent event(WebEvent::Kind kind, int a = 0, int b = 0, int c = 0, int d = 0, std::string name = "")
{
    WebEvent e;
    e.kind = kind;
    e.values[0] = a;
    e.values[1] = b;
    e.values[2] = c;
    e.values[3] = d;
    e.keyName = std::move(name);
    return e;
}

TEST(WebInput, ThePointerIsFollowedBeyondTheAreaOnlyWhileAButtonIsHeld)
{
    InputState input;
    feedWebEvent(input, event(WebEvent::pointer, 120, 340, 0));
    EXPECT_EQ(input.mouseX(), 120);
    EXPECT_EQ(input.mouseY(), 340);
    // Over the page around the canvas, nothing held: the last place seen stays.
    for (const auto& [x, y] : {std::pair{-1, 300}, std::pair{800, 300}, std::pair{400, -1}, std::pair{400, 600}}) {
        feedWebEvent(input, event(WebEvent::pointer, x, y, 0));
        EXPECT_EQ(input.mouseX(), 120) << x << "," << y;
        EXPECT_EQ(input.mouseY(), 340) << x << "," << y;
    }
    // The last pixels of the area are in it.
    feedWebEvent(input, event(WebEvent::pointer, 799, 599, 0));
    EXPECT_EQ(input.mouseX(), 799);
    EXPECT_EQ(input.mouseY(), 599);
    // Held: anywhere, far beyond the edges too.
    feedWebEvent(input, event(WebEvent::pointer, -250, 1900, 1));
    EXPECT_EQ(input.mouseX(), -250);
    EXPECT_EQ(input.mouseY(), 1900);
}

TEST(WebInput, APressAroundTheCanvasPutsThePointerThereAndHoldsTheButton)
{
    InputState input;
    feedWebEvent(input, event(WebEvent::button, 0, 1, -30, 650));
    EXPECT_TRUE(input.mouseDown(MouseButton::left));
    EXPECT_EQ(input.mouseX(), -30);
    EXPECT_EQ(input.mouseY(), 650);
    EXPECT_EQ(input.buttonPresses(), 1u);
    feedWebEvent(input, event(WebEvent::button, 0, 0, 900, 900));
    EXPECT_FALSE(input.mouseDown(MouseButton::left));
    // A release leaves the pointer where it was.
    EXPECT_EQ(input.mouseX(), -30);
}

TEST(WebInput, TheBrowsersButtonNumbersAreTheGamesButtons)
{
    struct Case {
        int browserButton;
        MouseButton button;
    };
    for (const Case& c : {Case{0, MouseButton::left}, Case{1, MouseButton::middle}, Case{2, MouseButton::right}}) {
        InputState input;
        feedWebEvent(input, event(WebEvent::button, c.browserButton, 1, 10, 10));
        EXPECT_TRUE(input.mouseDown(c.button)) << c.browserButton;
        EXPECT_EQ(input.buttonPresses(), 1u);
    }
    // Back and forward are no buttons of the game: no press, and the pointer stays.
    InputState input;
    for (const int other : {3, 4, -1}) {
        feedWebEvent(input, event(WebEvent::button, other, 1, 10, 10));
    }
    EXPECT_EQ(input.buttonPresses(), 0u);
    EXPECT_EQ(input.mouseX(), 0);
}

TEST(WebInput, KeysArePressedOnceAndTheFocusDiscardsEverything)
{
    InputState input;
    feedWebEvent(input, event(WebEvent::keyDown, 49, 0, 0, 0, "Digit1"));
    feedWebEvent(input, event(WebEvent::keyDown, 49, 1, 0, 0, "Digit1"));  // the browser's auto-repeat
    EXPECT_EQ(input.keyHit(key::digit1), 1);
    feedWebEvent(input, event(WebEvent::keyUp, 49, 0, 0, 0, "Digit1"));
    // The 1 of the keypad is another key, whatever the browser's keyCode says.
    feedWebEvent(input, event(WebEvent::keyDown, 49, 0, 0, 0, "Numpad1"));
    EXPECT_EQ(input.keyHit(key::digit1), 0);
    EXPECT_EQ(input.lastKey(), 97);

    feedWebEvent(input, event(WebEvent::keyDown, 50, 0, 0, 0, "Digit2"));
    feedWebEvent(input, event(WebEvent::button, 0, 1, 5, 5));
    feedWebEvent(input, event(WebEvent::focus));
    EXPECT_EQ(input.keyHit(key::digit2), 0);
    EXPECT_FALSE(input.mouseDown(MouseButton::left));
}

TEST(WebInput, APadInTheStandardLayoutAndKeyboardPlayAsThePageTellsThem)
{
    struct Case {
        int standardButton;
        int code;
    };
    for (const Case& c : {Case{0, pad::a}, Case{1, pad::b}, Case{2, pad::x}, Case{3, pad::y}, Case{8, pad::view},
                          Case{9, pad::menu}, Case{12, pad::up}, Case{15, pad::right}, Case{16, 0}, Case{-1, 0}}) {
        EXPECT_EQ(webPadButtonCode(c.standardButton), c.code) << c.standardButton;
    }

    InputState input;
    feedWebEvent(input, event(WebEvent::padButton, 0, 1));
    EXPECT_TRUE(input.mouseDown(MouseButton::left)) << "A, the bottom button, holds the left button";
    feedWebEvent(input, event(WebEvent::padButton, 0, 0));
    EXPECT_FALSE(input.mouseDown(MouseButton::left));
    feedWebEvent(input, event(WebEvent::padButton, 2, 1));
    EXPECT_EQ(input.keyHit(key::digit1), 1) << "X, the left button, drops a carrot";

    feedWebEvent(input, event(WebEvent::padStick, pad::stickReach, 0));
    input.step(0);
    EXPECT_EQ(input.mouseX(), InputState::fastestStep);

    feedWebEvent(input, event(WebEvent::keyDown, 32, 0, 0, 0, "Space"));
    EXPECT_FALSE(input.mouseDown(MouseButton::left)) << "Space before keyboard play is a key";
    feedWebEvent(input, event(WebEvent::keyUp, 32, 0, 0, 0, "Space"));
    feedWebEvent(input, event(WebEvent::keyboardPlay, 1));
    feedWebEvent(input, event(WebEvent::keyDown, 32, 0, 0, 0, "Space"));
    EXPECT_TRUE(input.mouseDown(MouseButton::left));
}

}  // namespace
}  // namespace rimeholt
