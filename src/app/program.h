// The program's logic behind the main window Form1: it owns the state of one
// program run and offers the window's handlers. The real window (and the
// fake window in tests) calls these on the window's thread.
#pragma once

#include <cstdint>
#include <span>

#include "image/firmware.h"
#include "ports/host.h"
#include "ports/window.h"
#include "state/program_state.h"

namespace burnlet {

class Program {
 public:
  Program(Host& host, Window& window, ImageSlotView slot,
          DescriptorView descriptor);

  // Sets the caption and runs the start-up scan; called once after the
  // window's controls exist, before the window is first shown.
  void FormCreate();

  void cbDrvChange();
  void eUpdateClick();
  void btnExitClick();
  // Whether a close may go ahead now: the close box, Alt+F4, the task-bar
  // entry's close, or WM_CLOSE from any program to either window. From the
  // Update click to the run's end, the restart question included, only the
  // run's own close after a failed commit may; otherwise any may.
  bool FormCloseQuery();
  void FormClose();
  void Timer1Timer();
  void Timer2Timer();
  void Timer3Timer();
  void bbFlashClick();

  void EndProgram();
  void PumpDelay(Milliseconds duration);

  // Clicks on eUpdate so far (8 bits, wrapping).
  std::uint8_t RevisionClickCount = 0;
  std::uint32_t Timer1Tag = 0;
  std::uint32_t Timer3Tag = 0;

  ProgramState& State() { return state_; }

 private:
  ProgramState state_;
  bool timer3Enabled_ = true;
  bool updateRunning_ = false;
};

}  // namespace burnlet
