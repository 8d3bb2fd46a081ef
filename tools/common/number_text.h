// A number as a builder types it on a tool's command line: decimal digits,
// or 0x followed by hex digits; nothing else (no sign, no octal, no text
// behind it). A number above 64 bits is told apart from one that is not a
// number, so that each gets its own message.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace burnlet {

enum class NumberFault { kNotANumber, kTooLarge };

std::variant<std::uint64_t, NumberFault> ParseNumber(std::string_view text);

}  // namespace burnlet
