// The Win32 window against the real (Wine's) user interface: the settings
// the program relies on, the message-box convention, the close rules and
// the message pump.
#include "win32/win32_window.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/texts.h"
#include "win32/control_ids.h"
#include "win32/single_instance.h"
#include "win32/win32_host.h"

namespace burnlet::win32 {
namespace {

using std::chrono::milliseconds;

struct CountingEvents : FormEvents {
  int drvChanges = 0, revisionClicks = 0, flashClicks = 0, exitClicks = 0,
      closes = 0, ticks = 0, endsAfterException = 0;
  bool mayClose = true, mayEndSession = true, maySleep = true;
  std::vector<bool> sessionQueries;  // whether each was critical
  void cbDrvChange() override { ++drvChanges; }
  void eUpdateClick() override { ++revisionClicks; }
  void bbFlashClick() override { ++flashClicks; }
  void btnExitClick() override { ++exitClicks; }
  bool FormCloseQuery() override { return mayClose; }
  void FormClose() override { ++closes; }
  bool FormQueryEndSession(bool critical) override {
    sessionQueries.push_back(critical);
    return mayEndSession;
  }
  bool FormQuerySuspend() override { return maySleep; }
  void EndAfterException() override { ++endsAfterException; }
  void Timer1Timer() override { ++ticks; }
  void Timer2Timer() override { ++ticks; }
  void Timer3Timer() override { ++ticks; }
};

// Handlers whose Exit click throws.
struct ThrowingEvents final : CountingEvents {
  void btnExitClick() override { throw std::runtime_error("no drive"); }
};

// Handles whatever a test left in the thread's queue and drops the quit
// request, so that the next test starts afresh.
void DrainQueue() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message != WM_QUIT) ::DispatchMessageA(&message);
  }
}

class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    window_.Create();
    window_.SetEvents(&events_);
    form_ = ::FindWindowA(kFormClass, nullptr);
    application_ =
        ::FindWindowA(nullptr, std::string(texts::kAppTitle).c_str());
    ASSERT_NE(form_, nullptr);
    ASSERT_NE(application_, nullptr);
  }
  void TearDown() override { DrainQueue(); }

  HWND Control(int id) const {
    HWND control = ::GetDlgItem(form_, id);
    if (control == nullptr) {
      control = ::GetDlgItem(::GetDlgItem(form_, kIdButtonPanel), id);
    }
    return control;
  }

  Win32Window window_{::GetModuleHandleA(nullptr)};
  // Both outlive the window's last message in TearDown.
  CountingEvents events_;
  ThrowingEvents throwing_;
  HWND form_ = nullptr;
  HWND application_ = nullptr;
};

