// The Window port on real Win32 controls: building the application window
// and Form1 with its controls, fonts and timers, and showing Form1. The
// message loop and the window procedures are in win32_window_messages.cc,
// the port's operations on the controls in win32_window_port.cc.
#include "win32/win32_window.h"

#include <commctrl.h>

#include <stdexcept>
#include <string>

#include "common/texts.h"
#include "win32/control_ids.h"
#include "win32/panel_control.h"

namespace burnlet::win32 {
namespace {

// Form1's client area at 96 pixels per inch.
constexpr int kClientWidth = 384;
constexpr int kClientHeight = 171;

constexpr DWORD kFormStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT;

// Height of cbDrv's list when it drops down, below its 21-pixel field.
constexpr int kDropDownHeight = 8 * 13 + 2;
constexpr int kItemHeight = 13;
constexpr int kFieldHeight = 21;

// Registers the progress and status bar classes. The comctl32 of a plain
// Windows 95 (4.00) has no InitCommonControlsEx, and the loader refuses a
// program that imports a missing function, so it is looked up; where it is
// missing, InitCommonControls registers these classes (and every other).
void RegisterCommonControls() {
  using InitEx = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const HMODULE comctl32 = ::GetModuleHandleA("comctl32.dll");
  const auto initEx =
      comctl32 == nullptr
          ? nullptr
          : reinterpret_cast<InitEx>(reinterpret_cast<void*>(
                ::GetProcAddress(comctl32, "InitCommonControlsEx")));
  if (initEx == nullptr) {
    ::InitCommonControls();
    return;
  }
  const INITCOMMONCONTROLSEX controls{sizeof(controls),
                                      ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  initEx(&controls);
}

FontHandle MakeFont(int height, bool bold) {
  return FontHandle(::CreateFontA(
      height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
      DEFAULT_PITCH | FF_DONTCARE, "Verdana"));
}

void SetFont(HWND control, const FontHandle& font) {
  ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()),
                 FALSE);
}

}  // namespace

void ShowExceptionBox(HWND owner, const char* text) {
  ::MessageBoxA(owner, text, std::string(texts::kAppTitle).c_str(),
                MB_OK | MB_ICONSTOP);
}

Win32Window::Win32Window(HINSTANCE instance, ExportLookup lookup)
    : instance_(instance), lookup_(lookup) {}

Win32Window::~Win32Window() {
  // The handlers' owner may be gone already; destroying the windows must not
  // reach it.
  events_ = nullptr;
  if (form_ != nullptr) ::DestroyWindow(form_);
  if (application_ != nullptr) ::DestroyWindow(application_);
}

void Win32Window::Create() {
  RegisterCommonControls();
  RegisterClasses();
  CreateApplicationWindow();
  CreateFonts();
  CreateForm();
  CreateControls();
  ArrangeTabOrder();
  StartTimers();
}

namespace {

// The program's own icon (resource 1, resources/burnlet.rc.in) for the
// title bar and the task-bar button; the system's where the program file
// has no resources.
HICON ProgramIcon(HINSTANCE instance) {
  constexpr WORD kProgramIconId = 1;
  HICON icon = ::LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconId));
  return icon != nullptr ? icon : ::LoadIconA(nullptr, IDI_APPLICATION);
}

}  // namespace

void Win32Window::RegisterClasses() {
  WNDCLASSA application{};
  application.lpfnWndProc = ApplicationProc;
  application.hInstance = instance_;
  application.hIcon = ProgramIcon(instance_);
  application.lpszClassName = kApplicationClass;
  ::RegisterClassA(&application);

  WNDCLASSA form{};
  form.lpfnWndProc = FormProc;
  form.hInstance = instance_;
  form.hIcon = ProgramIcon(instance_);
  form.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kFormClass;
  ::RegisterClassA(&form);

  RegisterPanelClass(instance_);
}

// A zero-size, visible, unowned window: Windows gives it the task-bar entry,
// and since it owns Form1 and the message boxes, GetLastActivePopup on it
// finds whichever of them the user saw last.
void Win32Window::CreateApplicationWindow() {
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  application_ = ::CreateWindowExA(
      0, kApplicationClass, std::string(texts::kAppTitle).c_str(),
      WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS, x,
      y, 0, 0, nullptr, nullptr, instance_, this);
  if (application_ == nullptr) {
    throw std::runtime_error("The application window cannot be created.");
  }
  ::ShowWindow(application_, SW_SHOWNOACTIVATE);
  ::UpdateWindow(application_);
}

void Win32Window::CreateFonts() {
  windowFont_ = MakeFont(-11, false);
  boldSmallFont_ = MakeFont(-11, true);
  labelFont_ = MakeFont(-13, false);
  boldLargeFont_ = MakeFont(-13, true);
}

void Win32Window::CreateForm() {
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  form_ = ::CreateWindowExA(kFormExStyle, kFormClass, "", kFormStyle, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top,
                            application_, nullptr, instance_, this);
  if (form_ == nullptr) {
    throw std::runtime_error("The main window cannot be created.");
  }
  SetFont(form_, windowFont_);
}

