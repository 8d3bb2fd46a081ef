// Checking and packing the builder's descriptor values.
#include "descriptor_values.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "common/refusal_texts.h"
#include "image/family_table.h"
#include "image/family_texts.h"
#include "image/firmware_check.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

// A number field of the descriptor: name, offset and width in bytes.
struct NumberField {
  std::string_view name;
  std::uint64_t DescriptorValues::*value;
  std::size_t offset;
  std::size_t width;
};

// BlockSize is not here: its own check is narrower than its field.
constexpr NumberField kNumberFields[] = {
    {"SkipBrandCheck", &DescriptorValues::skipBrandCheck, 0, 1},
    {"CommitMode", &DescriptorValues::commitMode, 1, 1},
    {"ImageStart", &DescriptorValues::imageStart, 17, 2},
    {"ImageLength", &DescriptorValues::imageLength, 19, 4},
    {"Reserved25", &DescriptorValues::reserved25, 25, 4},
    {"Reserved29", &DescriptorValues::reserved29, 29, 1},
    {"TimeoutSeconds", &DescriptorValues::timeoutSeconds, 30, 2},
};
constexpr std::size_t kModelNameOffset = 4;
constexpr std::size_t kRevisionOffset = 12;
constexpr std::size_t kBlockSizeOffset = 23;
constexpr std::size_t kBlockSizeWidth = 2;

std::uint64_t FieldLimit(std::size_t width) {
  return (std::uint64_t{1} << (8 * width)) - 1;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsRevisionShape(std::string_view revision) {
  return revision.size() == 4 && IsAsciiLetter(revision[0]) &&
         IsAsciiLetter(revision[1]) && IsAsciiDigit(revision[2]) &&
         IsAsciiDigit(revision[3]);
}

void PutBigEndian(std::span<std::uint8_t> bytes, std::size_t offset,
                  std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[offset + i] =
        static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

}  // namespace

std::optional<std::string> CheckDescriptorValues(const DescriptorValues& v) {
  if (FamilyOf(v.modelName) == ModelFamily::None) {
    return FillIn(texts::kRefuseModel, {v.modelName});
  }
  if (auto refusal = CheckBlockSize(v.blockSize)) return refusal;
  for (const NumberField& field : kNumberFields) {
    const std::uint64_t value = v.*field.value;
    if (value > FieldLimit(field.width)) {
      return FillIn(texts::kRefuseFieldWidth,
                    {field.name, HexNumber(value), std::to_string(field.width),
                     HexNumber(FieldLimit(field.width))});
    }
  }
  if (!IsRevisionShape(v.revision)) {
    return FillIn(texts::kRefuseRevision, {v.revision});
  }
  return std::nullopt;
}

std::uint64_t NumberFieldLimit(std::string_view fieldName) {
  for (const NumberField& field : kNumberFields) {
    if (field.name == fieldName) return FieldLimit(field.width);
  }
  return 0;
}

std::array<std::uint8_t, kDescriptorSize> EncodeDescriptor(
    const DescriptorValues& v) {
  std::array<std::uint8_t, kDescriptorSize> bytes{};
  for (const NumberField& field : kNumberFields) {
    PutBigEndian(bytes, field.offset, field.width, v.*field.value);
  }
  PutBigEndian(bytes, kBlockSizeOffset, kBlockSizeWidth, v.blockSize);
  // The texts are cut to their fields so that the NUL after the model name
  // (offset 11 at the latest) and after the revision (offset 16) stays.
  std::copy_n(v.modelName.begin(), std::min<std::size_t>(v.modelName.size(), 7),
              bytes.begin() + kModelNameOffset);
  std::copy_n(v.revision.begin(), std::min<std::size_t>(v.revision.size(), 4),
              bytes.begin() + kRevisionOffset);
  return bytes;
}

}  // namespace burnlet
