// Decodes the selected packed entry (a block-wise static-Huffman LZ77 stream
// with a 4096-byte window) into the 2 MiB DecodedImage. Fault texts go to
// the given output stream, one progress mark per 4096-byte page to the error
// stream. Whatever the stream holds, nothing is read outside the slot and
// nothing is written outside the decoder's tables and the decoded image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>

#include "image/packed_container.h"

namespace burnlet {

inline constexpr std::size_t kDecodedImageSize = 0x200000;
// How far past the decoded size a decode may write: its last match may start
// one byte before it and be 256 bytes long.
inline constexpr std::size_t kLongestOvershoot = 255;

// How far a sound stream may end before the end of its entry's data: a
// packer rounds its last bits up to whole bytes and may pad a little more.
// An entry with more data left unread does not hold what its header says.
inline constexpr std::uint32_t kMostUnreadPackedBytes = 8;

// Why the latest decode failed. Table faults, over-full counts and a missing
// window write or say their own texts; a stream that does not fit its
// entry's data does not, and a caller names it from this.
enum class DecodeFault {
  None,
  Stream,
  // The stream needs bits past the entry's PackedSize bytes: it is cut off,
  // and the missing data would read as zeros.
  PastPackedData,
  // The stream ended with more than kMostUnreadPackedBytes of the entry's
  // data unread.
  UnreadPackedData,
};

class PackedDecoder {
 public:
  PackedDecoder();
  ~PackedDecoder();
  PackedDecoder(const PackedDecoder&) = delete;
  PackedDecoder& operator=(const PackedDecoder&) = delete;

  // Decodes into decoded (kDecodedImageSize bytes) from the slot, using
  // the selection that the latest SelectPackedEntry left. True when the
  // stream decoded without any fault. False, with nothing more written,
  // after the first table fault, a stream count that would overfill a
  // table, no window memory, or a decoded size that (with the up to 255
  // bytes a last match may run over) does not fit decoded; decoded may then
  // still hold an earlier decode's image, so false must count as a failed
  // image whatever the checksum says. False, too, when the stream does not
  // use its entry's data as the header says (see DecodeFault).
  bool DecodePackedImage(std::span<const std::uint8_t> slot,
                         const PackedSelection& selection,
                         std::span<std::uint8_t> decoded, std::ostream& out,
                         std::ostream& err);

  DecodeFault LastFault() const { return lastFault_; }

 private:
  DecodeFault lastFault_ = DecodeFault::None;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace burnlet
