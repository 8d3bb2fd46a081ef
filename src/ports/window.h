// The Window port: what the program's logic reads and changes on the main
// window `Form1` and the application object. It extends the transport's
// part of it (TransportWindow). The Win32 window (src/win32) implements it on
// real controls; the fake window for tests records every visible change,
// answers message boxes from a script and can play a user's action at a
// chosen message pump.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ports/transport_window.h"

namespace burnlet {

enum class TimerId { Timer1, Timer2, Timer3 };

class Window : public TransportWindow {
 public:
  // Form1.
  virtual void SetCaption(std::string_view text) = 0;
  // biSystemMenu in BorderIcons: the system menu and its close box.
  virtual void SetSystemMenu(bool present) = 0;
  // Closes the window; the close handler (FormClose) runs as it would for
  // the user's close box.
  virtual void Close() = 0;
  // Names, with a reason, the program on the shutdown screen that lists
  // what holds off the end of the session (Vista on); nullopt withdraws
  // it. ShutdownBlockReasonCreate and -Destroy, looked up at run time and
  // called on the window's thread. False when the system lacks them.
  virtual bool SetShutdownBlockReason(
      std::optional<std::string_view> reason) = 0;

  // cbDrv, the drop-down list of drives.
  virtual void AddDriveItem(std::string_view text) = 0;
  virtual void SetDriveItemText(int index, std::string_view text) = 0;
  virtual int DriveItemCount() = 0;
  virtual void SelectDriveItem(int index) = 0;
  virtual int SelectedDriveItem() = 0;  // -1 when none
  virtual void FocusDriveList() = 0;
  virtual void SetDriveListVisible(bool visible) = 0;
  virtual void SetDriveListEnabled(bool enabled) = 0;

  // eUpdate, the read-only revision field.
  virtual void SetRevisionText(std::string_view text) = 0;
  virtual std::string RevisionText() = 0;

  // pCtrl with bbFlash and btnExit; Panel1 beneath it.
  virtual void SetUpdateEnabled(bool enabled) = 0;
  virtual void SetExitEnabled(bool enabled) = 0;
  virtual void SetButtonsVisible(bool visible) = 0;
  virtual void SetPanelText(std::string_view text) = 0;

  // ProgressBar1's range (the rest of it, and StatusBar1, in
  // TransportWindow).
  virtual void SetProgressRange(int min, int max) = 0;

  // Timer1 to Timer3.
  virtual void SetTimerEnabled(TimerId timer, bool enabled) = 0;

  // The application object (its message box and message pump in
  // TransportWindow).
  // Posts the quit request that ends the message loop at its next turn.
  virtual void PostQuit() = 0;
};

}  // namespace burnlet
