// The upload and commit steps of the family table's rows.
#include "update/model_families.h"

#include <algorithm>
#include <span>
#include <vector>

#include "commands/hardware_id_read.h"
#include "common/texts.h"
#include "image/family_regions.h"
#include "image/firmware_check.h"
#include "image/packed_decoder.h"
#include "update/block_upload.h"
#include "update/commit.h"

namespace burnlet {

namespace {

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

bool ReferenceMatches(RunContext& run, const ReferenceCheck& check) {
  if (run.referenceByte == run.state.slot[check.offset]) return true;
  return run.EndRun(
      RunEnding::Message(check.error, std::nullopt, kMbOk, SystemMenu::Leave));
}

// Every reference check of the regions comes before anything is written: a
// check that was settled when the image was built must not stop a drive
// half-flashed.
bool ReferencesMatch(RunContext& run,
                     const std::vector<PlannedRegion>& regions) {
  for (const PlannedRegion& region : regions) {
    const auto& check = region.plan->reference;
    if (check && !ReferenceMatches(run, *check)) return false;
  }
  return true;
}

// A commit whose failure ends the run at once, with no wait and no
// verification.
bool CommitUnverified(RunContext& run, const RegionCommit& commit) {
  if (run.VendorCommit()) return true;
  return run.EndRunOnFailure(RunEnding::ClosingWindow(commit.error));
}

// Once a region's commit has gone through, the drive may already report the
// carried revision: that revision then proves nothing about a later
// region's commit, and a failed one is not taken as success.
bool CommitRegion(RunContext& run, const RegionCommit& commit,
                  bool earlierCommit) {
  if (commit.verified && !earlierCommit) {
    return CommitWithVerification(run, commit);
  }
  return CommitUnverified(run, commit);
}

bool UploadAndCommit(RunContext& run, const PlannedRegion& region,
                     std::span<const std::uint8_t> source, bool earlierCommit) {
  const ImageRegion& bounds = region.bounds;
  return BlockUpload(run, static_cast<std::uint32_t>(bounds.begin),
                     static_cast<std::uint32_t>(bounds.end - bounds.begin),
                     source) &&
         CommitRegion(run, region.plan->commit, earlierCommit);
}

}  // namespace

bool UploadForFamily(RunContext& run) {
  const FamilyRow* family = FamilyRowOf(run.descriptor.ModelName());
  // A model of no family is refused at the start of the run; never reached.
  if (family == nullptr) return false;
  const std::vector<PlannedRegion> regions = DeclaredRegions(run.descriptor);
  if (!ReferencesMatch(run, regions)) return false;
  std::span<const std::uint8_t> source = run.state.slot;
  if (family->unpacks && run.state.scan.PackedMode == kPackedModePacked) {
    if (!DecodeForDrive(run)) return false;
    source = run.state.DecodedImage;
  }
  bool earlierCommit = false;
  for (const PlannedRegion& region : regions) {
    if (!UploadAndCommit(run, region, source, earlierCommit)) return false;
    earlierCommit = true;
  }
  return true;
}

}  // namespace burnlet
