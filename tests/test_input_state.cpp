// The rules of input that every platform follows: the input state on its own, fed events
// as a platform would, then asked what the game asks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/input_state.h"
#include "platform/platform.h"

namespace rimeholt {
namespace {

using Events = std::function<void(InputState&)>;

// keyHit() gives the presses counted since it was last read and sets that key's count back to
// zero. A key-down counts only when the key was up before and the event is no repeat.
TEST(InputState, KeyHitsCountPressesNotRepeatsAndResetWhenRead)
{
    struct Case {
        const char* rule;
        // Runs on a fresh InputState, so no case sees the keys or counts of another.
        Events events;
        int hitsOfA;
    };
    const std::vector<Case> cases{
        {"nothing pressed", [](InputState&) {}, 0},
        {"one press", [](InputState& in) { in.keyPressed('A'); }, 1},
        {"held with auto-repeat counts once",
         [](InputState& in) {
             in.keyPressed('A');
             for (int i = 0; i < 10; ++i) {
                 in.keyPressed('A', true);
             }
         },
         1},
        {"a second key-down without a release is the same press",
         [](InputState& in) {
             // Neither call has the repeat flag: that the key is still held is enough to leave the
             // second one out.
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
             // The flush takes the first press, the repeat brings nothing back, and the press
             // after the release counts: 1, not 2.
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
             // No release comes between, as can happen when the key is let go while another window
             // has the focus. The change of focus must forget that the key was held, or this
             // second key-down would be taken for the same press and the count would be 0.
             in.keyPressed('A');
             in.focusChanged();
             in.keyPressed('A');
         },
         1},
    };
    for (const Case& c : cases) {
        InputState input;
        c.events(input);
        EXPECT_EQ(input.keyHit('A'), c.hitsOfA) << c.rule;
        EXPECT_EQ(input.keyHit('A'), 0) << c.rule << ": reading resets the count";
    }
}

TEST(InputState, KeyCodesOutsideOneTo255AreRefused)
{
    InputState input;
    // The codes next to both ends of the range and two further out. A refused code must leave no
    // trace: not in its own count, not in the total, and not as the last key, which stays 0 while
    // no key was taken.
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
    // One press for each of the two codes at the ends. Reading keyHit() emptied their own counts
    // but does not lower this total.
    EXPECT_EQ(input.keyPresses(), 2u);
}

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
             // The left button's release must not touch the right one, which is still held at the
             // end.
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
             // The counterpart of the flush of the mouse in the key tests: each flush clears its
             // own device and leaves the other.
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
        // No case presses the middle button, so this catches a press that lands on the wrong
        // button.
        EXPECT_FALSE(input.mouseDown(MouseButton::middle)) << c.rule;
    }
}

TEST(InputState, ThePointerStaysWhereItWasLastReported)
{
    InputState input;
    EXPECT_EQ(input.mouseX(), 0);
    EXPECT_EQ(input.mouseY(), 0);
    // The mouse's report is kept as it is, without being pulled into the area; that is done by a
    // step, as the steering cases below show.
    input.pointerMoved(-40, 650);  // beyond the edges, as while a button is held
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
    // The flush lets go of the button, yet the total stays at 1. A wait that compares it with the
    // total at its start therefore still sees a press that was flushed meanwhile.
    input.buttonPressed(MouseButton::middle);
    input.flushMouse();
    EXPECT_EQ(input.buttonPresses(), 1u);
    input.keyPressed('Q');
    input.keyPressed('Q', true);  // a repeat is no press for a wait either
    input.focusChanged();
    EXPECT_EQ(input.keyPresses(), 1u);
    // The change of focus drops the hit that keyHit() would give, but not the last key.
    EXPECT_EQ(input.lastKey(), 'Q');
}

// A player who steers: the pointer starts at (400, 300), then `events` come, with steps
// taken one frame apart (17 ms) by the platform's `step` wherever the events call it.
struct Steering {
    InputState input;
    // Goes on from one call of frames() to the next, so a case can mix held, idle and held again
    // and its frames stay 17 ms apart.
    std::int64_t clock = 0;

    explicit Steering(bool withKeys = true)
    {
        // Concerns Space and the arrow keys only; the pad steers either way.
        input.steerWithKeys(withKeys);
        input.pointerMoved(400, 300);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock += 17;
            input.step(clock);
        }
    }
    // The key goes down before the first frame and up after the last, so exactly `count` steps see
    // it held. The release adds no further step, because the press has been stepped by then.
    void hold(int code, int count)
    {
        input.keyPressed(code);
        frames(count);
        input.keyReleased(code);
    }
};

