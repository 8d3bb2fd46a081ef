// The state of one program run and the two routines that act on all of it.
#include "state/program_state.h"

#include <cstdio>

#include "common/stdio_stream.h"
#include "common/texts.h"
#include "state/pump_delay.h"

namespace burnlet {
namespace {

// Created on first use and never destroyed, so that they outlive every
// program object.
std::ostream& StandardOutput() {
  static auto* stream = new StdioStream(stdout);
  return *stream;
}

std::ostream& StandardError() {
  static auto* stream = new StdioStream(stderr);
  return *stream;
}

}  // namespace

ProgramState::ProgramState(Host& hostPort, Window& windowPort,
                           ImageSlotView imageSlot,
                           DescriptorView descriptorView)
    : host(hostPort),
      window(windowPort),
      slot(imageSlot),
      descriptorBytes(descriptorView),
      descriptor(descriptorView),
      transport(hostPort, windowPort, drives),
      DecodedImage(kDecodedImageSize, 0),
      decoderOut(&StandardOutput()),
      decoderErr(&StandardError()) {}

void ProgramState::EndProgram() {
  ended_ = true;
  ReleaseSession();
  window.PostQuit();
  // Cut the transport off first: no request may reach a released library.
  transport.ClearEntryPoints();
  ReleaseLibraryWhenIdle();
}

void ProgramState::ReleaseLibraryWhenIdle() {
  if (AspiLibrary == 0 || transport.WorkerRunning()) return;
  host.FreeLibrary(AspiLibrary);
  AspiLibrary = 0;
}

void ProgramState::HoldSession() {
  if (sessionHeld_) return;
  sessionHeld_ = true;
  // Either may be missing on an older system; the answers to the session's
  // end and to suspend queries hold it off all the same.
  host.KeepSystemAwake(true);
  window.SetShutdownBlockReason(texts::kShutdownBlockReason);
}

void ProgramState::ReleaseSession() {
  if (!sessionHeld_) return;
  sessionHeld_ = false;
  window.SetShutdownBlockReason(std::nullopt);
  host.KeepSystemAwake(false);
}

void ProgramState::PumpDelay(Milliseconds duration) {
  burnlet::PumpDelay(host, window, duration);
}

void ProgramState::ConvertTimeout() {
  descriptor.ConvertTimeout();
  transport.SetTimeoutSeconds(descriptor.TimeoutSeconds());
}

}  // namespace burnlet
