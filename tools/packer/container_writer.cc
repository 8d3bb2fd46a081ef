// Packed image layout. Both entries carry the signature; the program reads
// it only in the first. Bytes the program does not read are left 0.
#include "container_writer.h"

#include <algorithm>

#include "image/firmware.h"

namespace burnlet::pack {
namespace {

constexpr std::uint8_t kVersionMarker = 0xA3;

void PutBigEndian32(std::uint32_t value, std::uint8_t* at) {
  for (int k = 3; k >= 0; --k) {
    at[k] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

std::array<std::uint8_t, kEntryHeaderSize> EntryHeader(
    const PackedEntryInput& entry) {
  std::array<std::uint8_t, kEntryHeaderSize> header{};
  std::copy(kPackedSignature.begin(), kPackedSignature.end(), header.begin());
  header[14] = entry.id[0];
  header[16] = entry.id[1];
  header[18] = entry.id[2];
  PutBigEndian32(entry.decodedSize, &header[20]);
  PutBigEndian32(static_cast<std::uint32_t>(entry.stream.size()), &header[26]);
  header[kVersionMarkerOffset] = kVersionMarker;
  // The digits are stored bit-inverted, 3 and 4 bytes after the marker.
  header[kVersionMarkerOffset + 3] =
      static_cast<std::uint8_t>(~static_cast<std::uint8_t>(entry.digits[0]));
  header[kVersionMarkerOffset + 4] =
      static_cast<std::uint8_t>(~static_cast<std::uint8_t>(entry.digits[1]));
  return header;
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
