// The Window port on real Win32 controls: the application's own top-level
// window "KOT Burnlet" (the task-bar entry, the owner of every message box,
// the window a second instance finds) and Form1 with the controls of the
// main window, built with the plain Windows API.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ports/window.h"
#include "win32/form_events.h"
#include "win32/late_functions.h"
#include "win32/unique_handle.h"
#include "win32/windows_api.h"

namespace burnlet::win32 {

class Win32Window final : public Window {
 public:
  // lookup finds the functions that only later systems have.
  explicit Win32Window(HINSTANCE instance, ExportLookup lookup = SystemExport);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  // Creates the application window (shown, so that it is the task-bar entry
  // and owns the start-up's message boxes) and Form1 with its controls and
  // timers, not yet shown. Throws std::runtime_error when Windows refuses.
  void Create();
  // The handlers for Form1's events; until set, events are ignored.
  void SetEvents(FormEvents* events) { events_ = events; }
  // Shows Form1 centred on the screen, on top, and makes it active.
  void Show();
  // Runs the message loop until the quit request; returns its exit code.
  int RunMessageLoop();
  // True once PostQuit has been called.
  bool QuitRequested() const { return quitRequested_; }

  // Window port.
  void SetCaption(std::string_view text) override;
  void SetSystemMenu(bool present) override;
  void Close() override;
  bool SetShutdownBlockReason(std::optional<std::string_view> reason) override;
  void AddDriveItem(std::string_view text) override;
  void SetDriveItemText(int index, std::string_view text) override;
  int DriveItemCount() override;
  void SelectDriveItem(int index) override;
  int SelectedDriveItem() override;
  void FocusDriveList() override;
  void SetDriveListVisible(bool visible) override;
  void SetDriveListEnabled(bool enabled) override;
  void SetRevisionText(std::string_view text) override;
  std::string RevisionText() override;
  void SetUpdateEnabled(bool enabled) override;
  void SetExitEnabled(bool enabled) override;
  void SetButtonsVisible(bool visible) override;
  void SetPanelText(std::string_view text) override;
  void SetProgressEnabled(bool enabled) override;
  ProgressState Progress() override;
  void SetProgressRange(int min, int max) override;
  void SetProgressPosition(int position) override;
  void SetStatusText(std::string_view text) override;
  void SetTimerEnabled(TimerId timer, bool enabled) override;
  int ShowMessage(std::string_view text,
                  std::optional<std::string_view> caption,
                  std::uint32_t style) override;
  void ProcessMessages() override;
  void PostQuit() override;

 private:
  static LRESULT CALLBACK ApplicationProc(HWND window, UINT message,
                                          WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam,
                                   LPARAM lParam);
  static LRESULT CALLBACK RevisionFieldProc(HWND window, UINT message,
                                            WPARAM wParam, LPARAM lParam);

  LRESULT OnApplicationMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnFormMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnRevisionFieldMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void RegisterClasses();
  void CreateApplicationWindow();
  void CreateForm();
  void CreateFonts();
  void CreateControls();
  void FitDriveListField();
  void ArrangeTabOrder();
  void StartTimers();
  void OnCommand(int id, int code);
  void OnClose();
  // WM_QUERYENDSESSION and WM_POWERBROADCAST to either window; nullopt
  // leaves the message to the default handling.
  std::optional<LRESULT> OnSessionMessage(UINT message, WPARAM wParam,
                                          LPARAM lParam);
  bool OnSystemCommand(WPARAM command);
  void Dispatch(const MSG& message);
  // Runs one handler, turning an escaping exception into the exception box,
  // since an exception must not unwind through the system's window code.
  template <typename Handler>
  void RunHandler(Handler handler);

  HINSTANCE instance_;
  ExportLookup lookup_;
  FormEvents* events_ = nullptr;
  bool quitRequested_ = false;

  HWND application_ = nullptr;
  HWND form_ = nullptr;
  HWND driveList_ = nullptr;
  HWND label_ = nullptr;
  HWND revisionField_ = nullptr;
  HWND messagePanel_ = nullptr;
  HWND buttonPanel_ = nullptr;
  HWND updateButton_ = nullptr;
  HWND exitButton_ = nullptr;
  HWND progressBar_ = nullptr;
  int progressMin_ = 0;
  int progressMax_ = 0;
  HWND statusBar_ = nullptr;
  WNDPROC revisionFieldDefault_ = nullptr;

  FontHandle windowFont_;     // Verdana -11
  FontHandle boldSmallFont_;  // Verdana -11 bold
  FontHandle labelFont_;      // Verdana -13
  FontHandle boldLargeFont_;  // Verdana -13 bold

  std::array<bool, 3> timerEnabled_{};
};

// Shows the text of an exception that nothing else handled.
void ShowExceptionBox(HWND owner, const char* text);

}  // namespace burnlet::win32
