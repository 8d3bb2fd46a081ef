// Packed image layout. Both entries carry the signature; the program reads
// it only in the first. Bytes the program does not read are left 0.
#include "container_writer.h"

#include <algorithm>

#include "image/firmware.h"

namespace burnlet::pack {
namespace {

namespace header = packed_header;

// The writer puts the version marker first in the version field, so that
// the digits follow at fixed places.
constexpr std::uint32_t kMarkerAt = header::kVersionFieldStart;
constexpr std::uint32_t kVersionPosition = kMarkerAt + 1;

void PutBigEndian32(std::uint32_t value, std::uint8_t* at) {
  for (int k = 3; k >= 0; --k) {
    at[k] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

std::array<std::uint8_t, kEntryHeaderSize> EntryHeader(
    const PackedEntryInput& entry) {
  std::array<std::uint8_t, kEntryHeaderSize> bytes{};
  std::copy(kPackedSignature.begin(), kPackedSignature.end(),
            bytes.begin() + header::kSignature);
  for (std::size_t k = 0; k < entry.id.size(); ++k) {
    bytes[header::kIdBytes[k]] = entry.id[k];
  }
  PutBigEndian32(entry.decodedSize, &bytes[header::kDecodedSize]);
  PutBigEndian32(static_cast<std::uint32_t>(entry.stream.size()),
                 &bytes[header::kPackedSize]);
  bytes[kMarkerAt] = header::kVersionMarker;
  bytes[kVersionPosition + header::kFirstDigit] =
      header::StoredDigit(entry.digits[0]);
  bytes[kVersionPosition + header::kLastDigit] =
      header::StoredDigit(entry.digits[1]);
  return bytes;
}

std::vector<std::uint8_t> LayOutPackedImage(
    std::span<const PackedEntryInput> entries) {
  std::vector<std::uint8_t> image;
  for (const PackedEntryInput& entry : entries) {
    const auto header = EntryHeader(entry);
    image.insert(image.end(), header.begin(), header.end());
    image.insert(image.end(), entry.stream.begin(), entry.stream.end());
  }
  return image;
}

}  // namespace burnlet::pack
