// The player's keys, mouse buttons and pointer, and the rules by which the game reads
// them. Every platform feeds it the events it gets and answers the game's questions
// from it, so the rules are the same wherever the game runs:
// - a key press counts once, however long the key is held; auto-repeat is no press;
// - asking for a key's hits reads its count and resets it to 0;
// - a button is held from its press to its release;
// - the pointer stays where it was last reported, (0, 0) before the first report;
// - a flush discards the presses and held states of the mouse, or of the keys;
// - losing or gaining the focus discards every press and held state, keys and buttons;
// - key codes outside 1 to 255 are refused.
//
// The pointer can also be steered, for a player without a mouse:
// - with keyboard play on, the arrows move it and Space is the left button, held while
//   held, on every screen (so Space leaves the title, as a click does); Shift makes the
//   arrows' steps single pixels;
// - a gamepad's left stick and its pad's arrows move it; A is the left button, X and B are
//   the keys 1 and 2 (a carrot and a piece of coal), View (Back) is Escape; every button
//   is also a key of its own, so any of them ends the game-over screen's wait;
// - the pointer moves in steps taken by the platform, one at each of the game's frames
//   (step) and one a frame's time apart while the game waits (stepIfDue); a held arrow
//   speeds up the longer it is held, and an arrow tapped between two steps still moves
//   one step (two taps, two); the steered pointer stays inside the drawing area;
// - flushing the keys or a change of focus lets go of the arrows and the stick.
// The game reads only the pointer and the button, so it cannot tell a steered pointer from
// the mouse. The pacing rule works the same way (pacer.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace rimeholt {

enum class MouseButton { left, right, middle };

// The keys that steer, in the game's key code set (the Windows virtual-key codes).
namespace key {
inline constexpr int shift = 16;  // either Shift
inline constexpr int space = 32;
inline constexpr int left = 37;
inline constexpr int up = 38;
inline constexpr int right = 39;
inline constexpr int down = 40;
}  // namespace key

// A gamepad's buttons by their Windows virtual-key codes, laid out as on an Xbox pad
// (A below, B right, X left, Y above).
namespace pad {
inline constexpr int a = 0xC3;
inline constexpr int b = 0xC4;
inline constexpr int x = 0xC5;
inline constexpr int y = 0xC6;
inline constexpr int rightShoulder = 0xC7;
inline constexpr int leftShoulder = 0xC8;
inline constexpr int leftTrigger = 0xC9;
inline constexpr int rightTrigger = 0xCA;
inline constexpr int up = 0xCB;
inline constexpr int down = 0xCC;
inline constexpr int left = 0xCD;
inline constexpr int right = 0xCE;
inline constexpr int menu = 0xCF;  // Start
inline constexpr int view = 0xD0;  // Back
inline constexpr int leftStickButton = 0xD1;
inline constexpr int rightStickButton = 0xD2;
// A stick's axis runs from -stickReach to stickReach (SDL's range; the browser's -1 to 1 is
// scaled to it).
inline constexpr int stickReach = 32767;
}  // namespace pad

class InputState {
public:
    static constexpr int firstKeyCode = 1;
    static constexpr int lastKeyCode = 255;

    // Steps of a held arrow or pad arrow: the first moves firstStep pixels, each
    // stepsToSpeedUp steps add a pixel, up to fastestStep (about 1.4 s across the area).
    static constexpr int firstStep = 2;
    static constexpr int stepsToSpeedUp = 4;
    static constexpr int fastestStep = 12;
    // The stick: nothing within deadZone of the middle; beyond it the speed grows with the
    // square of the tilt, to fastestStep at full tilt, so that a small tilt aims finely.
    static constexpr int deadZone = 8000;
    // While the game waits, a step comes this many milliseconds after the last, a frame's
    // time; a platform's wait wakes as often while steering() holds.
    static constexpr int stepPeriod = 16;

