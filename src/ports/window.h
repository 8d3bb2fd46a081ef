// The Window port: what the program's logic reads and changes on the main
// window `Form1` and the application object. The Win32 window (src/win32)
// implements it on real controls; the fake window for tests records every
// visible change, answers message boxes from a script and can play a user's
// action at a chosen message pump.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace burnlet {

// Message-box style words and results, as the Windows API defines them.
inline constexpr std::uint32_t kMbOk = 0x00;
inline constexpr std::uint32_t kMbYesNo = 0x04;
inline constexpr std::uint32_t kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

enum class TimerId { Timer1, Timer2, Timer3 };

struct ProgressState {
  int min = 0;
  int max = 100;
  int position = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  // Form1.
  virtual void SetCaption(std::string_view text) = 0;
  // biSystemMenu in BorderIcons: the system menu and its close box.
  virtual void SetSystemMenu(bool present) = 0;
  // Closes the window; the close handler (FormClose) runs as it would for
  // the user's close box.
  virtual void Close() = 0;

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

  // ProgressBar1 and StatusBar1.
  virtual void SetProgressEnabled(bool enabled) = 0;
  virtual ProgressState Progress() = 0;
  virtual void SetProgressRange(int min, int max) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetStatusText(std::string_view text) = 0;

  // Timer1 to Timer3.
  virtual void SetTimerEnabled(TimerId timer, bool enabled) = 0;

  // The application object.
  // A modal message box owned by the application window. No caption means
  // the system's default caption. Returns the button's id (kIdYes, ...).
  virtual int ShowMessage(std::string_view text,
                          std::optional<std::string_view> caption,
                          std::uint32_t style) = 0;
  // Lets the application process the window messages that are waiting.
  virtual void ProcessMessages() = 0;
  // Posts the quit request that ends the message loop at its next turn.
  virtual void PostQuit() = 0;
};

}  // namespace burnlet
