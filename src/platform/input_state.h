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
// The pacing rule works the same way (pacer.h).
#pragma once

#include <array>
#include <cstdint>

namespace rimeholt {

enum class MouseButton { left, right, middle };

class InputState {
public:
    static constexpr int firstKeyCode = 1;
    static constexpr int lastKeyCode = 255;

    // --- Events, as the platform gets them ---
    void keyPressed(int code, bool repeat = false);
    void keyReleased(int code);
    void buttonPressed(MouseButton button);
    void buttonReleased(MouseButton button);
    void pointerMoved(int x, int y);
    void focusChanged();

    // --- The game's questions ---
    int keyHit(int code);
    bool mouseDown(MouseButton button) const { return buttonHeld_[index(button)]; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    void flushMouse();
    void flushKeys();

    // --- For the waits: presses so far, which only ever grow, and the last key pressed ---
    std::uint64_t buttonPresses() const { return buttonPresses_; }
    std::uint64_t keyPresses() const { return keyPresses_; }
    int lastKey() const { return lastKey_; }

private:
    static bool isKeyCode(int code) { return code >= firstKeyCode && code <= lastKeyCode; }
    static std::size_t index(MouseButton button) { return static_cast<std::size_t>(button); }

    std::array<int, lastKeyCode + 1> keyHits_{};
    std::array<bool, lastKeyCode + 1> keyHeld_{};
    std::array<bool, 3> buttonHeld_{};
    std::uint64_t buttonPresses_ = 0;
    std::uint64_t keyPresses_ = 0;
    int lastKey_ = 0;
    int mouseX_ = 0;
    int mouseY_ = 0;
};

}  // namespace rimeholt
