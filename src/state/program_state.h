// Everything one run of the program keeps, one instance each: the carried
// firmware and its descriptor, the drive list and the transport (with its
// request block and buffers), the packed selection and decoder with the
// decoded image, the scan's results and the ASPI library handle. The start-up
// scan and the update run work on this; Program owns it and hands it to them.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <vector>

#include "aspi/drive_list.h"
#include "aspi/transport.h"
#include "image/firmware.h"
#include "image/packed_container.h"
#include "image/packed_decoder.h"
#include "ports/host.h"
#include "ports/window.h"
#include "state/scan_state.h"

namespace burnlet {

class ProgramState {
 public:
  ProgramState(Host& host, Window& window, ImageSlotView slot,
               DescriptorView descriptorBytes);
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  // Posts the quit request, ends any hold on the session, and releases the
  // ASPI library at most once; from then on no request reaches the library.
  // While a long request's worker still runs, the release waits for
  // ReleaseLibraryWhenIdle after it has ended.
  void EndProgram();
  void ReleaseLibraryWhenIdle();
  // True once EndProgram has run: nothing may be sent to a drive any more.
  bool Ended() const { return ended_; }

  void PumpDelay(Milliseconds duration);

  // Holds off the end of the Windows session and idle sleep while a drive
  // is written: from its first block write until its last command has
  // ended. Each is harmless when already so.
  void HoldSession();
  void ReleaseSession();
  bool SessionHeld() const { return sessionHeld_; }

  // The run's own close after a failed commit: the one close that may go
  // ahead while a run is under way.
  void AllowRunClose() { runClosesWindow_ = true; }
  bool RunClosesWindow() const { return runClosesWindow_; }

  // Converts the descriptor's time-out and hands it to the transport.
  void ConvertTimeout();

  Host& host;
  Window& window;
  const ImageSlotView slot;
  const DescriptorView descriptorBytes;
  FirmwareDescriptor descriptor;
  DriveList drives;
  Transport transport;
  PackedSelection packedSelection;
  PackedDecoder packedDecoder;
  std::vector<std::uint8_t> DecodedImage;
  ScanState scan;
  LibraryHandle AspiLibrary = 0;
  // Where the decoder writes its fault texts and progress marks.
  std::ostream* decoderOut;
  std::ostream* decoderErr;

 private:
  bool ended_ = false;
  bool runClosesWindow_ = false;
  bool sessionHeld_ = false;
};

}  // namespace burnlet