TEST_F(Win32WindowTest, FormIsOwnedByTheApplicationWindowAndStaysOnTop) {
  EXPECT_EQ(::GetWindow(form_, GW_OWNER), application_);
  EXPECT_NE(::GetWindowLongA(form_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  RECT client;
  ::GetClientRect(form_, &client);
  EXPECT_EQ(client.right, 384);
  EXPECT_EQ(client.bottom, 171);
  // Built hidden: the start-up runs before the window first shows.
  EXPECT_FALSE(::IsWindowVisible(form_));
  EXPECT_FALSE(::IsWindowVisible(Control(kIdButtonPanel)));
  EXPECT_FALSE(::IsWindowEnabled(Control(kIdUpdateButton)));
}

TEST_F(Win32WindowTest, ControlsCarryTheirFonts) {
  struct Expected {
    int id;
    LONG height;
    bool bold;
  };
  const Expected table[] = {
      {kIdDriveList, -11, false},    {kIdLabel, -13, false},
      {kIdRevisionField, -11, true}, {kIdMessagePanel, -11, true},
      {kIdButtonPanel, -11, false},  {kIdUpdateButton, -13, true},
      {kIdExitButton, -13, true},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.id);
    auto font = reinterpret_cast<HFONT>(
        ::SendMessageA(Control(expected.id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA description{};
    ASSERT_NE(::GetObjectA(font, sizeof(description), &description), 0);
    EXPECT_STREQ(description.lfFaceName, "Verdana");
    EXPECT_EQ(description.lfHeight, expected.height);
    EXPECT_EQ(description.lfWeight >= FW_BOLD, expected.bold);
    EXPECT_EQ(description.lfCharSet, ANSI_CHARSET);
  }
}

// A quit request met while pumping stays for the message loop.
TEST_F(Win32WindowTest, ProcessMessagesLeavesTheQuitRequestForTheLoop) {
  window_.PostQuit();
  EXPECT_TRUE(window_.QuitRequested());
  window_.ProcessMessages();
  MSG message;
  EXPECT_TRUE(::PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Win32WindowTest, CloseRunsFormCloseAndHidesTheWindow) {
  window_.Show();
  window_.Close();
  EXPECT_EQ(events_.closes, 1);
  EXPECT_FALSE(::IsWindowVisible(form_));
}

// Without the system menu (an update is under way) neither the close box
// nor Alt+F4 closes the window; the program's own Close still does.
TEST_F(Win32WindowTest, WithoutSystemMenuTheUserCannotClose) {
  window_.SetSystemMenu(false);
  EXPECT_EQ(::GetWindowLongA(form_, GWL_STYLE) & WS_SYSMENU, 0);
  ::SendMessageA(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
  ::SendMessageA(application_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(events_.closes, 0);
  window_.Close();
  EXPECT_EQ(events_.closes, 1);

  window_.SetSystemMenu(true);
  EXPECT_NE(::GetWindowLongA(form_, GWL_STYLE) & WS_SYSMENU, 0);
  ::SendMessageA(form_, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(events_.closes, 2);
}

// WM_CLOSE from outside, to Form1 or to the task-bar window, goes through
// the program's question; a refused one changes nothing, an allowed one
// runs FormClose. The task-bar window is never destroyed by it.
TEST_F(Win32WindowTest, CloseFromOutsideAsksTheProgram) {
  window_.Show();
  events_.mayClose = false;
  ::SendMessageA(application_, WM_CLOSE, 0, 0);
  ::SendMessageA(form_, WM_CLOSE, 0, 0);
  EXPECT_EQ(events_.closes, 0);
  EXPECT_TRUE(::IsWindow(application_));
  EXPECT_TRUE(::IsWindowVisible(form_));
  events_.mayClose = true;
  ::SendMessageA(application_, WM_CLOSE, 0, 0);
  EXPECT_EQ(events_.closes, 1);
  EXPECT_TRUE(::IsWindow(application_));
  EXPECT_FALSE(::IsWindowVisible(form_));
}

// Both windows answer the session's end and suspend queries as the program
// says; a critical end is passed on as such.
TEST_F(Win32WindowTest, SessionEndAndSuspendQueriesAskTheProgram) {
  constexpr LPARAM kCritical = 0x40000000;
  constexpr WPARAM kQuerySuspend = 0x0000;
  constexpr LRESULT kDeny = 0x424D5144;
  for (HWND target : {application_, form_}) {
    events_.sessionQueries.clear();
    events_.mayEndSession = false;
    events_.maySleep = false;
    EXPECT_EQ(::SendMessageA(target, WM_QUERYENDSESSION, 0, 0), FALSE);
    EXPECT_EQ(::SendMessageA(target, WM_QUERYENDSESSION, 0, kCritical), FALSE);
    EXPECT_EQ(::SendMessageA(target, WM_POWERBROADCAST, kQuerySuspend, 0),
              kDeny);
    events_.mayEndSession = true;
    events_.maySleep = true;
    EXPECT_EQ(::SendMessageA(target, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(::SendMessageA(target, WM_POWERBROADCAST, kQuerySuspend, 0),
              TRUE);
    EXPECT_EQ(events_.sessionQueries, (std::vector<bool>{false, true, false}));
  }
}

// What the stand-ins for ShutdownBlockReasonCreate and -Destroy were given.
struct BlockReasonCalls {
  std::vector<HWND> created;
  std::vector<std::wstring> reasons;
  std::vector<HWND> destroyed;
};
BlockReasonCalls blockReasonCalls;

BOOL WINAPI RecordCreate(HWND window, LPCWSTR reason) {
  blockReasonCalls.created.push_back(window);
  blockReasonCalls.reasons.emplace_back(reason);
  return TRUE;
}

BOOL WINAPI RecordDestroy(HWND window) {
  blockReasonCalls.destroyed.push_back(window);
  return TRUE;
}

FARPROC FindStandIns(const char* module, const char* name) {
  if (std::string(module) != "user32.dll") return nullptr;
  if (std::string(name) == "ShutdownBlockReasonCreate") {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordCreate));
  }
  if (std::string(name) == "ShutdownBlockReasonDestroy") {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(RecordDestroy));
  }
  return nullptr;
}

// The shutdown screen's reason (Vista on) goes to both windows as a wide
// string; without the functions (95 to XP) giving it fails quietly. Wine
// has them only as stubs that fail, so stand-ins take their place here.
TEST_F(Win32WindowTest, ShutdownBlockReasonIsLookedUpAtRunTime) {
  Win32Window later(::GetModuleHandleA(nullptr), FindStandIns);
  later.Create();
  blockReasonCalls = {};
  EXPECT_TRUE(later.SetShutdownBlockReason(texts::kShutdownBlockReason));
  EXPECT_TRUE(later.SetShutdownBlockReason(std::nullopt));
  ASSERT_EQ(blockReasonCalls.created.size(), 2u);
  EXPECT_NE(blockReasonCalls.created[0], blockReasonCalls.created[1]);
  const std::string reason(texts::kShutdownBlockReason);
  for (const std::wstring& wide : blockReasonCalls.reasons) {
    EXPECT_EQ(wide, std::wstring(reason.begin(), reason.end()));
  }
  EXPECT_EQ(blockReasonCalls.destroyed, blockReasonCalls.created);

  Win32Window older(
      ::GetModuleHandleA(nullptr),
      [](const char*, const char*) -> FARPROC { return nullptr; });
  older.Create();
  EXPECT_FALSE(older.SetShutdownBlockReason(texts::kShutdownBlockReason));
  EXPECT_FALSE(older.SetShutdownBlockReason(std::nullopt));
}

TEST_F(Win32WindowTest, ControlsReportTheirEvents) {
  HWND field = Control(kIdRevisionField);
  ::SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  ::SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  ::SendMessageA(Control(kIdExitButton), BM_CLICK, 0, 0);
  ::SendMessageA(form_, WM_COMMAND, MAKEWPARAM(kIdDriveList, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Control(kIdDriveList)));
  EXPECT_EQ(events_.revisionClicks, 1);
  EXPECT_EQ(events_.exitClicks, 1);
  EXPECT_EQ(events_.drvChanges, 1);
  EXPECT_EQ(events_.flashClicks, 0);
}

TEST_F(Win32WindowTest, ReplacingAnItemKeepsItsPlaceAndTheSelection) {
  window_.AddDriveItem("first");
  window_.AddDriveItem("second");
  window_.AddDriveItem("third");
  window_.SelectDriveItem(1);
  window_.SetDriveItemText(1, "SECOND");
  EXPECT_EQ(window_.DriveItemCount(), 3);
  EXPECT_EQ(window_.SelectedDriveItem(), 1);
  char text[32] = {};
  ::SendMessageA(Control(kIdDriveList), CB_GETLBTEXT, 1,
                 reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "SECOND");
  window_.SetDriveItemText(7, "nowhere");  // no such item: nothing changes
  EXPECT_EQ(window_.DriveItemCount(), 3);
}

TEST_F(Win32WindowTest, ProgressBarReadsBackWhatWasSet) {
  window_.SetProgressRange(0, 60);
  window_.SetProgressPosition(58);
  const ProgressState progress = window_.Progress();
  EXPECT_EQ(progress.min, 0);
  EXPECT_EQ(progress.max, 60);
  EXPECT_EQ(progress.position, 58);
  window_.SetProgressEnabled(false);
  EXPECT_FALSE(::IsWindowEnabled(Control(kIdProgressBar)));
}

// What a helper thread sees of the next message box before it presses a
// button in it.
struct BoxAnswer {
  DWORD thread;
  HWND form;
  HWND application;
  int button;
  bool seen = false;
  bool formDisabled = false;
  bool ownedByApplication = false;
  std::string caption = {};
  std::string text = {};
};

BOOL CALLBACK FindVisibleDialog(HWND window, LPARAM parameter) {
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof(name));
  if (std::string(name) != "#32770" || !::IsWindowVisible(window)) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(parameter) = window;
  return FALSE;
}

HWND FindMessageBox(DWORD thread) {
  HWND box = nullptr;
  ::EnumThreadWindows(thread, FindVisibleDialog,
                      reinterpret_cast<LPARAM>(&box));
  return box;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The box's texts: its static children, the icon's empty one included.
std::string BoxText(HWND box) {
  std::string text;
  for (HWND child = ::GetWindow(box, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = {};
    ::GetClassNameA(child, name, sizeof(name));
    if (std::string(name) == "Static") text += TextOf(child);
  }
  return text;
}

// Starts a thread that waits for the next box of `answer.thread`, notes
// what it sees and presses `answer.button`.
ThreadHandle AnswerNextBox(Host& host, BoxAnswer& answer) {
  return host.StartThread([&answer]() -> std::uint32_t {
    HWND box = nullptr;
    for (int i = 0; i < 200 && box == nullptr; ++i) {
      ::Sleep(50);
      box = FindMessageBox(answer.thread);
    }
    if (box == nullptr) return 1;
    answer.seen = true;
    answer.formDisabled = !::IsWindowEnabled(answer.form);
    answer.ownedByApplication =
        ::GetWindow(box, GW_OWNER) == answer.application;
    answer.caption = TextOf(box);
    answer.text = BoxText(box);
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
    return 0;
  });
}

TEST_F(Win32WindowTest, MessageBoxFollowsTheProgramsConvention) {
  window_.Show();
  BoxAnswer answer{::GetCurrentThreadId(), form_, application_, IDNO};
  Win32Host host;
  const ThreadHandle helper = AnswerNextBox(host, answer);
  ASSERT_NE(helper, 0u);

  const int result = window_.ShowMessage(texts::kAdminQuestion, std::nullopt,
                                         kMbYesNo | kMbIconInformation);
  ASSERT_TRUE(host.WaitThread(helper, milliseconds(10000)));
  host.CloseThread(helper);
  ASSERT_TRUE(answer.seen);
  EXPECT_EQ(result, kIdNo);
  EXPECT_EQ(answer.text, texts::kAdminQuestion);
  EXPECT_TRUE(answer.formDisabled);
  EXPECT_TRUE(answer.ownedByApplication);
  // No caption of its own: the system's default one.
  EXPECT_FALSE(answer.caption.empty());
  EXPECT_TRUE(::IsWindowEnabled(form_));
  EXPECT_NE(::GetWindowLongA(form_, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

// An exception out of a handler must not unwind through the system's
// window code: the window shows it in the exception box and goes on.
TEST_F(Win32WindowTest, HandlerExceptionShowsTheExceptionBox) {
  window_.SetEvents(&throwing_);
  window_.SetButtonsVisible(true);
  window_.Show();
  BoxAnswer answer{::GetCurrentThreadId(), form_, application_, IDOK};
  Win32Host host;
  const ThreadHandle helper = AnswerNextBox(host, answer);
  ASSERT_NE(helper, 0u);

  ::SendMessageA(Control(kIdExitButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(host.WaitThread(helper, milliseconds(10000)));
  host.CloseThread(helper);
  ASSERT_TRUE(answer.seen);
  EXPECT_EQ(answer.text, "no drive");
  EXPECT_EQ(answer.caption, texts::kAppTitle);
  // After the box the program decides how to go on.
  EXPECT_EQ(throwing_.endsAfterException, 1);
  ::SendMessageA(Control(kIdRevisionField), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(throwing_.revisionClicks, 1);
}

// While the exception box is open (a top-level window of the same title) and
// the window is minimised, a second copy still finds the application window
// and restores it.
TEST_F(Win32WindowTest, SecondCopyFindsTheWindowPastTheExceptionBox) {
  window_.SetEvents(&throwing_);
  window_.SetButtonsVisible(true);
  window_.Show();
  ::ShowWindow(application_, SW_MINIMIZE);
  ASSERT_TRUE(::IsIconic(application_));
  struct Seen {
    DWORD thread;
    HWND found = nullptr;
    bool handedOver = false;
    bool iconicAfter = true;
    HWND application;
  } seen{::GetCurrentThreadId(), nullptr, false, true, application_};
  Win32Host host;
  const ThreadHandle helper = host.StartThread([&seen]() -> std::uint32_t {
    HWND box = nullptr;
    for (int i = 0; i < 200 && box == nullptr; ++i) {
      ::Sleep(50);
      box = FindMessageBox(seen.thread);
    }
    if (box == nullptr) return 1;
    seen.found = FindRunningInstance();
    seen.handedOver = HandOverToRunningInstance();
    for (int i = 0; i < 40 && ::IsIconic(seen.application); ++i) ::Sleep(50);
    seen.iconicAfter = ::IsIconic(seen.application) != 0;
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
  });
  ASSERT_NE(helper, 0u);

  ::SendMessageA(Control(kIdExitButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(host.WaitThread(helper, milliseconds(15000)));
  host.CloseThread(helper);
  EXPECT_EQ(seen.found, application_);
  EXPECT_TRUE(seen.handedOver);
  EXPECT_FALSE(seen.iconicAfter);
}

}  // namespace
}  // namespace burnlet::win32
