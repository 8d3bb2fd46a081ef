// Brand check, revision capture, revision checks and the medium.
#include "update/drive_checks.h"

#include "common/texts.h"

namespace burnlet {

namespace {

constexpr Milliseconds kSpinDownWait{3000};
constexpr std::uint8_t kStopMedium = 0;
constexpr std::uint8_t kEjectMedium = 2;
constexpr std::uint8_t kSenseKeyNotReady = 2;
constexpr std::uint8_t kMediumNotPresent = 0x3A;

// The initials of the drive brands this updater serves.
bool IsKnownBrand(std::uint8_t initial) {
  return initial == 'L' || initial == 'l' || initial == 'V' || initial == 'v';
}

bool CheckBrand(RunContext& run) {
  if (run.descriptor.SkipBrandCheck() != 0) return true;
  if (!run.Inquiry()) return !run.state.Ended();
  if (IsKnownBrand(run.Buffer()[8])) return true;
  run.EndRun(texts::kBrandMismatch, texts::kCaptionRavelin, kMbIconInformation,
             SystemMenu::PutBack);
  return false;
}

// On failure the letters and the number keep the values they last held.
void CaptureRevision(RunContext& run) {
  if (!run.Inquiry()) return;
  const auto buffer = run.Buffer();
  run.state.scan.DriveRevLetters = {static_cast<char>(buffer[32]),
                                    static_cast<char>(buffer[33])};
  run.DriveRevNumber = RevisionNumber(static_cast<char>(buffer[34]),
                                      static_cast<char>(buffer[35]));
}

bool CheckRevision(RunContext& run) {
  const ScanState& scan = run.state.scan;
  if (scan.DriveRevLetters[0] != scan.ImageRevLetters[0]) {
    run.EndRun(texts::kSeriesMismatch, texts::kCaptionRavelin,
               kMbIconInformation, SystemMenu::PutBack);
    return false;
  }
  if (scan.DriveRevLetters[1] != scan.ImageRevLetters[1]) return true;
  const std::string_view* question = nullptr;
  if (scan.ImageRevNumber < run.DriveRevNumber) {
    question = &texts::kOlderQuestion;
  } else if (scan.ImageRevNumber == run.DriveRevNumber) {
    question = &texts::kSameQuestion;
  }
  if (question == nullptr || run.AskYes(*question)) return true;
  run.window.SetSystemMenu(true);
  run.state.EndProgram();
  return false;
}

// Stops the medium and, unless the drive reports that none is loaded, asks
// to eject it. The results of the stop, the test and the eject are not used.
bool CheckMedium(RunContext& run) {
  run.StartStop(kStopMedium);
  if (!run.Pump(kSpinDownWait)) return false;
  run.TestUnitReady();
  if (run.state.Ended()) return false;
  const auto& sense = run.Sense();
  if ((sense[2] & 0x0F) == kSenseKeyNotReady &&
      sense[12] == kMediumNotPresent) {
    return true;
  }
  if (!run.AskYes(texts::kEjectQuestion)) {
    run.state.EndProgram();
    return false;
  }
  run.StartStop(kEjectMedium);
  return !run.state.Ended();
}

}  // namespace

bool CheckDrive(RunContext& run) {
  const bool bootMode = run.state.scan.BootModeFound != 0;
  if (!bootMode && !CheckBrand(run)) return false;
  CaptureRevision(run);
  if (run.state.Ended()) return false;
  if (bootMode) return true;
  return CheckRevision(run) && CheckMedium(run);
}

}  // namespace burnlet
