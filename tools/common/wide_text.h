// Text between the tools' 8-bit strings and Windows' 16-bit ones. A Windows
// name is any run of 16-bit units, even a surrogate without its pair, so
// the 8-bit form encodes each unit the way UTF-8 would encode its value
// (valid pairs as one 4-byte character): every name comes back unchanged,
// and a name that is valid Unicode is plain UTF-8. What is shown or printed
// is made valid UTF-8 first.
#pragma once

#include <string>
#include <string_view>

namespace burnlet {

// The 8-bit form of 16-bit units; never fails.
std::string EightBitFromUnits(std::u16string_view units);

// The 16-bit units of an 8-bit form; bytes that encode nothing become
// U+FFFD. Never fails.
std::u16string UnitsFromEightBit(std::string_view text);

// The text as valid UTF-8: a lone surrogate's bytes and bytes that encode
// nothing become U+FFFD, everything else stays as it is.
std::string ValidUtf8(std::string_view text);

}  // namespace burnlet
