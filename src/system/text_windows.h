// UTF-8 and Windows' UTF-16 into each other with Windows' own conversions, which put
// U+FFFD for what cannot be converted (a lone surrogate in a file name, a stray byte)
// where std::filesystem throws.
#pragma once

#include <string>
#include <string_view>

namespace rimeholt {

std::string utf8FromWide(std::wstring_view wide);
std::wstring wideFromUtf8(std::string_view utf8);

}  // namespace rimeholt
