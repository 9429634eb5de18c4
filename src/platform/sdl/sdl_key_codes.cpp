#include "platform/sdl/sdl_key_codes.h"

#include <array>
#include <utility>

namespace rimeholt {

namespace {

// Every ordinary key of a keyboard. Keys are taken by their place on the keyboard, so the
// 1 and 2 of the top row are 49 and 50 whatever the layout; the keypad's digits are
// other keys (96 to 105).
constexpr std::pair<SDL_Scancode, int> keyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8},    {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, 13},      {SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_LSHIFT, 16},      {SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, 17},       {SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, 18},        {SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_PAUSE, 19},       {SDL_SCANCODE_CAPSLOCK, 20},
    {SDL_SCANCODE_ESCAPE, 27},      {SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_PAGEUP, 33},      {SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_END, 35},         {SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_LEFT, 37},        {SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_RIGHT, 39},       {SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_PRINTSCREEN, 44}, {SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, 46},      {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_1, 49},           {SDL_SCANCODE_2, 50},
    {SDL_SCANCODE_3, 51},           {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},           {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},           {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},           {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},        {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_SLEEP, 95},       {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},        {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},        {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},       {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},       {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},       {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},    {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},  {SDL_SCANCODE_KP_DECIMAL, 110},
    {SDL_SCANCODE_KP_DIVIDE, 111},  {SDL_SCANCODE_F1, 112},
    {SDL_SCANCODE_F2, 113},         {SDL_SCANCODE_F3, 114},
    {SDL_SCANCODE_F4, 115},         {SDL_SCANCODE_F5, 116},
    {SDL_SCANCODE_F6, 117},         {SDL_SCANCODE_F7, 118},
    {SDL_SCANCODE_F8, 119},         {SDL_SCANCODE_F9, 120},
    {SDL_SCANCODE_F10, 121},        {SDL_SCANCODE_F11, 122},
    {SDL_SCANCODE_F12, 123},        {SDL_SCANCODE_F13, 124},
    {SDL_SCANCODE_F14, 125},        {SDL_SCANCODE_F15, 126},
    {SDL_SCANCODE_F16, 127},        {SDL_SCANCODE_F17, 128},
    {SDL_SCANCODE_F18, 129},        {SDL_SCANCODE_F19, 130},
    {SDL_SCANCODE_F20, 131},        {SDL_SCANCODE_F21, 132},
    {SDL_SCANCODE_F22, 133},        {SDL_SCANCODE_F23, 134},
    {SDL_SCANCODE_F24, 135},        {SDL_SCANCODE_NUMLOCKCLEAR, 144},
    {SDL_SCANCODE_SCROLLLOCK, 145}, {SDL_SCANCODE_AUDIOMUTE, 173},
    {SDL_SCANCODE_VOLUMEDOWN, 174}, {SDL_SCANCODE_VOLUMEUP, 175},
    {SDL_SCANCODE_AUDIONEXT, 176},  {SDL_SCANCODE_AUDIOPREV, 177},
    {SDL_SCANCODE_AUDIOSTOP, 178},  {SDL_SCANCODE_AUDIOPLAY, 179},
    {SDL_SCANCODE_SEMICOLON, 186},  {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},      {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},     {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},      {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},  {SDL_SCANCODE_RIGHTBRACKET, 221},
    {SDL_SCANCODE_APOSTROPHE, 222}, {SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_NONUSHASH, 220},
};

// Keys of bigger and foreign keyboards. Linux reports the volume keys of the keyboard's own
// page (MUTE, VOLUMEUP, VOLUMEDOWN), other systems those of the consumer page (AUDIOMUTE).
constexpr std::pair<SDL_Scancode, int> moreKeys[] = {
    {SDL_SCANCODE_CANCEL, 3},      {SDL_SCANCODE_CLEAR, 12},          {SDL_SCANCODE_LANG1, 21},
    {SDL_SCANCODE_LANG2, 25},      {SDL_SCANCODE_INTERNATIONAL4, 28}, {SDL_SCANCODE_INTERNATIONAL5, 29},
    {SDL_SCANCODE_SELECT, 41},     {SDL_SCANCODE_EXECUTE, 43},        {SDL_SCANCODE_HELP, 47},
    {SDL_SCANCODE_SEPARATOR, 108}, {SDL_SCANCODE_KP_EQUALS, 146},     {SDL_SCANCODE_KP_EQUALSAS400, 146},
    {SDL_SCANCODE_AC_BACK, 166},   {SDL_SCANCODE_AC_FORWARD, 167},    {SDL_SCANCODE_AC_REFRESH, 168},
    {SDL_SCANCODE_AC_STOP, 169},   {SDL_SCANCODE_AC_SEARCH, 170},     {SDL_SCANCODE_AC_BOOKMARKS, 171},
    {SDL_SCANCODE_AC_HOME, 172},   {SDL_SCANCODE_MUTE, 173},          {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 175},  {SDL_SCANCODE_MAIL, 180},          {SDL_SCANCODE_MEDIASELECT, 181},
    {SDL_SCANCODE_COMPUTER, 182},  {SDL_SCANCODE_CALCULATOR, 183},    {SDL_SCANCODE_INTERNATIONAL1, 193},
    {SDL_SCANCODE_KP_COMMA, 194},  {SDL_SCANCODE_CRSEL, 247},         {SDL_SCANCODE_EXSEL, 248},
};

// What Windows reports for a key without a code of its own (power, brightness, eject, most
// of the keypad's extra keys, keys SDL cannot name). Every key ends the game-over screen,
// so no key may go without a code.
constexpr int noCodeOfItsOwn = 255;

constexpr std::array<int, SDL_NUM_SCANCODES> buildLookup()
{
    std::array<int, SDL_NUM_SCANCODES> lookup{};
    lookup.fill(noCodeOfItsOwn);
    for (int letter = 0; letter < 26; ++letter) {
        lookup[SDL_SCANCODE_A + letter] = 'A' + letter;
    }
    for (const auto& [scancode, code] : keyTable) {
        lookup[scancode] = code;
    }
    for (const auto& [scancode, code] : moreKeys) {
        lookup[scancode] = code;
    }
    return lookup;
}

constexpr std::array<int, SDL_NUM_SCANCODES> lookup = buildLookup();

}  // namespace

int virtualKeyCode(SDL_Scancode scancode)
{
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return noCodeOfItsOwn;
    }
    return lookup[scancode];
}

}  // namespace rimeholt
