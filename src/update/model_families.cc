// The three model families' upload and commit steps.
#include "update/model_families.h"

#include <algorithm>

#include "common/texts.h"
#include "image/firmware_check.h"
#include "image/packed_decoder.h"
#include "update/block_upload.h"
#include "update/commit.h"

namespace burnlet {

namespace {

constexpr std::size_t kSecondRegionReference = 0x1B0017;
constexpr std::size_t kMainRegionReference = 0x19FFEE;

bool UploadFamilyA(RunContext& run) {
  const auto& d = run.descriptor;
  return BlockUpload(run, d.ImageStart(), d.ImageLength(), run.state.slot) &&
         CommitWithVerification(run, texts::kError972,
                                CommitWait::PumpMessages);
}

// Reads the drive's hardware id and selects the entry for it. False when no
// entry is, and when the read fails: the buffer then still holds an earlier
// reply (another drive's, or an uploaded block), and an entry chosen by it
// could be another drive's firmware.
bool SelectEntryForDrive(RunContext& run) {
  ProgramState& state = run.state;
  if (!run.VendorRead()) return false;
  const auto buffer = run.Buffer();
  state.scan.HardwareId = {buffer[122], buffer[124], buffer[126]};
  return SelectPackedEntry(state.slot, state.packedSelection, 1,
                           state.scan.HardwareId) ||
         SelectPackedEntry(state.slot, state.packedSelection, 2,
                           state.scan.HardwareId);
}

}  // namespace

bool DecodeForDrive(RunContext& run) {
  ProgramState& state = run.state;
  if (!SelectEntryForDrive(run)) {
    if (state.Ended()) return false;
    run.EndRun(texts::kDeviceNotMatch, std::nullopt, kMbOk, SystemMenu::Leave);
    return false;
  }
  const bool decoded = state.packedDecoder.DecodePackedImage(
      state.slot, state.packedSelection, state.DecodedImage, *state.decoderOut,
      *state.decoderErr);
  // An entry that decodes to less than is checked and uploaded would leave
  // older bytes in those places, which the checksum alone may not catch.
  std::uint64_t needed = kChecksumRange;
  for (const auto& region : UploadedRegions(run.descriptor)) {
    needed = std::max(needed, region.end);
  }
  if (!decoded || state.packedSelection.decodedSize < needed ||
      !ImageChecksumRule(state.DecodedImage)) {
    run.EndRun(texts::kChecksumError, std::nullopt, kMbOk, SystemMenu::Leave);
    return false;
  }
  return true;
}

namespace {

bool UploadFamilyB(RunContext& run) {
  const bool packed = run.state.scan.PackedMode == kPackedModePacked;
  if (packed && !DecodeForDrive(run)) return false;
  std::span<const std::uint8_t> source = run.state.slot;
  if (packed) source = run.state.DecodedImage;
  const auto& d = run.descriptor;
  return BlockUpload(run, d.ImageStart(), d.ImageLength(), source) &&
         CommitWithVerification(run, texts::kError975,
                                CommitWait::PumpMessages);
}

bool ReferenceMatches(RunContext& run, std::size_t offset,
                      std::string_view error) {
  if (run.referenceByte == run.state.slot[offset]) return true;
  run.EndRun(error, std::nullopt, kMbOk, SystemMenu::Leave);
  return false;
}

// A commit whose failure ends the run at once, with no wait and no
// verification.
bool CommitUnverified(RunContext& run) {
  if (run.VendorCommit()) return true;
  if (!run.state.Ended()) run.EndRunClosingWindow(texts::kError977);
  return false;
}

bool UploadSecondRegion(RunContext& run) {
  if (!ReferenceMatches(run, kSecondRegionReference, texts::kError978)) {
    return false;
  }
  const auto start = static_cast<std::uint32_t>(kSecondRegionStart);
  const std::uint32_t length = run.descriptor.ImageLength() - start;
  return BlockUpload(run, start, length, run.state.slot) &&
         CommitUnverified(run);
}

bool UploadFamilyC(RunContext& run) {
  const bool secondRegion = SelectsSecondRegion(run.descriptor.CommitMode());
  if (secondRegion && !UploadSecondRegion(run)) return false;
  if (!ReferenceMatches(run, kMainRegionReference, texts::kError979)) {
    return false;
  }
  if (!BlockUpload(run, run.descriptor.ImageStart(),
                   static_cast<std::uint32_t>(kMainImageSize),
                   run.state.slot)) {
    return false;
  }
  // Once the second region's commit has gone through, the drive may already
  // report the carried revision: that revision then proves nothing about the
  // main region's commit, and a failed one is not taken as success.
  if (secondRegion) return CommitUnverified(run);
  return CommitWithVerification(run, texts::kError977, CommitWait::PlainSleep);
}

}  // namespace

bool UploadForFamily(RunContext& run) {
  switch (FamilyOf(run.descriptor.ModelName())) {
    case ModelFamily::A:
      return UploadFamilyA(run);
    case ModelFamily::B:
      return UploadFamilyB(run);
    case ModelFamily::C:
      return UploadFamilyC(run);
    case ModelFamily::None:
      break;
  }
  // Refused at the start of the run; never reached.
  return false;
}

}  // namespace burnlet
