/*
 * Turns the browser's name for a key into a number from 1 to 255. Names that end in a number or a
 * single letter are worked out by numberedKey, the rest are looked up in keyTable, and a name
 * found in neither gets noCodeOfItsOwn. The steps are joined by 0, which numberedKey returns for a
 * name it does not handle, so 0 can never serve as a key's code.
 */
#include "platform/web/web_key_codes.h"

#include <utility>

namespace rimeholt {

namespace {

// What Windows reports for a key without a code of its own. Every key ends the game-over
// screen, so no key may go without a code.
constexpr int noCodeOfItsOwn = 255;

// The same keys as the desktop's table (sdl_key_codes.cpp), by the browser's names. Old names
// some browsers still send (OSLeft, VolumeMute) are kept beside the new ones.
constexpr std::pair<std::string_view, int> keyTable[] = {
    {"Backspace", 8},
    {"Tab", 9},
    {"Enter", 13},
    {"NumpadEnter", 13},
    {"ShiftLeft", 16},
    {"ShiftRight", 16},
    {"ControlLeft", 17},
    {"ControlRight", 17},
    {"AltLeft", 18},
    {"AltRight", 18},
    {"Pause", 19},
    {"CapsLock", 20},
    {"Escape", 27},
    {"Space", 32},
    {"PageUp", 33},
    {"PageDown", 34},
    {"End", 35},
    {"Home", 36},
    {"ArrowLeft", 37},
    {"ArrowUp", 38},
    {"ArrowRight", 39},
    {"ArrowDown", 40},
    {"PrintScreen", 44},
    {"Insert", 45},
    {"Delete", 46},
    {"MetaLeft", 91},
    {"OSLeft", 91},
    {"MetaRight", 92},
    {"OSRight", 92},
    {"ContextMenu", 93},
    {"Sleep", 95},
    {"NumpadMultiply", 106},
    {"NumpadAdd", 107},
    {"NumpadSubtract", 109},
    {"NumpadDecimal", 110},
    {"NumpadDivide", 111},
    {"NumLock", 144},
    {"ScrollLock", 145},
    {"AudioVolumeMute", 173},
    {"VolumeMute", 173},
    {"AudioVolumeDown", 174},
    {"VolumeDown", 174},
    {"AudioVolumeUp", 175},
    {"VolumeUp", 175},
    {"MediaTrackNext", 176},
    {"MediaTrackPrevious", 177},
    {"MediaStop", 178},
    {"MediaPlayPause", 179},
    {"Semicolon", 186},
    {"Equal", 187},
    {"Comma", 188},
    {"Minus", 189},
    {"Period", 190},
    {"Slash", 191},
    {"Backquote", 192},
    {"BracketLeft", 219},
    {"Backslash", 220},
    {"BracketRight", 221},
    {"Quote", 222},
    {"IntlBackslash", 226},
    // Keys of bigger and foreign keyboards.
    {"Cancel", 3},
    {"NumpadClear", 12},
    {"Lang1", 21},
    {"KanaMode", 21},
    {"Lang2", 25},
    {"Convert", 28},
    {"NonConvert", 29},
    {"Select", 41},
    {"Help", 47},
    {"NumpadEqual", 146},
    {"BrowserBack", 166},
    {"BrowserForward", 167},
    {"BrowserRefresh", 168},
    {"BrowserStop", 169},
    {"BrowserSearch", 170},
    {"BrowserFavorites", 171},
    {"BrowserHome", 172},
    {"LaunchMail", 180},
    {"MediaSelect", 181},
    {"LaunchApp1", 182},
    {"LaunchApp2", 183},
    {"IntlRo", 193},
    {"NumpadComma", 194},
};

// "Digit0" to "Digit9", "KeyA" to "KeyZ", "Numpad0" to "Numpad9", "F1" to "F24".
int numberedKey(std::string_view code)
{
    // Gives what follows the prefix, or an empty view when the prefix is missing or nothing
    // follows it. The checks below all refuse an empty rest, so a bare "Key" or "F" matches
    // nothing.
    auto after = [&](std::string_view prefix) {
        return code.size() > prefix.size() && code.substr(0, prefix.size()) == prefix ? code.substr(prefix.size())
                                                                                      : std::string_view{};
    };
    auto digit = [](std::string_view rest) { return rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9'; };
    if (const auto rest = after("Digit"); digit(rest)) {
        return '0' + (rest[0] - '0');
    }
    if (const auto rest = after("Key"); rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z') {
        // A capital letter's character code is the key code itself: "KeyA" gives 65.
        return rest[0];
    }
    // "NumpadAdd" and "NumpadEnter" share this prefix, but their rest is longer than one
    // character, so they fall through to the table. "Numpad5" gives 101.
    if (const auto rest = after("Numpad"); digit(rest)) {
        return 96 + (rest[0] - '0');
    }
    // At most two characters are taken, which keeps the number below 100, and a leading zero is
    // refused, so "F01" is not F1.
    if (const auto rest = after("F"); !rest.empty() && rest.size() <= 2 && rest[0] != '0') {
        int number = 0;
        for (const char c : rest) {
            if (c < '0' || c > '9') {
                // Leaving at once is fine because this is the last pattern; a name such as "Fn"
                // ends here.
                return 0;
            }
            number = number * 10 + (c - '0');
        }
        // F1 gives 112 and F24 gives 135; "F25" drops out to 0.
        if (number >= 1 && number <= 24) {
            return 111 + number;
        }
    }
    return 0;
}

}  // namespace

int webKeyCode(std::string_view code, int keyCode)
{
    // keyCode counts only when the name is empty. One outside 1 to 255, such as 0, becomes 255,
    // which keeps the result in range.
    if (code.empty()) {
        return keyCode >= 1 && keyCode <= 255 ? keyCode : noCodeOfItsOwn;
    }
    // No name in keyTable fits these patterns, so trying them first hides no entry.
    if (const int numbered = numberedKey(code); numbered != 0) {
        return numbered;
    }
    // The first match wins, so a second entry for the same name would never be reached. Several
    // names may share one code, as "Enter" and "NumpadEnter" share 13.
    for (const auto& [name, virtualKey] : keyTable) {
        if (name == code) {
            return virtualKey;
        }
    }
    return noCodeOfItsOwn;
}

}  // namespace rimeholt
