// The rules of input that every platform follows: the input state on its own, fed events
// as a platform would, then asked what the game asks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/input_state.h"

namespace rimeholt {
namespace {

using Events = std::function<void(InputState&)>;

// Each case plays its events into a fresh state and then reads the key twice. A hit counts only
// when 'A' goes from up to down, so both the repeat flag and the remembered held state have to
// keep extra key-downs out of the count.
TEST(InputState, KeyHitsCountPressesNotRepeatsAndResetWhenRead)
{
    struct Case {
        const char* rule;
        Events events;
        int hitsOfA;
    };
    const std::vector<Case> cases{
        {"nothing pressed", [](InputState&) {}, 0},
        {"one press", [](InputState& in) { in.keyPressed('A'); }, 1},
        {"held with auto-repeat counts once",
         [](InputState& in) {
             in.keyPressed('A');
             // One real press plus ten key-downs flagged as repeats: the count must be 1, not 11.
             for (int i = 0; i < 10; ++i) {
                 in.keyPressed('A', true);
             }
         },
         1},
        {"a second key-down without a release is the same press",
         [](InputState& in) {
             // Neither call carries the repeat flag, so the remembered held state alone must make
             // the second one no press.
             in.keyPressed('A');
             in.keyPressed('A');
         },
         1},
        {"two presses with a release between",
         [](InputState& in) {
             in.keyPressed('A');
             in.keyReleased('A');
             in.keyPressed('A');
         },
         2},
        {"other keys do not count for it",
         [](InputState& in) {
             in.keyPressed('B');
             in.keyPressed(27);
         },
         0},
        {"flushing the keys discards presses",
         [](InputState& in) {
             in.keyPressed('A');
             in.flushKeys();
         },
         0},
        {"a key held through a flush counts only when pressed anew",
         [](InputState& in) {
             // The flush drops the first press, the flagged repeat adds nothing, and the press
             // after the release adds one: 0 + 0 + 1 = 1.
             in.keyPressed('A');
             in.flushKeys();
             in.keyPressed('A', true);
             in.keyReleased('A');
             in.keyPressed('A');
         },
         1},
        {"flushing the mouse leaves the keys",
         [](InputState& in) {
             in.keyPressed('A');
             in.flushMouse();
         },
         1},
        {"a change of focus discards presses",
         [](InputState& in) {
             in.keyPressed('A');
             in.focusChanged();
         },
         0},
        {"a key held through a change of focus counts when pressed again",
         [](InputState& in) {
             // Unlike the same two key-downs with nothing between them, these count: a change of
             // focus must also forget that the key is down, as its release may never arrive. The
             // first press is discarded with the count, which leaves 1.
             in.keyPressed('A');
             in.focusChanged();
             in.keyPressed('A');
         },
         1},
    };
    for (const Case& c : cases) {
        InputState input;
        c.events(input);
        // This read consumes the count, so the order matters: the next one must find 0 even after
        // cases that had hits.
        EXPECT_EQ(input.keyHit('A'), c.hitsOfA) << c.rule;
        EXPECT_EQ(input.keyHit('A'), 0) << c.rule << ": reading resets the count";
    }
}

TEST(InputState, KeyCodesOutsideOneTo255AreRefused)
{
    InputState input;
    // 0 and 256 sit just outside the accepted range, as 1 and 255 below sit on its ends. Pressing,
    // releasing and asking must all take a refused code without effect.
    for (const int code : {-1, 0, 256, 1000}) {
        input.keyPressed(code);
        input.keyReleased(code);
        EXPECT_EQ(input.keyHit(code), 0) << code;
    }
    EXPECT_EQ(input.keyPresses(), 0u);
    EXPECT_EQ(input.lastKey(), 0);
    for (const int code : {1, 255}) {
        input.keyPressed(code);
        EXPECT_EQ(input.lastKey(), code);
        EXPECT_EQ(input.keyHit(code), 1) << code;
    }
    // Both hits were already read above; reading resets a key's hit count but not this total.
    EXPECT_EQ(input.keyPresses(), 2u);
}

// Each case checks left, right and middle after its events, so a button that changes another's
// state is caught.
TEST(InputState, ButtonsAreHeldFromPressToReleaseUntilFlushedOrTheFocusChanges)
{
    struct Case {
        const char* rule;
        Events events;
        bool leftHeld;
        bool rightHeld;
    };
    const std::vector<Case> cases{
        {"nothing pressed", [](InputState&) {}, false, false},
        {"pressed", [](InputState& in) { in.buttonPressed(MouseButton::left); }, true, false},
        {"pressed and released",
         [](InputState& in) {
             in.buttonPressed(MouseButton::left);
             in.buttonReleased(MouseButton::left);
         },
         false, false},
        {"each button on its own",
         [](InputState& in) {
             in.buttonPressed(MouseButton::left);
             in.buttonPressed(MouseButton::right);
             in.buttonReleased(MouseButton::left);
         },
         false, true},
        {"flushing the mouse lets go",
         [](InputState& in) {
             in.buttonPressed(MouseButton::left);
             in.flushMouse();
         },
         false, false},
        {"flushing the keys keeps the buttons",
         [](InputState& in) {
             in.buttonPressed(MouseButton::left);
             in.flushKeys();
         },
         true, false},
        {"a change of focus lets go",
         [](InputState& in) {
             in.buttonPressed(MouseButton::left);
             in.buttonPressed(MouseButton::right);
             in.focusChanged();
         },
         false, false},
    };
    for (const Case& c : cases) {
        InputState input;
        c.events(input);
        EXPECT_EQ(input.mouseDown(MouseButton::left), c.leftHeld) << c.rule;
        EXPECT_EQ(input.mouseDown(MouseButton::right), c.rightHeld) << c.rule;
        EXPECT_FALSE(input.mouseDown(MouseButton::middle)) << c.rule;
    }
}

TEST(InputState, ThePointerStaysWhereItWasLastReported)
{
    InputState input;
    EXPECT_EQ(input.mouseX(), 0);
    EXPECT_EQ(input.mouseY(), 0);
    input.pointerMoved(-40, 650);  // beyond the edges, as while a button is held
    // Flushing and a focus change let go of buttons, but neither may send the pointer back to 0, 0
    // or clamp it to the window.
    input.flushMouse();
    input.focusChanged();
    EXPECT_EQ(input.mouseX(), -40);
    EXPECT_EQ(input.mouseY(), 650);
}

TEST(InputState, WaitsSeePressesThatFlushesAndFocusChangesDoNotUndo)
{
    // The waits of the title and game-over screens end on a press made after they begin,
    // so they watch counts that only grow.
    InputState input;
    input.buttonPressed(MouseButton::middle);
    // The flush lets go of the button but leaves the total at 1; a total that went back would hide
    // the press from a waiting screen.
    input.flushMouse();
    EXPECT_EQ(input.buttonPresses(), 1u);
    input.keyPressed('Q');
    input.keyPressed('Q', true);  // a repeat is no press for a wait either
    input.focusChanged();
    EXPECT_EQ(input.keyPresses(), 1u);
    EXPECT_EQ(input.lastKey(), 'Q');
}

}  // namespace
}  // namespace rimeholt
