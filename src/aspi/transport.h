// Runs one ASPI request at a time for the drive that CurrentDrive selects:
// prepares the single request block, sets ASPI time-outs, sends it and waits
// on the window's thread, or, while LongCommandFlag is set, on a worker
// thread while the window's thread steps the progress bar in one-second
// slices and enforces the descriptor's TimeoutSeconds.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "aspi/aspi_request.h"
#include "aspi/drive_list.h"
#include "ports/aspi_entry_points.h"
#include "ports/host.h"
#include "ports/window.h"

namespace burnlet {

class Transport {
 public:
  // timeoutSeconds is read at each long request: the converted
  // TimeoutSeconds of the descriptor (T).
  Transport(Host& host, Window& window, const DriveList& drives,
            const std::uint32_t& timeoutSeconds);

  // Set by OpenAspi once the library is loaded; cleared when the library is
  // released, after which every request fails without reaching the layer.
  void SetEntryPoints(const AspiEntryPoints& entryPoints);
  void ClearEntryPoints();
  const AspiEntryPoints& EntryPoints() const { return entryPoints_; }

  // Clears the request and addresses it to the DriveTable entry that
  // CurrentDrive selects. An index past the table leaves the request
  // unaddressed, and ExecuteCommand then refuses it.
  void PrepareCommand();
  // Runs the prepared request; true when it completed without error. False
  // without reaching the layer when the library is released, the request
  // is unaddressed or its transfer length exceeds CommandBuffer.
  bool ExecuteCommand();
  // Sets the ASPI time-out of the drive the request addresses.
  bool SetAspiTimeout(std::uint32_t seconds);
  // The worker thread's body: sends the request and waits for its end.
  std::uint32_t CommandWorker();

  AspiRequest& Request() { return request_; }
  std::span<std::uint8_t, kCommandBufferSize> CommandBuffer() {
    return std::span<std::uint8_t, kCommandBufferSize>(commandBuffer_);
  }
  const std::array<std::uint8_t, kSenseLength>& SenseData() const {
    return senseData_;
  }

  std::uint8_t LongCommandFlag = 0;
  std::uint8_t FirstCommandFlag = 1;
  std::uint8_t CommandErrorFlag = 0;

 private:
  bool ExecuteOnWindowThread();
  bool ExecuteOnWorker();
  void StepProgress();
  void WaitForStatus();
  std::uint8_t Status();

  Host& host_;
  Window& window_;
  const DriveList& drives_;
  const std::uint32_t& timeoutSeconds_;
  AspiEntryPoints entryPoints_;
  AspiRequest request_{};
  alignas(16) std::array<std::uint8_t, kCommandBufferSize> commandBuffer_{};
  std::array<std::uint8_t, kSenseLength> senseData_{};
  bool addressed_ = false;
};

}  // namespace burnlet
