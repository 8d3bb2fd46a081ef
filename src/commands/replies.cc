// Where the program's readings lie in the drives' replies.
#include "commands/replies.h"

#include <algorithm>

namespace burnlet {

namespace {
constexpr std::size_t kItemTextStart = 8;
constexpr std::size_t kItemTextLength = 28;
constexpr std::size_t kRevisionStart = 32;
constexpr std::size_t kRevisionLast = 35;
constexpr std::size_t kHardwareIdBytes[] = {122, 124, 126};
constexpr std::size_t kHardwareIdLast = 126;
constexpr std::size_t kVendorReadLast = 127;
}  // namespace

std::string DriveItemText(std::span<const std::uint8_t> inquiry) {
  const auto field = inquiry.subspan(kItemTextStart, kItemTextLength);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

bool InquiryRevisionArrived(std::span<const std::uint8_t> inquiry) {
  return inquiry[kRevisionLast] != 0;
}

std::array<char, 4> InquiryRevision(std::span<const std::uint8_t> inquiry) {
  std::array<char, 4> revision{};
  std::copy_n(inquiry.begin() + kRevisionStart, revision.size(),
              revision.begin());
  return revision;
}

HardwareId HardwareIdInReply(std::span<const std::uint8_t> vendorRead) {
  return {vendorRead[kHardwareIdBytes[0]], vendorRead[kHardwareIdBytes[1]],
          vendorRead[kHardwareIdBytes[2]]};
}

std::optional<HardwareId> HardwareIdIfArrived(
    std::span<const std::uint8_t> vendorRead) {
  if (vendorRead[kHardwareIdLast] == 0 && vendorRead[kVendorReadLast] == 0) {
    return std::nullopt;
  }
  return HardwareIdInReply(vendorRead);
}

std::optional<HardwareId> HardwareIdInFilledReply(
    std::span<const std::uint8_t> vendorRead) {
  if (vendorRead[kHardwareIdLast] != 0) return std::nullopt;
  return HardwareIdInReply(vendorRead);
}

}  // namespace burnlet
