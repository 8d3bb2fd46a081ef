// The oracle's own reading of a build: which model family the descriptor
// names, which regions of the image an update uploads, whether the file is
// packed, which packed entry a drive's hardware id selects, the revision
// the build installs on a drive and the bytes it installs. Every rule is
// restated here from the firmware format; a packed entry is unpacked from
// the data inside the file by the oracle's own reader of the stream format
// (packed_stream_reader.h), so the oracle can disagree with the program
// about what a drive should hold.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "run_facts.h"

namespace burnlet::testing::safety {

inline constexpr std::uint32_t kMainRegionLength = 0x1A0000;
inline constexpr std::uint32_t kSecondRegionBegin = 0x1B0000;

enum class Family { A, B, C, None };

// Bytes [begin, end) of the image, written to the same drive offsets.
struct UploadRegion {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  // Uploaded while the long-command flag is already set (family C's main
  // region after its second region's commit): on the worker thread.
  bool afterFirstCommit = false;
};

using DriveId = std::array<std::uint8_t, 3>;

struct PackedEntryView {
  int number = 0;  // 1 or 2
  DriveId id{};
  std::array<char, 2> digits{};
  std::uint32_t decodedSize = 0;
  std::uint32_t packedSize = 0;
  std::size_t dataOffset = 0;
};

// The hardware id a drive reports: bytes 122, 124 and 126 of its reply to
// the vendor read. The oracle's own reading, on purpose apart from the
// program's (src/commands/replies.h).
DriveId IdOf(const sim::DriveConfig& drive);

// 10 x (first - '0') + (second - '0'), kept in 8 bits.
std::uint8_t RevisionNumberOf(char first, char second);

class BuildView {
 public:
  // file: the firmware file the build was made from (the caller keeps it).
  BuildView(DescriptorValues descriptor, std::span<const std::uint8_t> file);

  const DescriptorValues& Descriptor() const { return descriptor_; }
  Family ModelFamily() const { return family_; }
  // The file begins with the packed signature and the model unpacks it.
  bool Unpacks() const { return unpacks_; }
  // The regions an update uploads: whole blocks only.
  const std::vector<UploadRegion>& Regions() const { return regions_; }
  // The bytes the build installs on a drive: each region as the descriptor
  // declares it, as far as it holds part of the image. A remainder shorter
  // than a block is never uploaded, which is harmless only where it holds
  // none of the image: past 0x1A0000 (the end of the range the checksum
  // protects) for the main region; nowhere for family C's second region,
  // which is the image from 0x1B0000 up to ImageLength.
  const std::vector<UploadRegion>& InstalledRegions() const {
    return installed_;
  }
  // The commits one drive's update sends.
  int CommitsPerDrive() const;
  const std::vector<PackedEntryView>& Entries() const { return entries_; }

  // The entry a drive with this id is given; none when no entry is for it.
  std::optional<PackedEntryView> EntryFor(const DriveId& id) const;
  // The revision the build installs on a drive with this id: the
  // descriptor's, or for a packed build its letters and the entry's digits.
  // None when a packed build has no entry for the drive.
  std::optional<std::string> RevisionFor(const DriveId& id) const;
  // The image the build installs on a drive with this id, from offset 0.
  // A packed entry gives what the oracle's reader unpacks from the entry's
  // data inside the file: nothing when that does not decode, and never
  // more than the entry's decoded size, which may be less than the regions
  // need.
  std::span<const std::uint8_t> ImageFor(const DriveId& id) const;

 private:
  void ReadEntries();

  DescriptorValues descriptor_;
  std::span<const std::uint8_t> file_;
  Family family_ = Family::None;
  bool unpacks_ = false;
  std::vector<UploadRegion> regions_;
  std::vector<UploadRegion> installed_;
  std::vector<PackedEntryView> entries_;
};

}  // namespace burnlet::testing::safety
