// The keys the desktop keeps for itself: Alt+Enter and F11 switch full screen, in every
// screen of the game, and never reach it. A pure rule on the game's key codes, fed the
// window's key events before the input state gets them.
//
// An Alt press is held back until it is known not to start Alt+Enter: it reaches the game
// with the next key, or when Alt is let go. Otherwise the game-over screen, which ends at
// any key, would end at the Alt of Alt+Enter. Alt's own auto-repeat waits with it, and the
// press, repeats and release of a key that switched full screen are all kept.
#pragma once

#include <array>
#include <span>

namespace rimeholt {

struct KeyEvent {
    int code;  // the game's key code
    bool down;
    bool repeat;  // a key-down made by auto-repeat
    bool operator==(const KeyEvent&) const = default;
};

class FullScreenKeys {
public:
    static constexpr int alt = 18;
    static constexpr int enter = 13;
    static constexpr int f11 = 122;

    struct Result {
        std::array<KeyEvent, 2> events{};
        int count = 0;
        bool switchFullScreen = false;

        // What the game gets now, in order.
        std::span<const KeyEvent> passed() const { return std::span(events).first(static_cast<std::size_t>(count)); }
        void pass(KeyEvent event) { events[static_cast<std::size_t>(count++)] = event; }
    };

    // One key event; `altHeld` says whether the window counts an Alt key as down with it
    // (SDL's modifiers), which may be so without an Alt press seen here, as when Alt was
    // pressed before the window had the focus.
    Result key(KeyEvent event, bool altHeld);

    // The focus went: whatever was held back is forgotten with the rest of the input.
    void forget();

private:
    static constexpr int codes = 256;
    bool isCode(int code) const { return code >= 0 && code < codes; }

    bool altWaiting_ = false;         // an Alt press not passed on yet
    bool altUsed_ = false;            // the held Alt made Alt+Enter: its release is not passed on either
    std::array<bool, codes> kept_{};  // keys whose press switched full screen
};

}  // namespace rimeholt
