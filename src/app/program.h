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
  // WM_QUERYENDSESSION to either window: whether Windows may end the
  // session (shut down, restart, log off) now. Not while a drive is
  // written, unless the end is critical, which no program can refuse.
  bool FormQueryEndSession(bool critical);
  // PBT_APMQUERYSUSPEND (95 to XP): whether the system may sleep now.
  bool FormQuerySuspend();
  // After an exception escaped a handler and its box has been shown: one
  // that escaped during a run ends the program, so that the window is not
  // left locked with the run's flag still set; outside a run the program
  // carries on.
  void EndAfterException();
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
  // An exception left the run; EndAfterException ends the program.
  bool runBroken_ = false;
};

}  // namespace burnlet
