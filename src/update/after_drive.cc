// Settle, poll and refresh after a drive's update.
#include "update/after_drive.h"

#include "commands/replies.h"
#include "common/texts.h"
#include "update/revision_inquiry.h"

namespace burnlet {

namespace {

constexpr Milliseconds kSettleWait{5000};
constexpr Milliseconds kRetryWait{1000};
constexpr int kInquiryRetries = 3;

// Whether the sense the poll sees is a bare UNIT ATTENTION: the key with no
// flag bit beside it (byte 2 exactly 6). Sense an earlier attempt left
// counts too: a failure that brings none of its own goes on polling.
bool UnitAttention(const SenseReading& sense) {
  return sense.key == kSenseKeyUnitAttention && sense.flags == 0;
}

// Repeats TEST UNIT READY back to back while the drive reports UNIT
// ATTENTION, at most kMaxUnitAttentionPolls times and, since each try may
// run up to its bound, no new try once kUnitAttentionPollTime has passed.
void PollUnitAttention(RunContext& run) {
  Host& host = run.state.host;
  const std::uint32_t start = host.TickCount();
  for (int attempt = 0; attempt < kMaxUnitAttentionPolls; ++attempt) {
    if (run.TestUnitReady()) return;
    if (run.state.Ended() || !UnitAttention(run.Sense())) return;
    if (TimeSince(host, start) >= kUnitAttentionPollTime) return;
  }
}

void RefreshDriveItem(RunContext& run) {
  run.window.SetDriveItemText(run.drive, DriveItemText(run.Buffer()));
  run.window.SelectDriveItem(run.drive);
  run.window.FocusDriveList();
}

// The drive answers INQUIRY again, with its whole revision; a late answer
// leaves its item as it was.
bool ConfirmDriveAnswers(RunContext& run) {
  if (InquiryWithRevision(run)) {
    RefreshDriveItem(run);
    return true;
  }
  if (!run.Pump(kRetryWait)) return false;
  for (int retry = 0; retry < kInquiryRetries; ++retry) {
    if (InquiryWithRevision(run)) return true;
  }
  return run.EndRunOnFailure(RunEnding::Message(
      texts::kFlashMayError, std::nullopt, kMbOk, SystemMenu::PutBack));
}

}  // namespace

bool AfterDrive(RunContext& run) {
  if (!run.Pump(kSettleWait)) return false;
  run.state.transport.ClearLongCommandFlag();
  const int max = run.window.Progress().max;
  run.window.SetProgressPosition(max * 4 / 5);
  PollUnitAttention(run);
  if (run.state.Ended()) return false;
  run.window.SetProgressPosition(max);
  run.window.SetStatusText(texts::kStatusSuccess);
  return ConfirmDriveAnswers(run);
}

}  // namespace burnlet
