// Brand check, revision capture, revision checks and the medium.
#include "update/drive_checks.h"

#include "commands/replies.h"
#include "common/texts.h"
#include "update/revision_inquiry.h"

namespace burnlet {

namespace {

constexpr Milliseconds kSpinDownWait{3000};
constexpr std::uint8_t kStopMedium = 0;
constexpr std::uint8_t kEjectMedium = 2;

// The initials of the drive brands this updater serves.
bool IsKnownBrand(std::uint8_t initial) {
  return initial == 'L' || initial == 'l' || initial == 'V' || initial == 'v';
}

// Whether the INQUIRY data in the buffer names a maker this updater serves,
// or the build skips that check.
bool BrandAllowed(RunContext& run) {
  return run.descriptor.SkipBrandCheck() != 0 || IsKnownBrand(run.Buffer()[8]);
}

// How the run ends when a check of the drive refuses it.
RunEnding CheckRefuses(std::string_view text) {
  return RunEnding::Message(text, texts::kCaptionRavelin, kMbIconInformation,
                            SystemMenu::PutBack);
}

bool RefuseBrand(RunContext& run) {
  return run.EndRun(CheckRefuses(texts::kBrandMismatch));
}

// A drive that does not answer this INQUIRY is judged by the next one, the
// revision capture's, rather than not at all.
bool CheckBrand(RunContext& run) {
  if (run.descriptor.SkipBrandCheck() != 0) return true;
  if (!run.Inquiry()) return !run.state.Ended();
  return BrandAllowed(run) || RefuseBrand(run);
}

// Sets the drive's revision letters, its number and the revision it had
// before the upload. False when the drive did not answer with its whole
// revision.
bool CaptureRevision(RunContext& run) {
  if (!InquiryWithRevision(run)) return false;
  const std::array<char, 4> revision = InquiryRevision(run.Buffer());
  run.state.scan.DriveRevLetters = {revision[0], revision[1]};
  run.DriveRevNumber = RevisionNumber(revision[2], revision[3]);
  run.revisionBefore = revision;
  return true;
}

// Outside boot mode the revision checks need the drive's own revision: one
// that cannot be read ends the run before anything is written, rather than
// being judged on an earlier drive's letters and the number 0.
bool CaptureRevisionForChecks(RunContext& run, bool bootMode) {
  if (CaptureRevision(run))
    return bootMode || BrandAllowed(run) || RefuseBrand(run);
  if (bootMode) return !run.state.Ended();
  return run.EndRunOnFailure(CheckRefuses(texts::kRevisionUnreadable));
}

bool CheckRevision(RunContext& run) {
  const ScanState& scan = run.state.scan;
  if (scan.DriveRevLetters[0] != scan.ImageRevLetters[0]) {
    return run.EndRun(CheckRefuses(texts::kSeriesMismatch));
  }
  if (scan.DriveRevLetters[1] != scan.ImageRevLetters[1]) return true;
  const std::string_view* question = nullptr;
  if (scan.ImageRevNumber < run.DriveRevNumber) {
    question = &texts::kOlderQuestion;
  } else if (scan.ImageRevNumber == run.DriveRevNumber) {
    question = &texts::kSameQuestion;
  }
  if (question == nullptr || run.AskYes(*question)) return true;
  return run.EndRun(RunEnding::Answered(SystemMenu::PutBack));
}

// Stops the medium and, unless the drive reports that none is loaded, asks
// to eject it. The results of the stop and the eject are not used. Only the
// drive's own answer to this TEST UNIT READY tells that no medium is there:
// a failure with that sense; sense bytes an earlier request left behind, for
// another drive or another reason, tell nothing.
bool CheckMedium(RunContext& run) {
  run.StartStop(kStopMedium);
  if (!run.Pump(kSpinDownWait)) return false;
  const bool ready = run.TestUnitReady();
  if (run.state.Ended()) return false;
  const SenseReading sense = run.Sense();
  if (!ready && sense.fromLastRequest && sense.key == kSenseKeyNotReady &&
      sense.asc == kAscMediumNotPresent) {
    return true;
  }
  if (!run.AskYes(texts::kEjectQuestion)) {
    return run.EndRun(RunEnding::Answered(SystemMenu::Leave));
  }
  run.StartStop(kEjectMedium);
  return !run.state.Ended();
}

}  // namespace

bool CheckDrive(RunContext& run) {
  const bool bootMode = run.state.scan.BootModeFound != 0;
  if (!bootMode && !CheckBrand(run)) return false;
  if (!CaptureRevisionForChecks(run, bootMode)) return false;
  if (bootMode) return true;
  return CheckRevision(run) && CheckMedium(run);
}

}  // namespace burnlet