    // --- Events, as the platform gets them ---
    void keyPressed(int code, bool repeat = false);
    void keyReleased(int code);
    void buttonPressed(MouseButton button);
    void buttonReleased(MouseButton button);
    void pointerMoved(int x, int y);
    void focusChanged();
    // A gamepad's button (pad::a ...), and where its left stick is.
    void padPressed(int button);
    void padReleased(int button);
    void padStick(int x, int y);

    // Keyboard play, which the player turns on: off, the arrows and Space are keys only.
    void steerWithKeys(bool on) { steerWithKeys_ = on; }
    bool steersWithKeys() const { return steerWithKeys_; }

    // --- The steering's step, with the platform's millisecond clock ---
    // Called by the platform at every flip: moves the pointer one step if it is steered. A
    // flip is a frame of the game, so every frame moves it alike, late frames too.
    void step(std::int64_t milliseconds);
    // Called by the platform's waits, which flip nothing: a step, if stepPeriod ms have
    // passed since the last.
    void stepIfDue(std::int64_t milliseconds);
    // Whether a step would move the pointer now: an arrow or the stick is held, or an arrow
    // was tapped since the last step.
    bool steering() const;
    // Whether the pointer was last moved by steering rather than by the mouse: the platform
    // then shows it, since no cursor of the system is there.
    bool pointerSteered() const { return pointerSteered_; }

    // --- The game's questions ---
    int keyHit(int code);
    bool mouseDown(MouseButton button) const { return buttonHeld_[index(button)] != 0; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    void flushMouse();
    void flushKeys();

    // --- For the waits: presses so far, which only ever grow, and the last key pressed ---
    std::uint64_t buttonPresses() const { return buttonPresses_; }
    std::uint64_t keyPresses() const { return keyPresses_; }
    int lastKey() const { return lastKey_; }

private:
    // Who holds the left button: the mouse, Space, or the pad's A. It is held while any does.
    enum Holder : std::uint8_t { byMouse = 1, byKeys = 2, byPad = 4 };
    // The four ways the pointer goes, each from an arrow key or a pad arrow.
    enum Way : std::uint8_t { toLeft, toRight, toUp, toDown };

    static bool isKeyCode(int code) { return code >= firstKeyCode && code <= lastKeyCode; }
    static std::size_t index(MouseButton button) { return static_cast<std::size_t>(button); }
    void hold(MouseButton button, Holder holder);
    void letGo(MouseButton button, Holder holder);
    // The way an arrow key or a pad arrow steers, if this code is one that steers now.
    std::optional<Way> wayOf(int code) const;
    bool wayHeld(Way way) const;
    // Whether the arrows' steps are single pixels now: Shift held in keyboard play.
    bool fine() const { return steerWithKeys_ && keyHeld_[key::shift]; }
    // Moves the steered pointer by (dx, dy), kept inside the drawing area.
    void steerBy(int dx, int dy);
    // Pixels (in 256ths) the stick moves the pointer this step along one axis.
    static int stickSpeed(int axis);
    void letGoOfSteering();

    std::array<int, lastKeyCode + 1> keyHits_{};
    std::array<bool, lastKeyCode + 1> keyHeld_{};
    std::array<std::uint8_t, 3> buttonHeld_{};
    std::uint64_t buttonPresses_ = 0;
    std::uint64_t keyPresses_ = 0;
    int lastKey_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;

    bool steerWithKeys_ = false;
    bool pointerSteered_ = false;
    // Presses of each way's arrows since the last step, without Shift and with it.
    std::array<int, 4> presses_{};
    std::array<int, 4> finePresses_{};
    int stepsHeld_ = 0;  // steps in a row that an arrow was held
    std::optional<std::int64_t> lastStep_;
    int stickX_ = 0;
    int stickY_ = 0;
    // The stick's moves below a pixel, in 256ths, kept for the next steps.
    int stickRestX_ = 0;
    int stickRestY_ = 0;
};

}  // namespace rimeholt
