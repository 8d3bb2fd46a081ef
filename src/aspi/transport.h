// Runs one ASPI request at a time for the drive that CurrentDrive selects:
// prepares the single request block, sets ASPI time-outs, sends it and waits
// on the window's thread, or, while LongCommandFlag is set, on a worker
// thread while the window's thread steps the progress bar in one-second
// slices and enforces the descriptor's TimeoutSeconds. Every wait has a bound
// of its own, so that a drive or layer that never answers cannot hang the
// program, whatever time-outs the layer keeps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "aspi/aspi_request.h"
#include "aspi/drive_list.h"
#include "aspi/sense_reading.h"
#include "ports/aspi_entry_points.h"
#include "ports/host.h"
#include "ports/transport_window.h"

namespace burnlet {

// How long the window's thread waits for a request before it gives up on it
// and counts it as failed. A healthy drive answers INQUIRY, TEST UNIT READY,
// the vendor functions and a block write at once, and stops or ejects a disc
// within a few seconds (the first request of a run asks the layer for 7);
// thirty seconds is well above that, and still lets a run over eight silent
// drives end in minutes.
inline constexpr Milliseconds kRequestBound{30000};
// A worker-thread request (the commit, and whatever is sent while
// LongCommandFlag is set) may take TimeoutSeconds; the layer was asked to
// abort it then. The worker gives up this much later, when the layer plainly
// keeps no time-out: the request is then a failed one past its time-out.
inline constexpr Milliseconds kLongRequestGrace{30000};

// The request block and the data buffer of one request. A request the
// program gave up on keeps its pair until the program ends: the layer may
// still complete it late, into its own block and buffer, which nothing reads
// or reuses.
struct RequestPair {
  AspiRequest request{};
  alignas(16) std::array<std::uint8_t, kCommandBufferSize> buffer{};
};

class Transport {
 public:
  Transport(Host& host, TransportWindow& window, const DriveList& drives);
  Transport(const Transport&) = delete;
  Transport& operator=(const Transport&) = delete;

  // Set by OpenAspi once the library is loaded; cleared when the library is
  // released, after which every request fails without reaching the layer.
  void SetEntryPoints(const AspiEntryPoints& entryPoints);
  void ClearEntryPoints();
  const AspiEntryPoints& EntryPoints() const { return entryPoints_; }

  // Clears the request and addresses it to the DriveTable entry that
  // CurrentDrive selects. An index past the drives found leaves the request
  // unaddressed, and ExecuteCommand then refuses it.
  void PrepareCommand();
  // Runs the prepared request; true when it completed without error. False
  // without reaching the layer when the library is released, the request
  // is unaddressed or its transfer length exceeds CommandBuffer. False, too,
  // for a request given up on past its bound; the next request then gets a
  // fresh block and buffer. A data-in request first clears its data area
  // (its transfer length from the start of CommandBuffer), on either path:
  // a drive or bridge may complete it with fewer bytes than asked, and the
  // bytes that did not arrive then read as zero, never as what an earlier
  // request left there. A data-out request sends the buffer as it stands.
  bool ExecuteCommand();
  // The next request's data area, if it is a data-in request, is filled
  // with fill instead of zeros; the request after it is cleared again. For
  // a caller that must tell a zero the drive sent from a byte it did not.
  void FillNextDataIn(std::uint8_t fill) { dataInFill_ = fill; }
  // Sets the ASPI time-out of the drive the request addresses.
  bool SetAspiTimeout(std::uint32_t seconds);
  // The worker thread's body: sends the request and waits for its end, at
  // most T plus kLongRequestGrace.
  std::uint32_t CommandWorker();

  AspiRequest& Request() { return pair_->request; }
  std::span<std::uint8_t, kCommandBufferSize> CommandBuffer() {
    return std::span<std::uint8_t, kCommandBufferSize>(pair_->buffer);
  }
  const std::array<std::uint8_t, kSenseLength>& SenseData() const {
    return senseData_;
  }
  // Whether the last request ran on the window's thread and ended with sense
  // bytes of its own. SenseData otherwise repeats an earlier request's, which
  // say nothing about this one.
  bool SenseFromLastRequest() const { return senseFromLastRequest_; }
  // SenseData as the steps read it, with whether it came with the last
  // request.
  SenseReading LastSense() const {
    return ReadSense(senseData_, senseFromLastRequest_);
  }

  // Called with the data buffer now and whenever a fresh one replaces it.
  // The simulated layer of a 64-bit test build finds buffers by the low half
  // of their address and must learn each one.
  void SetBufferObserver(std::function<void(std::span<std::uint8_t>)> observer);

  // The converted TimeoutSeconds of the descriptor (T): how long a long
  // request may run. The start-up hands it over each time it converts it.
  void SetTimeoutSeconds(std::uint32_t seconds) { timeoutSeconds_ = seconds; }
  std::uint32_t TimeoutSeconds() const { return timeoutSeconds_; }

  // LongCommandFlag: while it is set, every request runs on the worker
  // thread, bounded by T. The commit sets it; the update run clears it once
  // the drive has settled after its commit.
  void SetLongCommandFlag() { longCommandFlag_ = 1; }
  void ClearLongCommandFlag() { longCommandFlag_ = 0; }
  std::uint8_t LongCommandFlag() const { return longCommandFlag_; }

  // True while the worker thread of a long request has not been seen to
  // end: the library it calls must not be released until then.
  bool WorkerRunning() const { return workerRunning_; }

  std::uint8_t FirstCommandFlag = 1;
  std::uint8_t CommandErrorFlag = 0;

 private:
  // Fills the data area of a data-in request with fill.
  void ClearDataIn(std::uint8_t fill);
  bool ExecuteOnWindowThread();
  bool ExecuteOnWorker();
  // Closes the worker thread once it has ended, on every way out of
  // ExecuteOnWorker.
  struct WorkerJoin {
    Transport& transport;
    ThreadHandle thread;
    ~WorkerJoin();
    void Ended();
  };
  void StepProgress();
  // False when the request had not ended within bound.
  bool WaitForStatus(Milliseconds bound);
  std::uint8_t Status();
  void CopySense(const std::array<std::uint8_t, kSenseLength>& before);
  // A copy of the request block's sense area as it stands.
  std::array<std::uint8_t, kSenseLength> SenseArea();
  // Leaves the current pair to the layer for good and takes a fresh one,
  // whose sense area holds sense.
  void GiveUp(const std::array<std::uint8_t, kSenseLength>& sense);

  Host& host_;
  TransportWindow& window_;
  const DriveList& drives_;
  std::uint32_t timeoutSeconds_ = 0;
  std::uint8_t longCommandFlag_ = 0;
  std::uint8_t dataInFill_ = 0;
  AspiEntryPoints entryPoints_;
  std::unique_ptr<RequestPair> pair_ = std::make_unique<RequestPair>();
  std::vector<std::unique_ptr<RequestPair>> abandoned_;
  std::array<std::uint8_t, kSenseLength> senseData_{};
  bool senseFromLastRequest_ = false;
  bool workerGaveUp_ = false;
  bool workerRunning_ = false;
  // The entry the worker sends its request to, taken when it starts: the
  // entry points may be cleared while it runs.
  SendCommandFn workerSend_ = nullptr;
  bool addressed_ = false;
  std::function<void(std::span<std::uint8_t>)> bufferObserver_;
};

}  // namespace burnlet
