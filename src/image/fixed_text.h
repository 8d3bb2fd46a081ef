// Texts built at compile time in a fixed-size array, so that a message can be
// composed from constant data (the family table) and still be a constant:
// the names of the pieces they are made of stand in the text as "{name}".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace burnlet {

template <std::size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() = default;
  constexpr explicit FixedText(std::string_view text) { Append(text); }

  // Characters past the capacity are counted but not kept: Fits() tells.
  constexpr void Append(std::string_view text) {
    for (char c : text) {
      if (size_ < Capacity) chars_[size_] = c;
      ++size_;
    }
  }
  constexpr bool Fits() const { return size_ <= Capacity; }
  constexpr std::string_view View() const {
    return {chars_.data(), Fits() ? size_ : Capacity};
  }

 private:
  std::array<char, Capacity> chars_{};
  std::size_t size_ = 0;
};

// A number as the messages show it: "0x1A0000".
constexpr FixedText<18> HexText(std::uint64_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::array<char, 16> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  FixedText<18> text("0x");
  while (count > 0) text.Append(std::string_view(&digits[--count], 1));
  return text;
}

// The text with every `name` in it replaced by `value`.
template <std::size_t Capacity>
constexpr FixedText<Capacity> Replace(std::string_view text,
                                      std::string_view name,
                                      std::string_view value) {
  FixedText<Capacity> result;
  for (std::size_t at = text.find(name); at != std::string_view::npos;
       at = text.find(name)) {
    result.Append(text.substr(0, at));
    result.Append(value);
    text.remove_prefix(at + name.size());
  }
  result.Append(text);
  return result;
}

}  // namespace burnlet
