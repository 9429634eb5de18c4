// SDL's keys in the game's key codes: the keys the game reads, and every ordinary key of
// a keyboard, which must be able to end the game-over screen.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>

#include "platform/sdl/sdl_key_codes.h"

namespace rimeholt {
namespace {

TEST(KeyCodes, TheGamesKeysAndTheirNeighbours)
{
    struct Case {
        SDL_Scancode key;
        int code;
    };
    for (const Case& c :
         {Case{SDL_SCANCODE_ESCAPE, 27}, Case{SDL_SCANCODE_1, 49}, Case{SDL_SCANCODE_2, 50}, Case{SDL_SCANCODE_0, 48},
          Case{SDL_SCANCODE_9, 57}, Case{SDL_SCANCODE_KP_1, 97}, Case{SDL_SCANCODE_KP_2, 98}, Case{SDL_SCANCODE_A, 65},
          Case{SDL_SCANCODE_Z, 90}, Case{SDL_SCANCODE_SPACE, 32}, Case{SDL_SCANCODE_RETURN, 13},
          Case{SDL_SCANCODE_F1, 112}, Case{SDL_SCANCODE_F12, 123}, Case{SDL_SCANCODE_LSHIFT, 16},
          Case{SDL_SCANCODE_SEMICOLON, 186}}) {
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

TEST(KeyCodes, KeysOfBiggerAndForeignKeyboards)
{
    struct Case {
        SDL_Scancode key;
        int code;
    };
    // The keys Linux reports for the volume keys, the browser and launch keys, the keypad's
    // equals sign and the Japanese and Korean conversion keys, by their Windows codes.
    for (const Case& c :
         {Case{SDL_SCANCODE_MUTE, 173}, Case{SDL_SCANCODE_VOLUMEDOWN, 174}, Case{SDL_SCANCODE_VOLUMEUP, 175},
          Case{SDL_SCANCODE_AUDIOMUTE, 173}, Case{SDL_SCANCODE_KP_EQUALS, 146}, Case{SDL_SCANCODE_AC_BACK, 166},
          Case{SDL_SCANCODE_AC_FORWARD, 167}, Case{SDL_SCANCODE_AC_REFRESH, 168}, Case{SDL_SCANCODE_AC_STOP, 169},
          Case{SDL_SCANCODE_AC_SEARCH, 170}, Case{SDL_SCANCODE_AC_BOOKMARKS, 171}, Case{SDL_SCANCODE_AC_HOME, 172},
          Case{SDL_SCANCODE_MAIL, 180}, Case{SDL_SCANCODE_MEDIASELECT, 181}, Case{SDL_SCANCODE_INTERNATIONAL4, 28},
          Case{SDL_SCANCODE_INTERNATIONAL5, 29}, Case{SDL_SCANCODE_LANG1, 21}, Case{SDL_SCANCODE_LANG2, 25}}) {
        EXPECT_EQ(virtualKeyCode(c.key), c.code) << SDL_GetScancodeName(c.key);
    }
}

TEST(KeyCodes, EveryKeyHasACodeAndKeysWithoutOneOfTheirOwnGive255)
{
    // Any key must end the game-over screen, so no key may go without a code. Windows
    // reports 255 for a key without a virtual-key code of its own.
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        const int code = virtualKeyCode(static_cast<SDL_Scancode>(key));
        EXPECT_GE(code, 1) << key << " " << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
        EXPECT_LE(code, 255) << key << " " << SDL_GetScancodeName(static_cast<SDL_Scancode>(key));
    }
    for (SDL_Scancode key : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_POWER, SDL_SCANCODE_EJECT, SDL_SCANCODE_BRIGHTNESSUP,
                             SDL_SCANCODE_KP_LEFTPAREN, SDL_SCANCODE_APP1}) {
        EXPECT_EQ(virtualKeyCode(key), 255) << SDL_GetScancodeName(key);
    }
    EXPECT_EQ(virtualKeyCode(static_cast<SDL_Scancode>(SDL_NUM_SCANCODES)), 255);
}

}  // namespace
}  // namespace rimeholt
