// The oracle's reading of a build: model families, uploaded regions, the
// packed container and the oracle's own unpacking of an entry.
#include "build_view.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>

#include "packed_stream_reader.h"

namespace burnlet::testing::safety {

namespace {

constexpr std::string_view kPackedSignature = "KOT PRB643 VX ";
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kSlotSize = 0x200000;
constexpr std::uint8_t kVersionMarker = 0xA3;

Family FamilyOfModel(const std::string& model) {
  static const std::array<std::string_view, 6> kA = {
      "PRA-531", "PRA-532", "PRA-533", "PRA-534", "PRA-535", "PRA-536"};
  static const std::array<std::string_view, 6> kB = {
      "PRB-641", "PRB-642", "PRB-643", "PRB-644", "PRB-645", "PRB-646"};
  static const std::array<std::string_view, 4> kC = {"PRC-751", "PRC-752",
                                                     "PRC-753", "PRC-754"};
  const auto in = [&](const auto& names) {
    return std::find(names.begin(), names.end(), model) != names.end();
  };
  if (in(kA)) return Family::A;
  if (in(kB)) return Family::B;
  if (in(kC)) return Family::C;
  return Family::None;
}

bool SelectsSecondRegion(std::uint8_t commitMode) {
  return commitMode == 1 || commitMode == 4 || commitMode == 5 ||
         commitMode == 9 || commitMode == 12;
}

// Whole blocks only: a remainder shorter than a block is never sent.
UploadRegion WholeBlocks(std::uint32_t begin, std::uint32_t length,
                         std::uint32_t blockSize, bool afterFirstCommit) {
  const std::uint64_t blocks = length / blockSize;
  return {begin, static_cast<std::uint32_t>(begin + blocks * blockSize),
          afterFirstCommit};
}

// The regions as the descriptor declares them, before only whole blocks of
// them are taken: families A and B from ImageStart for ImageLength bytes;
// family C the second region from 0x1B0000 up to ImageLength when
// CommitMode selects it, then its 0x1A0000-byte main region from
// ImageStart.
std::vector<UploadRegion> DeclaredRegions(const DescriptorValues& d,
                                          Family family) {
  std::vector<UploadRegion> regions;
  if (family == Family::None) return regions;
  if (family != Family::C) {
    regions.push_back({d.imageStart, d.imageStart + d.imageLength, false});
    return regions;
  }
  const bool second = SelectsSecondRegion(d.commitMode);
  if (second) {
    regions.push_back({kSecondRegionBegin,
                       std::max(kSecondRegionBegin, d.imageLength), false});
  }
  regions.push_back(
      {d.imageStart, d.imageStart + kMainRegionLength, /*afterFirst=*/second});
  return regions;
}

std::vector<UploadRegion> RegionsOf(const DescriptorValues& d, Family family) {
  std::vector<UploadRegion> regions;
  if (d.blockSize == 0) return regions;
  for (const UploadRegion& declared : DeclaredRegions(d, family)) {
    regions.push_back(WholeBlocks(declared.begin, declared.end - declared.begin,
                                  d.blockSize, declared.afterFirstCommit));
  }
  return regions;
}

std::vector<UploadRegion> InstalledOf(const DescriptorValues& d,
                                      Family family) {
  std::vector<UploadRegion> installed = DeclaredRegions(d, family);
  if (d.blockSize == 0) return installed;
  const bool second = family == Family::C && SelectsSecondRegion(d.commitMode);
  for (std::size_t i = second ? 1 : 0; i < installed.size(); ++i) {
    UploadRegion& region = installed[i];
    const std::uint32_t whole =
        WholeBlocks(region.begin, region.end - region.begin, d.blockSize, false)
            .end;
    region.end = std::max(whole, std::min(region.end, kMainRegionLength));
  }
  return installed;
}

std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) |
         (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

std::uint64_t Fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) {
    hash = (hash ^ b) * 0x100000001b3ULL;
  }
  return hash;
}