TEST(InputState, ArrowsMoveThePointerAStepAFrameFasterTheLongerTheyAreHeldInsideTheArea)
{
    using Play = std::function<void(Steering&)>;
    struct Case {
        const char* rule;
        bool withKeys;
        Play play;
        int x;
        int y;
    };
    // A held arrow's step is 2 pixels for the first 4 frames, 3 for the next 4 and so on up to 12.
    // Ten frames to the right give 8 + 12 + 8 = 28, so x is 428. Sixty frames down would give 260
    // in the first 40 and 240 in the other 20, ending at 800, so the edge stops it at 599.
    const std::vector<Case> cases{
        {"without keyboard play the arrows are keys only", false, [](Steering& s) { s.hold(key::right, 10); }, 400,
         300},
        {"held: 2 pixels a frame, a pixel more every 4 frames", true, [](Steering& s) { s.hold(key::right, 10); },
         400 + 2 * 4 + 3 * 4 + 4 * 2, 300},
        {"held long: no more than 12 pixels a frame", true, [](Steering& s) { s.hold(key::down, 60); }, 400, 599},
        {"the fastest step reached after 40 frames", true,
         [](Steering& s) {
             // Starts at the corner to have room: the ten speeds from 2 to 11 add up to 65, times
             // 4 frames is 260, and the 41st frame adds the first step of 12, which makes 272.
             s.input.pointerMoved(0, 0);
             s.hold(key::right, 41);
         },
         4 * (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) + 12, 0},
        {"each way on its own", true, [](Steering& s) { s.hold(key::left, 1); }, 398, 300},
        {"up", true, [](Steering& s) { s.hold(key::up, 2); }, 400, 296},
        {"two arrows at once go aslant", true,
         [](Steering& s) {
             // Each axis takes its full step: 3 frames of 2 pixels are 6 both ways, with nothing
             // taken off for going aslant.
             s.input.keyPressed(key::up);
             s.input.keyPressed(key::left);
             s.frames(3);
         },
         394, 294},
        {"opposite arrows cancel", true,
         [](Steering& s) {
             s.input.keyPressed(key::left);
             s.input.keyPressed(key::right);
             s.frames(5);
         },
         400, 300},
        {"a tap between two frames moves one step", true,
         [](Steering& s) {
             // Both events come before any step, so the key is already up when the first one
             // looks. The press must be remembered until then, or a quick tap would be lost; it is
             // used up once, and the other two frames add nothing.
             s.input.keyPressed(key::right);
             s.input.keyReleased(key::right);
             s.frames(3);
         },
         402, 300},
        {"a tap with Shift is fine though Shift is let go before the step", true,
         [](Steering& s) {
             // Shift's effect on a tap is settled when the arrow is pressed, not when the step is
             // taken. The first tap is worth 1 pixel, the second, made after Shift was let go, 2,
             // and the one step takes both: 400 - 3 = 397.
             s.input.keyPressed(key::shift);
             s.input.keyPressed(key::left);
             s.input.keyReleased(key::left);
             s.input.keyReleased(key::shift);
             s.input.keyPressed(key::left);
             s.input.keyReleased(key::left);
             s.frames(1);
         },
         400 - 1 - 2, 300},
        {"auto-repeat is no tap", true,
         [](Steering& s) {
             // The first frame uses up the press and moves 2 pixels. Were the repeat taken for a
             // new tap, the release after it would leave one waiting, and the next frame would
             // move on to 404.
             s.input.keyPressed(key::right);
             s.frames(1);
             s.input.keyPressed(key::right, true);
             s.input.keyReleased(key::right);
             s.frames(2);
         },
         402, 300},
        {"Shift: one pixel a step, however long held", true,
         [](Steering& s) {
             // Shift is never let go here, so all 30 frames move one pixel and x ends at 370;
             // without it the step would have grown.
             s.input.keyPressed(key::shift);
             s.hold(key::left, 30);
         },
         370, 300},
        {"let go, the speed starts again from the first step", true,
         [](Steering& s) {
             // Eight frames give 4 * 2 + 4 * 3 = 20, the idle one nothing, and the last 2 again
             // instead of the 4 that a ninth frame in a row would bring: 422.
             s.hold(key::right, 8);
             s.frames(1);
             s.hold(key::right, 1);
         },
         400 + 20 + 2, 300},
        {"every flip is a frame's step, however soon after the last", true,
         [](Steering& s) {
             // step() does not look at the time gone by: the calls 1 ms and 39 ms after the last
             // both move the same 2 pixels, so three calls make 6.
             s.input.keyPressed(key::right);
             s.input.step(100);
             s.input.step(101);
             s.input.step(140);
         },
         406, 300},
        {"a wait's steps come a frame's time apart", true,
         [](Steering& s) {
             // stepIfDue() can be called as often as a wait wakes and moves only when a frame's
             // time has passed since the last step. It steps at 100; 105 and 115 are too early;
             // 116 is 16 ms on and steps; 120 and 131 are at most 15 ms after that. Two steps of 2
             // pixels make 404.
             s.input.keyPressed(key::right);
             for (const int at : {100, 105, 115, 116, 120, 131}) {
                 s.input.stepIfDue(at);
             }
         },
         404, 300},
        {"a wait's first step comes at once, and one after a flip's a frame later", true,
         [](Steering& s) {
             // With no step before it, the call at 100 is due at once. The flip at 110 steps
             // whatever the time and starts the interval anew, so 120 is too early and 126, 16 ms
             // after the flip, steps again: three steps, 406.
             s.input.keyPressed(key::right);
             s.input.stepIfDue(100);
             s.input.step(110);
             s.input.stepIfDue(120);
             s.input.stepIfDue(126);
         },
         406, 300},
        {"the right and bottom edges hold it inside the area", true,
         [](Steering& s) {
             // The area is 800 by 600, so the last pixel is (799, 599). From x 795 the steps go to
             // 797 and 799 and then stop; y is at its edge after the first one.
             s.input.pointerMoved(795, 597);
             s.input.keyPressed(key::right);
             s.input.keyPressed(key::down);
             s.frames(10);
         },
         799, 599},
        {"the left and top edges too", true,
         [](Steering& s) {
             s.input.pointerMoved(3, 1);
             s.input.keyPressed(key::left);
             s.input.keyPressed(key::up);
             s.frames(10);
         },
         0, 0},
        {"a pointer dragged beyond the edge comes back inside at the first step", true,
         [](Steering& s) {
             // The step pulls in both axes, not only the one the arrow moves: x goes from -40 to
             // -38 and so to 0, and y from 650 to 599 though no key moves it.
             s.input.pointerMoved(-40, 650);
             s.hold(key::right, 1);
         },
         0, 599},
        {"the mouse moves it from wherever it was steered", true,
         [](Steering& s) {
             // The arrows have brought x to 411 when the mouse reports (10, 20). The report
             // replaces that position outright, and the idle frames after it must not bring the
             // old one back.
             s.hold(key::right, 5);
             s.input.pointerMoved(10, 20);
             s.frames(5);
         },
         10, 20},
        {"flushing the keys lets go of a held arrow", true,
         [](Steering& s) {
             // The key is not released before the flush, so x would go on growing in the five
             // later frames if the flush left it held.
             s.input.keyPressed(key::right);
             s.frames(1);
             s.input.flushKeys();
             s.frames(5);
         },
         402, 300},
        {"a tap before a flush of the keys is gone too", true,
         [](Steering& s) {
             // The flush comes before any step, so the tap still waiting must be dropped with the
             // held keys, or the next frame would move 2 pixels.
             s.input.keyPressed(key::right);
             s.input.keyReleased(key::right);
             s.input.flushKeys();
             s.frames(2);
         },
         400, 300},
        {"a change of focus lets go", true,
         [](Steering& s) {
             s.input.keyPressed(key::down);
             s.frames(1);
             s.input.focusChanged();
             s.frames(5);
         },
         400, 302},
        {"flushing the mouse keeps the arrows", true,
         [](Steering& s) {
             // Unlike a change of focus, the flush of the mouse leaves the key held, and the
             // second frame adds another 2 pixels.
             s.input.keyPressed(key::down);
             s.frames(1);
             s.input.flushMouse();
             s.frames(1);
         },
         400, 304},
        {"the pad's arrows steer without keyboard play", false,
         [](Steering& s) {
             // The pad's arrows gain speed as the keys do: four frames of 2 and one of 3 make 11,
             // so x is 389.
             s.input.padPressed(pad::left);
             s.frames(5);
         },
         400 - 11, 300},
    };
    for (const Case& c : cases) {
        Steering steering(c.withKeys);
        c.play(steering);
        EXPECT_EQ(steering.input.mouseX(), c.x) << c.rule;
        EXPECT_EQ(steering.input.mouseY(), c.y) << c.rule;
    }
}

