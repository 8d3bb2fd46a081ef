// The start of the run and the per-drive sequence.
#include "update/update_run.h"

#include "common/texts.h"
#include "image/firmware_check.h"
#include "update/after_drive.h"
#include "update/drive_checks.h"
#include "update/model_families.h"
#include "update/restart.h"
#include "update/run_context.h"

namespace burnlet {

namespace {

// Locks the window for the run: no second start, no exit, no close box and
// no change of drive while the run is under way.
void LockWindow(Window& window) {
  window.SetUpdateEnabled(false);
  window.SetExitEnabled(false);
  window.SetSystemMenu(false);
  window.SetTimerEnabled(TimerId::Timer2, true);
  window.SetDriveListEnabled(false);
}

// What the run installs on its drive. A packed build installs the entry the
// scan chose for that drive: its digits are the ones the revision checks
// compare and the verification expects.
void ChooseInstalledRevision(RunContext& run) {
  const auto revision = run.descriptor.Revision();
  run.installedRevision = revision;
  ScanState& scan = run.state.scan;
  if (scan.PackedMode != kPackedModePacked) return;
  const auto digits = scan.PackedChoices[run.drive].digits;
  run.installedRevision = {revision[0], revision[1], digits[0], digits[1]};
  scan.ImageRevNumber = RevisionNumber(digits[0], digits[1]);
}

// False when the run ended before any drive was taken.
bool StartRun(RunContext& run) {
  LockWindow(run.window);
  if (run.state.scan.UpdateQueue.count == 0) {
    return run.EndRun(RunEnding::Message(texts::kDeviceNotMatch, std::nullopt,
                                         kMbOk, SystemMenu::Leave));
  }
  // A model in no family would upload nothing and still report success; a
  // descriptor whose regions do not fit would copy from outside the image.
  if (const auto refusal =
          CheckFirmware(run.state.descriptorBytes, run.state.slot)) {
    return run.EndRun(RunEnding::Message(
        std::string(texts::kDescriptorRefused) + *refusal,
        texts::kCaptionRavelin, kMbIconInformation, SystemMenu::PutBack));
  }
  return true;
}

void SelectNextDrive(RunContext& run) {
  run.window.SetProgressEnabled(true);
  run.drive = run.state.scan.UpdateQueue.TakeLast();
  run.state.drives.CurrentDrive = run.drive;
  run.window.SelectDriveItem(run.drive);
  run.revisionBefore.reset();
  ChooseInstalledRevision(run);
}

void ShowUploadStarts(RunContext& run) {
  run.window.SetProgressRange(
      0, static_cast<int>(run.descriptor.TimeoutSeconds()));
  run.window.SetStatusText(texts::kStatusUpload);
}

// False when the run ended at this drive.
bool UpdateOneDrive(RunContext& run) {
  SelectNextDrive(run);
  if (!CheckDrive(run)) return false;
  ShowUploadStarts(run);
  const bool updated = UploadForFamily(run) && AfterDrive(run);
  // Its after-drive steps (settle, poll, final INQUIRY) have ended.
  run.state.ReleaseSession();
  return updated;
}

}  // namespace

void RunUpdate(ProgramState& state) {
  RunContext run(state);
  if (!StartRun(run)) return;
  const std::uint8_t total = state.scan.UpdateQueue.count;
  for (std::uint8_t done = 0; done < total; ++done) {
    if (!UpdateOneDrive(run)) return;
  }
  CompleteAndRestart(state);
}

}  // namespace burnlet
