// Request execution: the single request block, the ASPI time-out request,
// the bounded wait on the window's thread and the worker thread with its
// one-second progress slices.
#include "aspi/transport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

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
// How many bytes of sense data the layer is asked to write.
constexpr std::size_t kSenseWritten = kSenseAsked;

// The time-out field holds half-seconds; a value too large for it is held
// at the largest one rather than wrapped around to a short time-out.
std::uint32_t HalfSeconds(std::uint32_t seconds) {
  return seconds > 0x7FFFFFFFu ? 0xFFFFFFFFu : seconds * 2;
}

}  // namespace

Transport::Transport(Host& host, TransportWindow& window,
                     const DriveList& drives)
    : host_(host), window_(window), drives_(drives) {}

void Transport::SetBufferObserver(
    std::function<void(std::span<std::uint8_t>)> observer) {
  bufferObserver_ = std::move(observer);
  if (bufferObserver_) bufferObserver_(pair_->buffer);
}

void Transport::SetEntryPoints(const AspiEntryPoints& entryPoints) {
  entryPoints_ = entryPoints;
}

void Transport::ClearEntryPoints() { entryPoints_ = AspiEntryPoints{}; }

void Transport::PrepareCommand() {
  // Everything before the sense area; the sense bytes of the last check
  // condition stay where they are.
  AspiRequest& request = pair_->request;
  std::memset(&request, 0, offsetof(AspiRequest, sense));
  request.commandCode = kAspiExecuteCommand;
  // Only the drives found: past them the table holds no drive (after a
  // complete scan CurrentDrive rests at DriveCount).
  addressed_ = drives_.CurrentDrive < drives_.DriveCount &&
               drives_.CurrentDrive < drives_.DriveTable.size();
  if (addressed_) {
    const std::uint32_t entry = drives_.DriveTable[drives_.CurrentDrive];
    request.hostAdapter = static_cast<std::uint8_t>(entry >> 8);
    request.target = static_cast<std::uint8_t>(entry);
  }
  // A 32-bit build holds the whole address here; a 64-bit test build its
  // low half, which the simulated layer resolves against the buffers it
  // has been told about.
  request.bufferAddress = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(pair_->buffer.data()));
  request.senseLength = kSenseAsked;
  request.cdbLength = kCommandBlockLength;
}

bool Transport::SetAspiTimeout(std::uint32_t seconds) {
  if (entryPoints_.SendASPI32Command == nullptr) return false;
  AspiTimeoutRequest timeout{};
  timeout.commandCode = kAspiGetSetTimeouts;
  timeout.flags = kTimeoutFlagSet;
  timeout.hostAdapter = Request().hostAdapter;
  timeout.target = Request().target;
  timeout.lun = Request().lun;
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
  senseFromLastRequest_ = false;
  const std::uint8_t fill = std::exchange(dataInFill_, 0);
  // Never reach a released library, an undefined drive, or memory past
  // the end of CommandBuffer.
  if (entryPoints_.SendASPI32Command == nullptr || !addressed_ ||
      Request().bufferLength > kCommandBufferSize) {
    return false;
  }
  ClearDataIn(fill);
  return longCommandFlag_ != 0 ? ExecuteOnWorker() : ExecuteOnWindowThread();
}

void Transport::ClearDataIn(std::uint8_t fill) {
  // Never for data out: the block to be sent is already in the buffer.
  const AspiRequest& request = Request();
  if ((request.flags & (kFlagsDataIn | kFlagsDataOut)) != kFlagsDataIn) return;
  std::fill_n(pair_->buffer.begin(), request.bufferLength, fill);
}

bool Transport::ExecuteOnWindowThread() {
  if (FirstCommandFlag != 0) {
    FirstCommandFlag = 0;
    SetAspiTimeout(kFirstCommandTimeoutSeconds);
  }
  // The sense bytes this request brings are told apart from those an
  // earlier one left by clearing the part the layer writes; a request that
  // brings none gets the earlier bytes back.
  AspiRequest& request = Request();
  const std::array<std::uint8_t, kSenseLength> before = SenseArea();
  std::fill_n(request.sense, kSenseWritten, std::uint8_t{0});
  entryPoints_.SendASPI32Command(&request);
  const bool ended = WaitForStatus(kRequestBound);
  if (!ended) GiveUp(before);
  window_.ProcessMessages();
  if (!ended) return false;
  CopySense(before);
  return Status() == kAspiStatusDone;
}

void Transport::CopySense(
    const std::array<std::uint8_t, kSenseLength>& before) {
  AspiRequest& request = Request();
  const auto written = std::span(request.sense).first(kSenseWritten);
  senseFromLastRequest_ = std::any_of(written.begin(), written.end(),
                                      [](std::uint8_t b) { return b != 0; });
  if (!senseFromLastRequest_) {
    std::copy_n(before.begin(), kSenseWritten, request.sense);
  }
  senseData_ = SenseArea();
}

std::array<std::uint8_t, kSenseLength> Transport::SenseArea() {
  std::array<std::uint8_t, kSenseLength> sense{};
  std::copy(std::begin(Request().sense), std::end(Request().sense),
            sense.begin());
  return sense;
}

void Transport::GiveUp(const std::array<std::uint8_t, kSenseLength>& sense) {
  auto fresh = std::make_unique<RequestPair>();
  // The sense area carries on with what it held before the request; the
  // given-up block's own may be written by the layer at any moment.
  std::copy(sense.begin(), sense.end(), fresh->request.sense);
  abandoned_.push_back(std::move(pair_));
  pair_ = std::move(fresh);
  if (bufferObserver_) bufferObserver_(pair_->buffer);
}

bool Transport::ExecuteOnWorker() {
  const std::uint32_t limit = timeoutSeconds_;
  SetAspiTimeout(limit);
  window_.SetStatusText(texts::kStatusUpdating);
  workerGaveUp_ = false;
  const std::array<std::uint8_t, kSenseLength> sense = SenseArea();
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
  if (workerGaveUp_) GiveUp(sense);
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
  entryPoints_.SendASPI32Command(&Request());
  const Milliseconds bound =
      std::chrono::seconds(timeoutSeconds_) + kLongRequestGrace;
  if (!WaitForStatus(bound)) {
    // Left to the layer; the window's thread takes a fresh block once this
    // thread has ended.
    workerGaveUp_ = true;
    CommandErrorFlag = 1;
    return 0;
  }
  if (Status() != kAspiStatusDone) CommandErrorFlag = 1;
  return 0;
}

std::uint8_t Transport::Status() {
  // The layer writes the status byte from elsewhere, after the data and
  // the sense bytes: acquire order makes those visible once it has changed.
  return std::atomic_ref<std::uint8_t>(Request().status)
      .load(std::memory_order_acquire);
}

bool Transport::WaitForStatus(Milliseconds bound) {
  const std::uint32_t start = host_.TickCount();
  for (int polls = 0; Status() == kAspiStatusPending; ++polls) {
    const Milliseconds waited = TimeSince(host_, start);
    if (waited >= bound) return false;
    if (polls < kYieldingPolls) {
      host_.Yield();
    } else {
      const Milliseconds pause =
          polls < kShortSleepPolls ? kShortPollSleep : kLongPollSleep;
      host_.Sleep(std::min(pause, bound - waited));
    }
  }
  return true;
}

}  // namespace burnlet
