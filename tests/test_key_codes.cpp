// SDL's keys in the game's key codes: the keys the game reads, and every ordinary key of
// a keyboard, which must be able to end the game-over screen.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "platform/key_codes.h"

namespace rimeholt {
namespace {

TEST(KeyCodes, TheGamesKeysAndTheirNeighbours)
{
    struct Case {
        SDL_Scancode key;
        int code;
    };
    for (const Case& c : {Case{SDL_SCANCODE_ESCAPE, 27}, Case{SDL_SCANCODE_1, 49}, Case{SDL_SCANCODE_2, 50},
                          Case{SDL_SCANCODE_0, 48}, Case{SDL_SCANCODE_9, 57}, Case{SDL_SCANCODE_KP_1, 97},
                          Case{SDL_SCANCODE_KP_2, 98}, Case{SDL_SCANCODE_A, 65}, Case{SDL_SCANCODE_Z, 90},
                          Case{SDL_SCANCODE_SPACE, 32}, Case{SDL_SCANCODE_RETURN, 13},
                          Case{SDL_SCANCODE_F1, 112}, Case{SDL_SCANCODE_F12, 123},
                          Case{SDL_SCANCODE_LSHIFT, 16}, Case{SDL_SCANCODE_SEMICOLON, 186}}) {
        EXPECT_EQ(virtualKeyCode(c.key), c.code) << SDL_GetScancodeName(c.key);
    }
}

TEST(KeyCodes, EveryOrdinaryKeyHasACodeFrom1To255)
{
    // The keys of a full-size keyboard: letters to the keypad's period, the Windows
    // (menu) key, and the eight modifiers.
    auto check = [](int key) {
        const int code = virtualKeyCode(static_cast<SDL_Scancode>(key));
        EXPECT_GE(code, 1) << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
        EXPECT_LE(code, 255) << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    };
    for (int key = SDL_SCANCODE_A; key <= SDL_SCANCODE_KP_PERIOD; ++key) {
        check(key);
    }
    check(SDL_SCANCODE_NONUSBACKSLASH);
    check(SDL_SCANCODE_APPLICATION);
    for (int key = SDL_SCANCODE_LCTRL; key <= SDL_SCANCODE_RGUI; ++key) {
        check(key);
    }
}

TEST(KeyCodes, KeysWithoutACodeAndOutOfRangeValuesGiveZero)
{
    EXPECT_EQ(virtualKeyCode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(virtualKeyCode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 0);
}

}  // namespace
}  // namespace rimeholt