TEST(InputState, TheStickMovesThePointerFasterTheFurtherItIsTilted)
{
    struct Case {
        const char* rule;
        int stickX;
        int stickY;
        int frames;
        int x;
        int y;
    };
    // The speed grows with the square of the tilt beyond the dead zone, up to 12 pixels a frame.
    // Parts of a pixel are carried from frame to frame: the half tilt gets just under 8 * 3 = 24
    // and shows 23, and the slight tilt, which would otherwise round to nothing each frame, adds
    // up to 4 pixels in 60 frames. The far negative end goes one further than the positive but is
    // no faster: 10 * 12 = 120 up, to 180.
    const std::vector<Case> cases{
        {"at rest", 0, 0, 10, 400, 300},
        {"within the dead zone", InputState::deadZone, -InputState::deadZone, 10, 400, 300},
        {"full tilt: 12 pixels a frame", pad::stickReach, 0, 10, 520, 300},
        {"the far end of the other way", 0, -32768, 10, 400, 180},
        // Half way from the dead zone to the end: a quarter of the speed, 3 pixels a frame
        // less the rounding of 256ths.
        {"half tilted", InputState::deadZone + (pad::stickReach - InputState::deadZone) / 2, 0, 8, 423, 300},
        // Just past the dead zone: a twelfth of a pixel a frame, 4 pixels in a second.
        {"slightly tilted", 0, InputState::deadZone + 2000, 60, 400, 304},
    };
    for (const Case& c : cases) {
        Steering steering;
        steering.input.padStick(c.stickX, c.stickY);
        steering.frames(c.frames);
        EXPECT_EQ(steering.input.mouseX(), c.x) << c.rule;
        EXPECT_EQ(steering.input.mouseY(), c.y) << c.rule;
    }
}

