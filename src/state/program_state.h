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

  // Posts the quit request and releases the ASPI library at most once; from
  // then on no request reaches the library.
  void EndProgram();
  // True once EndProgram has run: nothing may be sent to a drive any more.
  bool Ended() const { return ended_; }

  void PumpDelay(Milliseconds duration);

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
};

}  // namespace burnlet
