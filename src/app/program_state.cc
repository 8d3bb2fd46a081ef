// The state of one program run and the two routines that act on all of it.
#include "app/program_state.h"

#include <iostream>

#include "app/routines.h"

namespace burnlet {

ProgramState::ProgramState(Host& hostPort, Window& windowPort,
                           ImageSlotView imageSlot,
                           DescriptorView descriptorView)
    : host(hostPort),
      window(windowPort),
      slot(imageSlot),
      descriptorBytes(descriptorView),
      descriptor(descriptorView),
      transport(hostPort, windowPort, drives, timeoutSeconds),
      DecodedImage(kDecodedImageSize, 0),
      decoderOut(&std::cout),
      decoderErr(&std::cerr) {}

void ProgramState::EndProgram() {
  ended_ = true;
  window.PostQuit();
  // Cut the transport off first: no request may reach a released library.
  transport.ClearEntryPoints();
  if (AspiLibrary != 0) {
    host.FreeLibrary(AspiLibrary);
    AspiLibrary = 0;
  }
}

void ProgramState::PumpDelay(Milliseconds duration) {
  burnlet::PumpDelay(host, window, duration);
}

void ProgramState::ConvertTimeout() {
  descriptor.ConvertTimeout();
  timeoutSeconds = descriptor.TimeoutSeconds();
}

}  // namespace burnlet
