// The drive families this program can update, one row each: the model names,
// the regions the update uploads with the commit and wait of each, whether a
// packed image may be carried, the reference checks made before anything is
// written, and the marker a drive in boot or safe mode shows. The build
// step's checks, the start-up check, the upload, the demo image and the
// refusal texts all read this table: a new family is a new row, plus
// whatever truly new behaviour it brings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "common/texts.h"
#include "image/firmware.h"

namespace burnlet {

enum class ModelFamily { None, A, B, C };

// Where a region lies, from the descriptor's numbers and the region's bound.
enum class RegionShape {
  // ImageStart onwards, ImageLength bytes.
  kImageRange,
  // ImageStart onwards, `bound` bytes whatever ImageLength says.
  kFixedLength,
  // From offset `bound` up to ImageLength, which is then where it ends. It
  // lies past the image the checksum protects, and the descriptor says
  // exactly where it ends: every byte of it is meant for the drive.
  kUpToImageLength,
};

// How the run waits after a failed commit before it asks the drive for its
// revision: with the window responsive, or asleep without processing
// messages.
enum class CommitWait { PumpMessages, PlainSleep };

// The commit that follows a region's upload.
struct RegionCommit {
  // Whether a failed commit still counts when the drive then reports the
  // installed revision. Only a drive's first commit can be verified so: once
  // one went through, the drive may already report that revision.
  bool verified = false;
  // Taken only by a verified commit.
  CommitWait wait = CommitWait::PumpMessages;
  // Shown, with the window closed, when the commit fails.
  std::string_view error = {};
};

// An image byte that must equal the reference byte before anything is
// uploaded to a drive.
struct ReferenceCheck {
  std::size_t offset = 0;
  // The run's error when the byte differs, and that error's number as the
  // build step's refusal names it.
  std::string_view error = {};
  std::string_view errorNumber = {};
};

// One region a family uploads, in the order of its row.
struct RegionPlan {
  RegionShape shape = RegionShape::kImageRange;
  // The fixed length or the fixed start, as the shape says; 0 for
  // kImageRange.
  std::size_t bound = 0;
  // The CommitMode values that select the region; empty: every value does.
  std::span<const std::uint8_t> selectingModes = {};
  std::optional<ReferenceCheck> reference = std::nullopt;
  RegionCommit commit = {};
};

// What a drive in boot or safe mode shows in its INQUIRY data: "BOOT" as its
// revision, or "SAFE" inside its product identification.
enum class MarkerKind { BootRevision, SafeProduct };

struct FamilyRow {
  // None for models that show their own marker but that no family uploads
  // to: a build naming them is refused.
  ModelFamily family = ModelFamily::None;
  // The family's letter, as the refusals name it ("family C").
  std::string_view name = {};
  // Matched on the whole name, case-sensitive, in this order. The refusals
  // name them as "first to last".
  std::span<const std::string_view> models = {};
  // In upload order; empty for a row that is no family.
  std::span<const RegionPlan> regions = {};
  // Whether a packed image may be carried: the update then unpacks each
  // drive's entry before the upload. Any other family would flash it still
  // packed.
  bool unpacks = false;
  MarkerKind marker = MarkerKind::BootRevision;
};

// Family C: where its second region starts in the image (and on the drive),
// the CommitMode values that select it, and the image bytes it compares with
// its reference byte: the main region's and the second region's.
inline constexpr std::size_t kSecondRegionStart = 0x1B0000;
inline constexpr std::uint8_t kSecondRegionModes[] = {1, 4, 5, 9, 12};
inline constexpr std::size_t kMainRegionReferenceOffset = 0x19FFEE;
inline constexpr std::size_t kSecondRegionReferenceOffset = 0x1B0017;
// Nothing sets the reference byte, so it is always 0: an image with another
// value at those places is refused when built and when the program starts.
inline constexpr std::uint8_t kReferenceByte = 0;

namespace family_rows {

inline constexpr std::string_view kFamilyAModels[] = {
    "PRA-531", "PRA-532", "PRA-533", "PRA-534", "PRA-535", "PRA-536"};
inline constexpr std::string_view kFamilyBModels[] = {
    "PRB-641", "PRB-642", "PRB-643", "PRB-644", "PRB-645", "PRB-646"};
inline constexpr std::string_view kFamilyCModels[] = {"PRC-751", "PRC-752",
                                                      "PRC-753", "PRC-754"};
inline constexpr std::string_view kSafeModeModels[] = {"HLM-410", "HLM-420"};

inline constexpr RegionPlan kFamilyARegions[] = {
    {.shape = RegionShape::kImageRange,
     .commit = {.verified = true,
                .wait = CommitWait::PumpMessages,
                .error = texts::kError972}},
};
inline constexpr RegionPlan kFamilyBRegions[] = {
    {.shape = RegionShape::kImageRange,
     .commit = {.verified = true,
                .wait = CommitWait::PumpMessages,
                .error = texts::kError975}},
};
// The second region, when selected, is uploaded and committed before the
// 0x1A0000-byte main region. Its commit is never verified.
inline constexpr RegionPlan kFamilyCRegions[] = {
    {.shape = RegionShape::kUpToImageLength,
     .bound = kSecondRegionStart,
     .selectingModes = kSecondRegionModes,
     .reference = ReferenceCheck{.offset = kSecondRegionReferenceOffset,
                                 .error = texts::kError978,
                                 .errorNumber = texts::kError978Number},
     .commit = {.verified = false,
                .wait = CommitWait::PlainSleep,
                .error = texts::kError977}},
    {.shape = RegionShape::kFixedLength,
     .bound = kMainImageSize,
     .reference = ReferenceCheck{.offset = kMainRegionReferenceOffset,
                                 .error = texts::kError979,
                                 .errorNumber = texts::kError979Number},
     .commit = {.verified = true,
                .wait = CommitWait::PlainSleep,
                .error = texts::kError977}},
};

}  // namespace family_rows

inline constexpr FamilyRow kFamilyTable[] = {
    {.family = ModelFamily::A,
     .name = "A",
     .models = family_rows::kFamilyAModels,
     .regions = family_rows::kFamilyARegions,
     .marker = MarkerKind::BootRevision},
    {.family = ModelFamily::B,
     .name = "B",
     .models = family_rows::kFamilyBModels,
     .regions = family_rows::kFamilyBRegions,
     .unpacks = true,
     .marker = MarkerKind::BootRevision},
    {.family = ModelFamily::C,
     .name = "C",
     .models = family_rows::kFamilyCModels,
     .regions = family_rows::kFamilyCRegions,
     .marker = MarkerKind::BootRevision},
    // Drives of these models show a safe mode in their product
    // identification. They belong to no family, so a build naming them is
    // refused.
    {.family = ModelFamily::None,
     .models = family_rows::kSafeModeModels,
     .marker = MarkerKind::SafeProduct},
};

// The row of a model's family; none for a model of no family.
const FamilyRow* FamilyRowOf(std::string_view modelName);

// The family of a model name, matched on the whole name, case-sensitive.
ModelFamily FamilyOf(std::string_view modelName);

// The marker a drive of this model shows in boot or safe mode: the row's, or
// the boot marker for a model in no row.
MarkerKind MarkerOf(std::string_view modelName);

// True when the CommitMode selects the region.
bool SelectsRegion(const RegionPlan& region, std::uint8_t commitMode);

// Family C: true for the CommitMode values (1, 4, 5, 9, 12) that make the
// update upload and commit the second region before the main one.
bool SelectsSecondRegion(std::uint8_t commitMode);

}  // namespace burnlet
