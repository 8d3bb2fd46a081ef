// What the burnlet-pack tool does, as functions: pack one or two raw images
// into a packed image, list a packed image's entries, and unpack an entry
// with the program's own selection and decoder, checking the result the way
// the update does.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/packed_container.h"
#include "stream_encoder.h"

namespace burnlet::pack {

struct RawEntry {
  std::span<const std::uint8_t> image;
  HardwareId id{};
  std::array<char, 2> digits{'0', '0'};  // the revision digits, '0'..'9'
};

// The packed image (entries back to back, not padded to the slot).
std::vector<std::uint8_t> PackImages(std::span<const RawEntry> entries,
                                     const EncoderOptions& options = {});

struct EntryInfo {
  std::uint8_t which = 0;  // 1 or 2
  std::uint64_t offset = 0;
  HardwareId id{};
  std::uint32_t decodedSize = 0;
  std::uint32_t packedSize = 0;
  std::uint8_t revisionNumber = 0;
  bool selectable = false;  // a drive with this id would be given it
};

// The entries of a packed image held in a slot-sized buffer: the first, and
// the second when the bytes where it would begin are not all zero.
std::vector<EntryInfo> ListEntries(std::span<const std::uint8_t> slot);

struct Unpacked {
  bool decoded = false;     // the decoder reported no fault
  bool checksumOk = false;  // the unpacked image passes the checksum rule
  std::string faults;       // the decoder's fault texts
  std::vector<std::uint8_t> image;  // DecodedSize bytes
};

// Unpacks entry which (1 or 2) of a slot-sized buffer.
Unpacked UnpackEntry(std::span<const std::uint8_t> slot, std::uint8_t which);

}  // namespace burnlet::pack
