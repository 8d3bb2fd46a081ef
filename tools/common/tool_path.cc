// Paths from and to the tools' 8-bit texts.
#include "tool_path.h"

#include "wide_text.h"

namespace burnlet {

#ifdef _WIN32
// The wide native string is copied unit for unit into char16_t and back, which needs the two types
// to be one size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::filesystem::path ToolPath(std::string_view text) {
  const std::u16string units = UnitsFromEightBit(text);
  return std::filesystem::path(std::wstring(units.begin(), units.end()));
}

// The same unit-for-unit copy as ToolPath, in the other direction.
std::string PathText(const std::filesystem::path& path) {
  const std::wstring& native = path.native();
  return EightBitFromUnits(std::u16string(native.begin(), native.end()));
}
#else
// Elsewhere the bytes pass through unchanged both ways, so nothing is converted.
std::filesystem::path ToolPath(std::string_view text) {
  return std::filesystem::path(std::string(text));
}

std::string PathText(const std::filesystem::path& path) {
  return path.native();
}
#endif

}  // namespace burnlet