void Win32Window::CreateControls() {
  struct ControlLayout {
    HWND* handle;
    DWORD exStyle;
    const char* className;
    std::string_view text;
    DWORD style;
    int x, y, width, height;
    int id;
    bool inButtonPanel;
    const FontHandle* font;
  };
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  // In creation order: Panel1 before pCtrl, which lies above it.
  const ControlLayout layouts[] = {
      {&driveList_, 0, WC_COMBOBOXA, "",
       kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 8, 8, 369,
       kFieldHeight + kDropDownHeight, kIdDriveList, false, &windowFont_},
      {&label_, 0, "STATIC", texts::kLabelUpdateTo, kChild | SS_NOPREFIX, 8, 40,
       103, 16, kIdLabel, false, &labelFont_},
      {&revisionField_, WS_EX_CLIENTEDGE, "EDIT", "",
       kChild | ES_READONLY | ES_AUTOHSCROLL, 120, 40, 257, 21,
       kIdRevisionField, false, &boldSmallFont_},
      {&messagePanel_, 0, kPanelClass, texts::kPanelNoDevice,
       kChild | WS_CLIPSIBLINGS, 16, 72, 361, 40, kIdMessagePanel, false,
       &boldSmallFont_},
      {&buttonPanel_, WS_EX_CONTROLPARENT, kPanelClass, "",
       WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 8, 64, 369, 49,
       kIdButtonPanel, false, &windowFont_},
      {&updateButton_, 0, "BUTTON", texts::kButtonUpdate,
       kChild | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 8, 8, 105, 30,
       kIdUpdateButton, true, &boldLargeFont_},
      {&exitButton_, 0, "BUTTON", texts::kButtonExit,
       kChild | WS_TABSTOP | BS_PUSHBUTTON, 248, 8, 100, 30, kIdExitButton,
       true, &boldLargeFont_},
      {&progressBar_, 0, PROGRESS_CLASSA, "", kChild, 8, 128, 369, 18,
       kIdProgressBar, false, &windowFont_},
      // Placed by hand along the bottom edge: the form cannot be resized.
      {&statusBar_, 0, STATUSCLASSNAMEA, "",
       kChild | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 152,
       kClientWidth, 19, kIdStatusBar, false, nullptr},
  };
  for (const ControlLayout& layout : layouts) {
    HWND parent = layout.inButtonPanel ? buttonPanel_ : form_;
    *layout.handle = ::CreateWindowExA(
        layout.exStyle, layout.className, std::string(layout.text).c_str(),
        layout.style, layout.x, layout.y, layout.width, layout.height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id)), instance_,
        nullptr);
    if (*layout.handle == nullptr) {
      throw std::runtime_error(
          "A control of the main window cannot be "
          "created.");
    }
    if (layout.font != nullptr) SetFont(*layout.handle, *layout.font);
  }

  ::SendMessageA(driveList_, CB_SETITEMHEIGHT, 0, kItemHeight);
  SetProgressRange(0, 100);
  ::SendMessageA(progressBar_, PBM_SETPOS, 0, 0);
  ::SendMessageA(statusBar_, SB_SIMPLE, TRUE, 0);

  // eUpdate reports clicks, which an edit control does not notify.
  ::SetWindowLongPtrA(revisionField_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(this));
  revisionFieldDefault_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(revisionField_, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(RevisionFieldProc)));
}

// The closed list is 21 pixels high whatever the system makes of the
// font: the selection field's height makes up the difference.
void Win32Window::FitDriveListField() {
  // What the list reports as its field height and what it takes for one
  // need not agree (Wine's differ by 2), so the request is corrected by
  // what it achieved, for a few rounds.
  auto request = static_cast<int>(
      ::SendMessageA(driveList_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int round = 0; round < 4; ++round) {
    RECT closed;
    ::GetWindowRect(driveList_, &closed);
    const int missing = kFieldHeight - (closed.bottom - closed.top);
    if (missing == 0 || request + missing <= 0) return;
    request += missing;
    ::SendMessageA(driveList_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                   request);
  }
}

// Sibling z-order is the tab order (cbDrv, pCtrl, Panel1, eUpdate,
// ProgressBar1); it also keeps pCtrl above Panel1.
void Win32Window::ArrangeTabOrder() {
  const HWND order[] = {driveList_,     buttonPanel_, messagePanel_,
                        revisionField_, progressBar_, label_,
                        statusBar_};
  HWND after = HWND_TOP;
  for (HWND control : order) {
    ::SetWindowPos(control, after, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control;
  }
}

void Win32Window::StartTimers() {
  SetTimerEnabled(TimerId::Timer1, true);
  SetTimerEnabled(TimerId::Timer2, true);
  SetTimerEnabled(TimerId::Timer3, true);
}

void Win32Window::Show() {
  FitDriveListField();
  RECT frame;
  ::GetWindowRect(form_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::SetWindowPos(form_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE);
  ::ShowWindow(form_, SW_SHOW);
  ::UpdateWindow(form_);
  ::SetForegroundWindow(form_);
  HWND first = ::GetNextDlgTabItem(form_, nullptr, FALSE);
  if (first != nullptr) ::SetFocus(first);
}

}  // namespace burnlet::win32