TEST(InputState, AStickLetGoOfOrFlushedStopsThePointer)
{
    Steering steering;
    steering.input.padStick(pad::stickReach, 0);
    steering.frames(1);
    EXPECT_TRUE(steering.input.steering());
    // A stick let go seldom reports exactly zero. This small rest lies in the dead zone, so it
    // must count as let go: x stays at the 412 of the first frame.
    steering.input.padStick(100, 0);
    steering.frames(3);
    EXPECT_EQ(steering.input.mouseX(), 412);
    EXPECT_FALSE(steering.input.steering());

    // No frame comes between the tilt and the change of focus, so any move of y could only come
    // from a tilt that was kept.
    steering.input.padStick(0, pad::stickReach);
    steering.input.focusChanged();
    steering.frames(3);
    EXPECT_EQ(steering.input.mouseY(), 300) << "a change of focus lets go of the stick";
}

// steering() tells whether there is a move still to be made, now or by something held;
// pointerSteered() tells whether the last move came from steering and not from the mouse. After
// the tap's one step the first is false and the second true.
TEST(InputState, SteeringSaysWhenTheWaitsMustWakeAndWhoMovedThePointerLast)
{
    Steering steering;
    EXPECT_FALSE(steering.input.steering());
    EXPECT_FALSE(steering.input.pointerSteered());
    steering.input.keyPressed(key::up);
    steering.input.keyReleased(key::up);
    EXPECT_TRUE(steering.input.steering()) << "a tap not yet stepped";
    steering.frames(1);
    EXPECT_FALSE(steering.input.steering());
    EXPECT_TRUE(steering.input.pointerSteered());
    steering.input.pointerMoved(5, 5);
    EXPECT_FALSE(steering.input.pointerSteered()) << "the mouse moved it since";

    Steering withoutKeys(false);
    withoutKeys.input.keyPressed(key::up);
    EXPECT_FALSE(withoutKeys.input.steering());
}

