// The three model families' upload and commit steps.
#include "update/model_families.h"

#include <algorithm>

#include "commands/hardware_id_read.h"
#include "common/texts.h"
#include "image/firmware_check.h"
#include "image/packed_decoder.h"
#include "update/block_upload.h"
#include "update/commit.h"

namespace burnlet {

namespace {

bool UploadFamilyA(RunContext& run) {
  const auto& d = run.descriptor;
  return BlockUpload(run, d.ImageStart(), d.ImageLength(), run.state.slot) &&
         CommitWithVerification(run, texts::kError972,
                                CommitWait::PumpMessages);
}

// Reads the drive's hardware id and selects the entry for it: 1 or 2, or 0
// when no entry is, and when the read fails or the id does not arrive: an
// entry chosen by bytes the drive did not send could be another drive's
// firmware.
std::uint8_t SelectEntryForDrive(RunContext& run) {
  ProgramState& state = run.state;
  const auto id =
      ReadHardwareId(state.transport, [&run] { return run.VendorRead(); });
  if (!id) return 0;
  state.scan.HardwareId = *id;
  return SelectPackedEntryFor(state.slot, state.packedSelection,
                              state.scan.HardwareId);
}

// The entry selected now must be the one the scan chose for the drive, whose
// digits the revision checks used. A drive in boot mode had none chosen: it
// takes the entry for its id, and the verification expects that entry's
// digits.
bool SameEntryAsScanned(RunContext& run, std::uint8_t entry) {
  ProgramState& state = run.state;
  const PackedChoice& scanned = state.scan.PackedChoices[run.drive];
  if (scanned.entry != 0) return scanned.entry == entry;
  const auto digits = PackedRevisionDigits(state.slot, state.packedSelection);
  run.installedRevision[2] = digits[0];
  run.installedRevision[3] = digits[1];
  return true;
}

}  // namespace

bool DecodeForDrive(RunContext& run) {
  ProgramState& state = run.state;
  const std::uint8_t entry = SelectEntryForDrive(run);
  if (entry == 0 || !SameEntryAsScanned(run, entry)) {
    return run.EndRunOnFailure(RunEnding::Message(
        texts::kDeviceNotMatch, std::nullopt, kMbOk, SystemMenu::Leave));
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
    return run.EndRun(RunEnding::Message(texts::kChecksumError, std::nullopt,
                                         kMbOk, SystemMenu::Leave));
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
  return run.EndRun(
      RunEnding::Message(error, std::nullopt, kMbOk, SystemMenu::Leave));
}

// A commit whose failure ends the run at once, with no wait and no
// verification.
bool CommitUnverified(RunContext& run) {
  if (run.VendorCommit()) return true;
  return run.EndRunOnFailure(RunEnding::ClosingWindow(texts::kError977));
}

bool UploadSecondRegion(RunContext& run) {
  const auto start = static_cast<std::uint32_t>(kSecondRegionStart);
  const std::uint32_t length = run.descriptor.ImageLength() - start;
  return BlockUpload(run, start, length, run.state.slot) &&
         CommitUnverified(run);
}

// Both reference checks come before anything is written: a check that was
// settled when the image was built must not stop a drive half-flashed.
bool UploadFamilyC(RunContext& run) {
  const bool secondRegion = SelectsSecondRegion(run.descriptor.CommitMode());
  if (secondRegion &&
      !ReferenceMatches(run, kSecondRegionReferenceOffset, texts::kError978)) {
    return false;
  }
  if (!ReferenceMatches(run, kMainRegionReferenceOffset, texts::kError979)) {
    return false;
  }
  if (secondRegion && !UploadSecondRegion(run)) return false;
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
