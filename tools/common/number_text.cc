// Reading a typed number.
#include "number_text.h"

#include "digit_value.h"

namespace burnlet {
namespace {

// Overflow only sets a flag, and the loop goes on, so a later bad character still gives
// kNotANumber. For example, twenty 9s followed by x is not a number, while twenty 9s alone are too
// large.
std::variant<std::uint64_t, NumberFault> ParseDigits(std::string_view digits,
                                                     unsigned base) {
  if (digits.empty()) return NumberFault::kNotANumber;
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (char c : digits) {
    const std::optional<unsigned> digit = DigitValue(c);
    if (!digit || *digit >= base) return NumberFault::kNotANumber;
    if (value > (UINT64_MAX - *digit) / base) tooLarge = true;
    value = value * base + *digit;
  }
  if (tooLarge) return NumberFault::kTooLarge;
  return value;
}

}  // namespace

std::variant<std::uint64_t, NumberFault> ParseNumber(std::string_view text) {
  // Needs more than two characters, so "0x" alone is read as decimal and fails on the x as not a
  // number.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return ParseDigits(text.substr(2), 16);
  }
  return ParseDigits(text, 10);
}

}  // namespace burnlet