// The left button can be held by the mouse, by Space and by the pad's A, each for itself, and
// counts as down while at least one of them holds it. Each new hold adds one to buttonPresses().
TEST(InputState, SpaceAndThePadsAAreTheLeftButtonHeldWhileHeld)
{
    struct Case {
        const char* rule;
        bool withKeys;
        Events events;
        bool leftHeld;
        std::uint64_t buttonPresses;
    };
    const std::vector<Case> cases{
        {"Space without keyboard play is a key only", false, [](InputState& in) { in.keyPressed(key::space); }, false,
         0},
        {"Space held", true, [](InputState& in) { in.keyPressed(key::space); }, true, 1},
        {"Space held with auto-repeat is one press", true,
         [](InputState& in) {
             // The repeats must not add presses, or a wait watching the total would end on a Space
             // that was held since before it began.
             in.keyPressed(key::space);
             in.keyPressed(key::space, true);
             in.keyPressed(key::space, true);
         },
         true, 1},
        {"Space released", true,
         [](InputState& in) {
             in.keyPressed(key::space);
             in.keyReleased(key::space);
         },
         false, 1},
        {"A held, without keyboard play too", false, [](InputState& in) { in.padPressed(pad::a); }, true, 1},
        {"A released", false,
         [](InputState& in) {
             in.padPressed(pad::a);
             in.padReleased(pad::a);
         },
         false, 1},
        {"held by the mouse and Space, let go by Space: the mouse still holds it", true,
         [](InputState& in) {
             // Two holders make two presses. Space's release ends only its own hold, so the
             // mouse's keeps the button down.
             in.buttonPressed(MouseButton::left);
             in.keyPressed(key::space);
             in.keyReleased(key::space);
         },
         true, 2},
        {"held by Space and A, let go by the mouse: still held", true,
         [](InputState& in) {
             // The mouse never pressed here, so its release takes nothing from the others; A then
             // lets go of its own hold, and Space is the one left.
             in.keyPressed(key::space);
             in.padPressed(pad::a);
             in.buttonReleased(MouseButton::left);
             in.padReleased(pad::a);
         },
         true, 2},
        {"flushing the mouse lets go of Space's button", true,
         [](InputState& in) {
             in.keyPressed(key::space);
             in.flushMouse();
         },
         false, 1},
        {"Space held through a flush of the mouse holds it again only when pressed anew", true,
         [](InputState& in) {
             // The flush of the mouse ends the button's hold but leaves Space held as a key.
             // Neither the repeat nor the plain key-down is then a new press without a release
             // before it, so the button stays up and the total stays at 1.
             in.keyPressed(key::space);
             in.flushMouse();
             in.keyPressed(key::space, true);
             in.keyPressed(key::space);
         },
         false, 1},
        {"a change of focus lets go of A", false,
         [](InputState& in) {
             in.padPressed(pad::a);
             in.focusChanged();
         },
         false, 1},
        {"the pad's other buttons are no mouse button", false,
         [](InputState& in) {
             for (const int button : {pad::b, pad::x, pad::y, pad::menu, pad::view, pad::leftShoulder}) {
                 in.padPressed(button);
             }
         },
         false, 0},
    };
    for (const Case& c : cases) {
        InputState input;
        // Set before the events come, since Space is the left button only with keyboard play on.
        input.steerWithKeys(c.withKeys);
        c.events(input);
        EXPECT_EQ(input.mouseDown(MouseButton::left), c.leftHeld) << c.rule;
        EXPECT_EQ(input.buttonPresses(), c.buttonPresses) << c.rule;
        EXPECT_FALSE(input.mouseDown(MouseButton::right)) << c.rule;
    }
}

TEST(InputState, ThePadsXBAndViewAreTheGamesKeysAndEveryButtonIsAKeyForTheWaits)
{
    struct Case {
        int button;
        // The key that the pad's button presses along with its own code.
        int gameKey;  // 0: none
    };
    const std::vector<Case> cases{
        {pad::x, key::digit1}, {pad::b, key::digit2}, {pad::view, key::escape}, {pad::a, 0}, {pad::y, 0},
        {pad::menu, 0},        {pad::up, 0},          {pad::rightTrigger, 0},
    };
    for (const Case& c : cases) {
        InputState input;
        input.padPressed(c.button);
        input.padPressed(c.button);  // still held: no second press
        // At least one, not exactly one, as a button with a game key may add to the total for both
        // codes.
        EXPECT_GE(input.keyPresses(), 1u) << c.button;
        EXPECT_EQ(input.keyHit(c.button), 1) << c.button << ": a key of its own";
        // Goes through all three game keys for each button, so a button that presses the wrong
        // one, or one where it should press none, fails too.
        for (const int gameKey : {key::digit1, key::digit2, key::escape}) {
            EXPECT_EQ(input.keyHit(gameKey), gameKey == c.gameKey ? 1 : 0) << c.button << " as key " << gameKey;
        }
        // The reads above have set the counts back to zero, so what follows shows the second press
        // alone. The release must let go of the button and of its game key both; if either stayed
        // held, its next press would not count.
        input.padReleased(c.button);
        input.padPressed(c.button);
        EXPECT_EQ(input.keyHit(c.button), 1) << c.button << ": pressed again after its release";
        if (c.gameKey != 0) {
            EXPECT_EQ(input.keyHit(c.gameKey), 1) << c.button << ": its game key pressed again";
        }
    }
}

}  // namespace
}  // namespace rimeholt