// The oracle's unpacking of a stream, kept for the rest of the process: the
// generated runs share a few entries, and unpacking them again for every
// run would cost most of the test's time. A stream that does not decode
// gives no bytes.
std::span<const std::uint8_t> Unpacked(std::span<const std::uint8_t> stream,
                                       std::size_t size) {
  using Key = std::tuple<std::uint64_t, std::size_t, std::size_t>;
  static std::map<Key, std::vector<std::uint8_t>> unpacked;
  const Key key{Fnv1a(stream), stream.size(), size};
  auto it = unpacked.find(key);
  if (it == unpacked.end()) {
    it = unpacked.emplace(key, ReadPackedStream(stream, size).bytes).first;
  }
  return it->second;
}

}  // namespace

DriveId IdOf(const sim::DriveConfig& drive) {
  return {drive.vendorRead[122], drive.vendorRead[124], drive.vendorRead[126]};
}

std::uint8_t RevisionNumberOf(char first, char second) {
  const int value = 10 * (static_cast<std::uint8_t>(first) - 48) +
                    (static_cast<std::uint8_t>(second) - 48);
  return static_cast<std::uint8_t>(value & 0xFF);
}

BuildView::BuildView(DescriptorValues descriptor,
                     std::span<const std::uint8_t> file)
    : descriptor_(std::move(descriptor)), file_(file) {
  family_ = FamilyOfModel(descriptor_.model);
  regions_ = RegionsOf(descriptor_, family_);
  installed_ = InstalledOf(descriptor_, family_);
  const bool packed =
      file_.size() >= kPackedSignature.size() &&
      std::equal(kPackedSignature.begin(), kPackedSignature.end(),
                 file_.begin(), [](char c, std::uint8_t b) {
                   return static_cast<std::uint8_t>(c) == b;
                 });
  unpacks_ = packed && family_ == Family::B;
  if (unpacks_) ReadEntries();
}

int BuildView::CommitsPerDrive() const {
  return family_ == Family::C && SelectsSecondRegion(descriptor_.commitMode)
             ? 2
             : 1;
}

// The first entry at offset 0, the second right behind the first one's
// data; only what lies inside the file counts.
void BuildView::ReadEntries() {
  std::size_t at = 0;
  for (int number = 1; number <= 2; ++number) {
    if (at + kHeaderSize > file_.size() || at + kHeaderSize > kSlotSize) {
      return;
    }
    const auto header = file_.subspan(at, kHeaderSize);
    PackedEntryView entry;
    entry.number = number;
    entry.id = {header[14], header[16], header[18]};
    entry.decodedSize = BigEndian32(header, 20);
    entry.packedSize = BigEndian32(header, 26);
    entry.dataOffset = at + kHeaderSize;
    std::size_t digitsAt = at + 34;
    for (std::size_t m = 47; m >= 32; --m) {
      if (header[m] == kVersionMarker) {
        digitsAt = at + m + 3;
        break;
      }
    }
    if (digitsAt + 2 <= file_.size()) {
      entry.digits = {static_cast<char>(~file_[digitsAt]),
                      static_cast<char>(~file_[digitsAt + 1])};
      entries_.push_back(entry);
    }
    at = kHeaderSize + std::size_t{entry.packedSize};
  }
}

std::optional<PackedEntryView> BuildView::EntryFor(const DriveId& id) const {
  for (const PackedEntryView& entry : entries_) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

std::optional<std::string> BuildView::RevisionFor(const DriveId& id) const {
  if (!unpacks_) return descriptor_.revision;
  const auto entry = EntryFor(id);
  if (!entry) return std::nullopt;
  return descriptor_.revision.substr(0, 2) +
         std::string(entry->digits.begin(), entry->digits.end());
}

std::span<const std::uint8_t> BuildView::ImageFor(const DriveId& id) const {
  if (!unpacks_) return file_;
  const auto entry = EntryFor(id);
  if (!entry || entry->dataOffset >= file_.size()) return {};
  const std::size_t available = std::min<std::size_t>(
      entry->packedSize, file_.size() - entry->dataOffset);
  return Unpacked(file_.subspan(entry->dataOffset, available),
                  std::min<std::size_t>(entry->decodedSize, kSlotSize));
}

}  // namespace burnlet::testing::safety
