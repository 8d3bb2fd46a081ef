// The Window port on real Win32 controls: the message loop, the pump the
// program's waits use, and the window procedures of the application window,
// Form1 and the revision field, which hand the user's and the system's
// events to Form1's handlers.
#include <exception>

#include "win32/control_ids.h"
#include "win32/win32_window.h"

namespace burnlet::win32 {
namespace {

// Posted to the application window to hand activation to the window the
// user last worked in (Form1 or an open message box).
constexpr UINT kActivateLastPopup = WM_APP + 1;

template <typename Self>
Self* FromWindow(HWND window) {
  return reinterpret_cast<Self*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Stores the object given to CreateWindowEx on the window at its creation.
template <typename Self>
Self* AttachOnCreate(HWND window, UINT message, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  return FromWindow<Self>(window);
}

}  // namespace

int Win32Window::RunMessageLoop() {
  MSG message;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) Dispatch(message);
  return static_cast<int>(message.wParam);
}

void Win32Window::Dispatch(const MSG& message) {
  // Tab and arrow keys move between Form1's controls.
  if (form_ != nullptr &&
      ::IsDialogMessageA(form_, const_cast<MSG*>(&message))) {
    return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

void Win32Window::ProcessMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Leave the quit request for the message loop.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void Win32Window::PostQuit() {
  quitRequested_ = true;
  ::PostQuitMessage(0);
}

template <typename Handler>
void Win32Window::RunHandler(Handler handler) {
  if (events_ == nullptr) return;
  try {
    handler(*events_);
  } catch (const std::exception& error) {
    ShowExceptionBox(application_, error.what());
    // The program decides what follows: an exception that left a run ends
    // it, rather than leave the window locked.
    try {
      events_->EndAfterException();
    } catch (const std::exception& again) {
      ShowExceptionBox(application_, again.what());
    }
  }
}

std::optional<LRESULT> Win32Window::OnSessionMessage(UINT message,
                                                     WPARAM wParam,
                                                     LPARAM lParam) {
  if (events_ == nullptr) return std::nullopt;
  if (message == WM_QUERYENDSESSION) {
    bool mayEnd = true;
    RunHandler([&](FormEvents& events) {
      mayEnd = events.FormQueryEndSession((lParam & kEndSessionCritical) != 0);
    });
    return mayEnd ? TRUE : FALSE;
  }
  if (message == WM_POWERBROADCAST && wParam == kPowerQuerySuspend) {
    bool maySleep = true;
    RunHandler(
        [&](FormEvents& events) { maySleep = events.FormQuerySuspend(); });
    return maySleep ? TRUE : kBroadcastQueryDeny;
  }
  return std::nullopt;
}

LRESULT CALLBACK Win32Window::ApplicationProc(HWND window, UINT message,
                                              WPARAM wParam, LPARAM lParam) {
  auto* self = AttachOnCreate<Win32Window>(window, message, lParam);
  if (self == nullptr || self->application_ != window) {
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  return self->OnApplicationMessage(message, wParam, lParam);
}

LRESULT Win32Window::OnApplicationMessage(UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  if (const auto answer = OnSessionMessage(message, wParam, lParam)) {
    return *answer;
  }
  switch (message) {
    case WM_SYSCOMMAND:
      // Closing from the task bar closes Form1, under Form1's own rules.
      if ((wParam & 0xFFF0) == SC_CLOSE && form_ != nullptr) {
        ::SendMessageA(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      break;
    case WM_CLOSE:
      // End Task and other programs close the task-bar window; left to the
      // default handling, that would destroy it and Form1 without a word to
      // the program. Form1 takes it instead, under its own rules.
      if (form_ != nullptr) ::SendMessageA(form_, WM_CLOSE, 0, 0);
      return 0;
    case WM_SIZE:
      // Form1 and an open message box go and come back with the task-bar
      // entry (not every system does this for owned windows by itself).
      if (wParam == SIZE_MINIMIZED) {
        ::ShowOwnedPopups(application_, FALSE);
      } else if (wParam == SIZE_RESTORED) {
        ::ShowOwnedPopups(application_, TRUE);
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        ::PostMessageA(application_, kActivateLastPopup, 0, 0);
      }
      break;
    case kActivateLastPopup: {
      HWND popup = ::GetLastActivePopup(application_);
      // Hidden while the application was minimised, Form1 may no longer
      // count as the last active one; it is still the one to work in.
      if (popup == application_) popup = form_;
      if (popup != nullptr && ::IsWindowVisible(popup) &&
          ::IsWindowEnabled(popup) && ::GetActiveWindow() == application_) {
        ::SetActiveWindow(popup);
      }
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcA(application_, message, wParam, lParam);
}

LRESULT CALLBACK Win32Window::FormProc(HWND window, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  auto* self = AttachOnCreate<Win32Window>(window, message, lParam);
  if (self == nullptr || self->form_ != window) {
    return ::DefWindowProcA(window, message, wParam, lParam);
  }
  return self->OnFormMessage(message, wParam, lParam);
}

LRESULT Win32Window::OnFormMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (const auto answer = OnSessionMessage(message, wParam, lParam)) {
    return *answer;
  }
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      switch (wParam) {
        case 1:
          RunHandler([](FormEvents& events) { events.Timer1Timer(); });
          return 0;
        case 2:
          RunHandler([](FormEvents& events) { events.Timer2Timer(); });
          return 0;
        case 3:
          RunHandler([](FormEvents& events) { events.Timer3Timer(); });
          return 0;
        default:
          break;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int colour = reinterpret_cast<HWND>(lParam) == revisionField_
                             ? COLOR_INACTIVEBORDER
                             : COLOR_BTNFACE;
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkColor(dc, ::GetSysColor(colour));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(colour));
    }
    case WM_SYSCOMMAND:
      if (OnSystemCommand(wParam)) return 0;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(form_, message, wParam, lParam);
}

void Win32Window::OnCommand(int id, int code) {
  if (id == kIdDriveList && code == CBN_SELCHANGE) {
    RunHandler([](FormEvents& events) { events.cbDrvChange(); });
  } else if (id == kIdUpdateButton && code == BN_CLICKED) {
    RunHandler([](FormEvents& events) { events.bbFlashClick(); });
  } else if (id == kIdExitButton && code == BN_CLICKED) {
    RunHandler([](FormEvents& events) { events.btnExitClick(); });
  }
}

// Returns true when the command is handled here.
bool Win32Window::OnSystemCommand(WPARAM command) {
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      // Without its system menu the window offers no way to close it (an
      // update is under way); Alt+F4 must not close it either.
      return (::GetWindowLongA(form_, GWL_STYLE) & WS_SYSMENU) == 0;
    case SC_MINIMIZE:
      // Minimising Form1 minimises the application: the task-bar entry
      // then brings both back.
      ::ShowWindow(application_, SW_MINIMIZE);
      return true;
    default:
      return false;
  }
}

// The close box, the system menu, Alt+F4, Close(), End Task and WM_CLOSE
// from any program to either window end here. The program decides whether
// the close may go ahead; a refused one leaves both windows as they are.
void Win32Window::OnClose() {
  bool mayClose = false;
  RunHandler(
      [&mayClose](FormEvents& events) { mayClose = events.FormCloseQuery(); });
  if (!mayClose) return;
  RunHandler([](FormEvents& events) { events.FormClose(); });
  ::ShowWindow(form_, SW_HIDE);
}

LRESULT CALLBACK Win32Window::RevisionFieldProc(HWND window, UINT message,
                                                WPARAM wParam, LPARAM lParam) {
  auto* self = FromWindow<Win32Window>(window);
  return self->OnRevisionFieldMessage(message, wParam, lParam);
}

// A click is a left button release over the field.
LRESULT Win32Window::OnRevisionFieldMessage(UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  const LRESULT result = ::CallWindowProcA(
      revisionFieldDefault_, revisionField_, message, wParam, lParam);
  if (message == WM_LBUTTONUP) {
    RECT area;
    ::GetClientRect(revisionField_, &area);
    const POINT point{static_cast<short>(LOWORD(lParam)),
                      static_cast<short>(HIWORD(lParam))};
    if (::PtInRect(&area, point)) {
      RunHandler([](FormEvents& events) { events.eUpdateClick(); });
    }
  }
  return result;
}

}  // namespace burnlet::win32
