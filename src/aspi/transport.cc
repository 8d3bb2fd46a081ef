// Request execution: the single request block, the ASPI time-out request,
// the wait on the window's thread and the worker thread with its one-second
// progress slices.
#include "aspi/transport.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "common/texts.h"

namespace burnlet {
namespace {

constexpr std::uint8_t kSenseAsked = 14;
constexpr std::uint8_t kCommandBlockLength = 12;
constexpr std::uint8_t kTimeoutFlagSet = 0x10;
constexpr std::uint32_t kFirstCommandTimeoutSeconds = 7;
constexpr Milliseconds kSlice{1000};
// How the wait for the status byte spaces its polls: it first only yields
// the processor, so that a request that ends at once is seen at once; then
// sleeps 1 ms between polls for about a tenth of a second; then 10 ms, so
// that a request of many seconds (a commit) costs well under 1 % of a core
// while it runs, and its end is still seen within a hundredth of a second.
constexpr int kYieldingPolls = 16;
constexpr int kShortSleepPolls = kYieldingPolls + 100;
constexpr Milliseconds kShortPollSleep{1};
constexpr Milliseconds kLongPollSleep{10};

// The time-out field holds half-seconds; a value too large for it is held
// at the largest one rather than wrapped around to a short time-out.
std::uint32_t HalfSeconds(std::uint32_t seconds) {
  return seconds > 0x7FFFFFFFu ? 0xFFFFFFFFu : seconds * 2;
}

}  // namespace

Transport::Transport(Host& host, Window& window, const DriveList& drives,
                     const std::uint32_t& timeoutSeconds)
    : host_(host),
      window_(window),
      drives_(drives),
      timeoutSeconds_(timeoutSeconds) {}

void Transport::SetEntryPoints(const AspiEntryPoints& entryPoints) {
  entryPoints_ = entryPoints;
}

void Transport::ClearEntryPoints() { entryPoints_ = AspiEntryPoints{}; }

void Transport::PrepareCommand() {
  // Everything before the sense area; the sense bytes of the last check
  // condition stay where they are.
  std::memset(&request_, 0, offsetof(AspiRequest, sense));
  request_.commandCode = kAspiExecuteCommand;
  addressed_ = drives_.CurrentDrive < drives_.DriveTable.size();
  if (addressed_) {
    const std::uint32_t entry = drives_.DriveTable[drives_.CurrentDrive];
    request_.hostAdapter = static_cast<std::uint8_t>(entry >> 8);
    request_.target = static_cast<std::uint8_t>(entry);
  }
  // A 32-bit build holds the whole address here; a 64-bit test build its
  // low half, which the simulated layer resolves against the buffers it
  // has been told about.
  request_.bufferAddress = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(commandBuffer_.data()));
  request_.senseLength = kSenseAsked;
  request_.cdbLength = kCommandBlockLength;
}

bool Transport::SetAspiTimeout(std::uint32_t seconds) {
  if (entryPoints_.SendASPI32Command == nullptr) return false;
  AspiTimeoutRequest timeout{};
  timeout.commandCode = kAspiGetSetTimeouts;
  timeout.flags = kTimeoutFlagSet;
  timeout.hostAdapter = request_.hostAdapter;
  timeout.target = request_.target;
  timeout.lun = request_.lun;
  timeout.timeout = HalfSeconds(seconds);
  entryPoints_.SendASPI32Command(&timeout);
  if (std::atomic_ref<std::uint8_t>(timeout.status)
          .load(std::memory_order_acquire) == kAspiStatusDone) {
    return true;
  }
  window_.SetStatusText(texts::kStatusTimeoutFail);
  return false;
}

bool Transport::ExecuteCommand() {
  CommandErrorFlag = 0;
  // Never reach a released library, an undefined drive, or memory past
  // the end of CommandBuffer.
  if (entryPoints_.SendASPI32Command == nullptr || !addressed_ ||
      request_.bufferLength > kCommandBufferSize) {
    return false;
  }
  return LongCommandFlag != 0 ? ExecuteOnWorker() : ExecuteOnWindowThread();
}

bool Transport::ExecuteOnWindowThread() {
  if (FirstCommandFlag != 0) {
    FirstCommandFlag = 0;
    SetAspiTimeout(kFirstCommandTimeoutSeconds);
  }
  entryPoints_.SendASPI32Command(&request_);
  WaitForStatus();
  window_.ProcessMessages();
  std::copy(std::begin(request_.sense), std::end(request_.sense),
            senseData_.begin());
  return Status() == kAspiStatusDone;
}

bool Transport::ExecuteOnWorker() {
  const std::uint32_t limit = timeoutSeconds_;
  SetAspiTimeout(limit);
  window_.SetStatusText(texts::kStatusUpdating);
  const ThreadHandle thread =
      host_.StartThread([this] { return CommandWorker(); });
  if (thread == 0) return false;
  std::uint32_t slices = 0;
  while (!host_.WaitThread(thread, kSlice)) {
    StepProgress();
    ++slices;
    window_.ProcessMessages();
  }
  host_.CloseThread(thread);
  window_.SetStatusText(texts::kStatusReload);
  window_.SetProgressEnabled(false);
  if (slices > limit) {
    window_.ShowMessage(texts::kTimeOut, texts::kCaptionOk, kMbOk);
    return false;
  }
  return CommandErrorFlag == 0;
}

void Transport::StepProgress() {
  const ProgressState bar = window_.Progress();
  if (bar.position < bar.max) {
    window_.SetProgressPosition(bar.position + 1);
    window_.SetStatusText(texts::kStatusPleaseWait);
  } else {
    window_.SetProgressPosition(bar.min);
  }
}

std::uint32_t Transport::CommandWorker() {
  entryPoints_.SendASPI32Command(&request_);
  WaitForStatus();
  if (Status() != kAspiStatusDone) CommandErrorFlag = 1;
  return 0;
}

std::uint8_t Transport::Status() {
  // The layer writes the status byte from elsewhere, after the data and
  // the sense bytes: acquire order makes those visible once it has changed.
  return std::atomic_ref<std::uint8_t>(request_.status)
      .load(std::memory_order_acquire);
}

void Transport::WaitForStatus() {
  for (int polls = 0; Status() == kAspiStatusPending; ++polls) {
    if (polls < kYieldingPolls) {
      host_.Yield();
    } else {
      host_.Sleep(polls < kShortSleepPolls ? kShortPollSleep : kLongPollSleep);
    }
  }
}

}  // namespace burnlet
