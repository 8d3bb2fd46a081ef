// The Window port on real Win32 controls: the program's operations on
// Form1's controls, its timers and its message boxes.
// clang-format off
#include "win32/windows_api.h"
#include <commctrl.h>
// clang-format on

#include <string>

#include "win32/modal_message.h"
#include "win32/win32_window.h"
#include "win32/window_text.h"

namespace burnlet::win32 {
namespace {

// Each enabled timer ticks once a second; ids 1 to 3 are the ones OnFormMessage routes to
// Timer1Timer, Timer2Timer and Timer3Timer.
constexpr UINT kTimerPeriodMs = 1000;
constexpr UINT_PTR kTimerIds[] = {1, 2, 3};

// Maps a timer to its index in timerEnabled_ and kTimerIds; a value outside the enumeration falls
// back to slot 0.
std::size_t TimerSlot(TimerId timer) {
  switch (timer) {
    case TimerId::Timer1:
      return 0;
    case TimerId::Timer2:
      return 1;
    case TimerId::Timer3:
      return 2;
  }
  return 0;
}

// The string_view need not end in a NUL, so it is copied into a std::string for the API call.
void SetText(HWND window, std::string_view text) {
  ::SetWindowTextA(window, std::string(text).c_str());
}

}  // namespace

void Win32Window::SetCaption(std::string_view text) { SetText(form_, text); }

// SWP_FRAMECHANGED makes Windows redraw the frame with the new style; without WS_SYSMENU,
// OnSystemCommand also swallows SC_CLOSE, so Alt+F4 stops working.
void Win32Window::SetSystemMenu(bool present) {
  LONG style = ::GetWindowLongA(form_, GWL_STYLE);
  style = present ? (style | WS_SYSMENU) : (style & ~LONG{WS_SYSMENU});
  ::SetWindowLongA(form_, GWL_STYLE, style);
  ::SetWindowPos(form_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                     SWP_FRAMECHANGED);
}

// Closing goes through WM_CLOSE, so OnClose asks FormCloseQuery exactly as it does for a user's
// close.
void Win32Window::Close() { ::SendMessageA(form_, WM_CLOSE, 0, 0); }

// Both top-level windows hold off the session's end, so both give the
// reason.
bool Win32Window::SetShutdownBlockReason(
    std::optional<std::string_view> reason) {
  // Both results are taken before they are combined, so the form still gets its reason when the
  // application window's call fails.
  const bool application = SetBlockReason(lookup_, application_, reason);
  const bool form = SetBlockReason(lookup_, form_, reason);
  return application && form;
}

void Win32Window::AddDriveItem(std::string_view text) {
  ::SendMessageA(driveList_, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

void Win32Window::SetDriveItemText(int index, std::string_view text) {
  // An index outside the list is ignored. The combo box cannot replace an item in place, so the
  // text is deleted and inserted again at the same index.
  if (index < 0 || index >= DriveItemCount()) return;
  const bool selected = SelectedDriveItem() == index;
  ::SendMessageA(driveList_, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  ::SendMessageA(driveList_, CB_INSERTSTRING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(std::string(text).c_str()));
  // Deleting the selected item clears the selection; if item 2 was selected, it is selected again
  // after the replacement.
  if (selected) SelectDriveItem(index);
}

int Win32Window::DriveItemCount() {
  return static_cast<int>(::SendMessageA(driveList_, CB_GETCOUNT, 0, 0));
}

void Win32Window::SelectDriveItem(int index) {
  ::SendMessageA(driveList_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// CB_ERR, meaning nothing is selected, is returned as -1.
int Win32Window::SelectedDriveItem() {
  const LRESULT index = ::SendMessageA(driveList_, CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void Win32Window::FocusDriveList() { ::SetFocus(driveList_); }

void Win32Window::SetDriveListVisible(bool visible) {
  ::ShowWindow(driveList_, visible ? SW_SHOW : SW_HIDE);
}

void Win32Window::SetDriveListEnabled(bool enabled) {
  ::EnableWindow(driveList_, enabled ? TRUE : FALSE);
}

void Win32Window::SetRevisionText(std::string_view text) {
  SetText(revisionField_, text);
}

std::string Win32Window::RevisionText() { return WindowText(revisionField_); }

void Win32Window::SetUpdateEnabled(bool enabled) {
  ::EnableWindow(updateButton_, enabled ? TRUE : FALSE);
}

void Win32Window::SetExitEnabled(bool enabled) {
  ::EnableWindow(exitButton_, enabled ? TRUE : FALSE);
}

void Win32Window::SetButtonsVisible(bool visible) {
  ::ShowWindow(buttonPanel_, visible ? SW_SHOW : SW_HIDE);
}

void Win32Window::SetPanelText(std::string_view text) {
  SetText(messagePanel_, text);
}

void Win32Window::SetProgressEnabled(bool enabled) {
  ::EnableWindow(progressBar_, enabled ? TRUE : FALSE);
}

// The progress bar through the messages the comctl32 of a plain Windows 95
// (4.00) has: it can neither report its range nor be asked its position,
// so the range is kept here and the position read as what a move by 0
// returns. Its range is 16 bits wide; the program's (0 to TimeoutSeconds,
// a 16-bit value) always fits.
ProgressState Win32Window::Progress() {
  const auto position =
      static_cast<int>(::SendMessageA(progressBar_, PBM_DELTAPOS, 0, 0));
  return {progressMin_, progressMax_, position};
}

// The range is stored before it is sent, so Progress reports it even though the control cannot be
// asked for it.
void Win32Window::SetProgressRange(int min, int max) {
  progressMin_ = min;
  progressMax_ = max;
  // A range within 0 to 0xFFFF uses the 16-bit message, where MAKELPARAM packs min into the low
  // word and max into the high word. For example, 0 to 30 becomes MAKELPARAM(0, 30). Any wider
  // range needs PBM_SETRANGE32.
  if (min >= 0 && max <= 0xFFFF) {
    ::SendMessageA(progressBar_, PBM_SETRANGE, 0, MAKELPARAM(min, max));
  } else {
    ::SendMessageA(progressBar_, PBM_SETRANGE32, static_cast<WPARAM>(min),
                   static_cast<LPARAM>(max));
  }
}

void Win32Window::SetProgressPosition(int position) {
  ::SendMessageA(progressBar_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void Win32Window::SetStatusText(std::string_view text) {
  ::SendMessageA(statusBar_, SB_SETTEXTA, SB_SIMPLEID,
                 reinterpret_cast<LPARAM>(std::string(text).c_str()));
}

void Win32Window::SetTimerEnabled(TimerId timer, bool enabled) {
  const std::size_t slot = TimerSlot(timer);
  // Nothing happens when the state is already the one asked for. Calling SetTimer again on a
  // running id would restart its one-second countdown and delay the pending tick.
  if (timerEnabled_[slot] == enabled) return;
  timerEnabled_[slot] = enabled;
  if (enabled) {
    ::SetTimer(form_, kTimerIds[slot], kTimerPeriodMs, nullptr);
  } else {
    ::KillTimer(form_, kTimerIds[slot]);
  }
}

int Win32Window::ShowMessage(std::string_view text,
                             std::optional<std::string_view> caption,
                             std::uint32_t style) {
  // The box is owned by the application window, which is the owner of every message box the
  // program shows.
  return ShowModalMessage(application_, form_, text, caption, style);
}

}  // namespace burnlet::win32
