// Finding, reading and filling the version resource's string values.
#include "version_fields.h"

#include <algorithm>
#include <vector>

#include "wide_text.h"

namespace burnlet {
namespace {

constexpr std::size_t kStringHeader = 6;  // wLength, wValueLength, wType
constexpr std::uint16_t kTextType = 1;

std::uint16_t Read16(std::span<const std::uint8_t> file, std::size_t at) {
  return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::vector<std::uint8_t> KeyBytes(std::u16string_view key) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : key) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// The value of the string whose key begins at `at`, if its header holds.
std::optional<VersionValue> ValueOfKeyAt(std::span<const std::uint8_t> file,
                                         std::size_t at, std::size_t keySize,
                                         std::size_t end) {
  if (at < kStringHeader) return std::nullopt;
  const std::size_t start = at - kStringHeader;
  const std::size_t length = Read16(file, start);
  const std::size_t valueUnits = Read16(file, start + 2);
  if (Read16(file, start + 4) != kTextType || valueUnits == 0) {
    return std::nullopt;
  }
  const std::size_t valueAt = start + ((kStringHeader + keySize + 3) & ~3u);
  if (valueAt + 2 * valueUnits > std::min(start + length, end) ||
      Read16(file, valueAt + 2 * (valueUnits - 1)) != 0) {
    return std::nullopt;
  }
  return VersionValue{valueAt, valueUnits - 1};
}

}  // namespace

std::optional<VersionValue> FindVersionValue(std::span<const std::uint8_t> file,
                                             const PeLayout& layout,
                                             std::u16string_view key) {
  const auto resources =
      std::find_if(layout.sections.begin(), layout.sections.end(),
                   [](const PeSection& s) { return s.name == ".rsrc"; });
  if (resources == layout.sections.end() ||
      resources->rawOffset > file.size()) {
    return std::nullopt;
  }
  const std::size_t begin = resources->rawOffset;
  const std::size_t end =
      begin + std::min<std::size_t>(resources->rawSize, file.size() - begin);
  const std::vector<std::uint8_t> pattern = KeyBytes(key);
  std::optional<VersionValue> found;
  for (auto at = file.begin() + static_cast<std::ptrdiff_t>(begin);;) {
    at = std::search(at, file.begin() + static_cast<std::ptrdiff_t>(end),
                     pattern.begin(), pattern.end());
    if (at == file.begin() + static_cast<std::ptrdiff_t>(end)) return found;
    const auto offset = static_cast<std::size_t>(at - file.begin());
    if (auto value = ValueOfKeyAt(file, offset, pattern.size(), end)) {
      if (found) return std::nullopt;
      found = value;
    }
    ++at;
  }
}

std::string ReadVersionValue(std::span<const std::uint8_t> file,
                             const VersionValue& value) {
  std::u16string units;
  for (std::size_t k = 0; k < value.units; ++k) {
    units += static_cast<char16_t>(Read16(file, value.offset + 2 * k));
  }
  const auto last = units.find_last_not_of(u" \0", std::u16string::npos, 2);
  units.resize(last == std::u16string::npos ? 0 : last + 1);
  return ValidUtf8(EightBitFromUnits(units));
}

bool WriteVersionValue(std::span<std::uint8_t> file, const VersionValue& value,
                       std::string_view text) {
  std::u16string units = UnitsFromEightBit(text);
  if (units.size() > value.units) return false;
  units.resize(value.units, u' ');
  for (std::size_t k = 0; k < units.size(); ++k) {
    file[value.offset + 2 * k] = static_cast<std::uint8_t>(units[k] & 0xFF);
    file[value.offset + 2 * k + 1] = static_cast<std::uint8_t>(units[k] >> 8);
  }
  return true;
}

std::size_t VersionTextUnits(std::string_view text) {
  return UnitsFromEightBit(text).size();
}

}  // namespace burnlet
