// The value of one digit of a number or hardware id that a builder types on
// a tool's command line: 0-9, a-f and A-F, in plain ASCII whatever the
// locale.
#pragma once

#include <optional>

namespace burnlet {

inline std::optional<unsigned> DigitValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

}  // namespace burnlet
