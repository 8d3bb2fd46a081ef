// burnlet_e2e_driver: runs burnlet.exe under Wine and plays a script against
// it, as a user would: reads the window's controls, answers message boxes by
// their text, clicks, and checks the exit code. Usage:
//   burnlet_e2e_driver SCRIPT [PROGRAM]
// PROGRAM defaults to burnlet.exe in the current directory. Prints one line
// per command and exits 0 when every check held, 1 otherwise. What a person
// would have read (each message box answered, the lines that "print" shows)
// is printed as lines beginning with "info  ", for a scripted demo to show.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "script.h"
#include "target.h"
#include "win32/control_ids.h"

namespace burnlet::e2e {
namespace {

struct Failure {
  std::string message;
};

constexpr DWORD kDefaultTimeoutMs = 30000;
constexpr DWORD kPollMs = 50;

const std::map<std::string, int> kControls = {
    {"cbDrv", win32::kIdDriveList},
    {"pCtrl", win32::kIdButtonPanel},
    {"Panel1", win32::kIdMessagePanel},
    {"eUpdate", win32::kIdRevisionField},
    {"ProgressBar1", win32::kIdProgressBar},
    {"Label2", win32::kIdLabel},
    {"StatusBar1", win32::kIdStatusBar},
    {"bbFlash", win32::kIdUpdateButton},
    {"btnExit", win32::kIdExitButton},
};

std::string Quote(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void Expect(bool holds, const std::string& what) {
  if (!holds) throw Failure{what};
}

void ExpectEqual(const std::string& what, const std::string& actual,
                 const std::string& expected) {
  Expect(actual == expected,
         what + " is " + Quote(actual) + ", expected " + Quote(expected));
}

void ExpectEqual(const std::string& what, long actual, long expected) {
  Expect(actual == expected, what + " is " + std::to_string(actual) +
                                 ", expected " + std::to_string(expected));
}

// One line of what a person would have read.
void Info(const std::string& text) { std::printf("info  %s\n", text.c_str()); }

// A text as it reads on the screen, each of its lines indented.
void InfoLines(const std::string& text, const std::string& indent) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) Info(indent + line);
}

bool Flag(const std::string& value, const std::string& what) {
  if (value == "1" || value == "yes") return true;
  if (value == "0" || value == "no") return false;
  throw Failure{what + " takes 0 or 1, not " + value};
}

std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right - r.left) + "," +
         std::to_string(r.bottom - r.top);
}

// Lets the driver's own window (see focus-driver) receive its messages.
void PumpOwnMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// Polls `condition` until it holds or the time-out passes.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    PumpOwnMessages();
    if (condition()) return true;
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(kPollMs);
  }
}

class Driver {
 public:
  explicit Driver(std::string program) : program_(std::move(program)) {}

  void Run(const Command& command) {
    using Handler = void (Driver::*)(const Command&);
    static const std::map<std::string, Handler> kHandlers = {
        {"start", &Driver::Start},
        {"window", &Driver::Window},
        {"form", &Driver::Form},
        {"app", &Driver::App},
        {"control", &Driver::Control},
        {"box", &Driver::Box},
        {"boxes", &Driver::Boxes},
        {"print", &Driver::Print},
        {"nobox", &Driver::NoBox},
        {"click", &Driver::Click},
        {"select", &Driver::Select},
        {"close", &Driver::Close},
        {"post-close", &Driver::PostClose},
        {"query-end-session", &Driver::QueryEndSession},
        {"minimize", &Driver::Minimize},
        {"exit", &Driver::Exit},
        {"alive", &Driver::Alive},
        {"progress-moves", &Driver::ProgressMoves},
        {"focus-driver", &Driver::FocusDriver},
        {"foreground", &Driver::Foreground},
        {"sleep", &Driver::SleepFor},
        {"signal", &Driver::Signal},
        {"await", &Driver::Await},
    };
    const auto handler = kHandlers.find(command.name);
    if (handler == kHandlers.end()) {
      throw ScriptError{command.line, "unknown command " + command.name};
    }
    (this->*handler->second)(command);
  }

  // What the program shows, for the failure report.
  void Describe() {
    for (auto& [name, target] : targets_) {
      std::printf("  [%s] ", name.c_str());
      if (auto code = target->ExitCode()) {
        std::printf("ended with %lu\n", *code);
        continue;
      }
      std::printf("running\n");
      for (HWND box : target->MessageBoxes()) {
        std::printf("    message box %s: %s\n", Quote(TextOf(box)).c_str(),
                    Quote(MessageBoxText(box)).c_str());
      }
      HWND form = target->Form();
      if (form == nullptr) continue;
      std::printf("    Form1 %s visible=%d\n", Quote(TextOf(form)).c_str(),
                  ::IsWindowVisible(form) ? 1 : 0);
      for (const auto& [control, id] : kControls) {
        HWND window = FindControl(form, id);
        if (window == nullptr) continue;
        std::printf("    %s text=%s visible=%d enabled=%d\n", control.c_str(),
                    Quote(TextOf(window)).c_str(),
                    ::IsWindowVisible(window) ? 1 : 0,
                    ::IsWindowEnabled(window) ? 1 : 0);
      }
    }
  }

  void KillAll() {
    for (auto& [name, target] : targets_) target->Kill();
  }

 private:
  Target& TargetOf(const Command& command) {
    const std::string name = command.Option("as").value_or("main");
    const auto found = targets_.find(name);
    if (found == targets_.end()) throw Failure{"no program started as " + name};
    return *found->second;
  }

  static DWORD TimeoutOf(const Command& command) {
    return static_cast<DWORD>(
        command.NumberOption("timeout").value_or(kDefaultTimeoutMs));
  }

  HWND FormOf(const Command& command) {
    HWND form = TargetOf(command).Form();
    Expect(form != nullptr, "Form1 does not exist");
    return form;
  }

  HWND ControlOf(const Command& command) {
    Expect(!command.words.empty(), "which control?");
    const auto id = kControls.find(command.words.front());
    if (id == kControls.end())
      throw Failure{"unknown control " + command.words.front()};
    HWND control = FindControl(FormOf(command), id->second);
    Expect(control != nullptr, command.words.front() + " does not exist");
    return control;
  }

  void Start(const Command& command) {
    const std::string name = command.Option("as").value_or("main");
    targets_[name] = std::make_unique<Target>(program_);
  }

  void Window(const Command& command) {
    Target& target = TargetOf(command);
    const bool shown = WaitFor(
        [&] {
          HWND form = target.Form();
          return form != nullptr && ::IsWindowVisible(form);
        },
        TimeoutOf(command));
    Expect(shown, "Form1 did not show");
  }

  void Form(const Command& command) {
    HWND form = FormOf(command);
    const LONG style = ::GetWindowLongA(form, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongA(form, GWL_EXSTYLE);
    for (const auto& [key, value] : command.options) {
      if (key == "as") continue;
      if (key == "caption") {
        ExpectEqual("the caption", TextOf(form), value);
      } else if (key == "client") {
        RECT client;
        ::GetClientRect(form, &client);
        ExpectEqual(
            "the client size",
            std::to_string(client.right) + "x" + std::to_string(client.bottom),
            value);
      } else if (key == "topmost") {
        Expect(((exStyle & WS_EX_TOPMOST) != 0) == Flag(value, key),
               "topmost is not " + value);
      } else if (key == "sysmenu") {
        Expect(((style & WS_SYSMENU) != 0) == Flag(value, key),
               "system menu is not " + value);
      } else if (key == "minimize") {
        Expect(((style & WS_MINIMIZEBOX) != 0) == Flag(value, key),
               "minimise box is not " + value);
      } else if (key == "maximize") {
        Expect(((style & WS_MAXIMIZEBOX) != 0) == Flag(value, key),
               "maximise box is not " + value);
      } else if (key == "sizable") {
        Expect(((style & WS_THICKFRAME) != 0) == Flag(value, key),
               "sizing border is not " + value);
      } else if (key == "visible") {
        Expect((::IsWindowVisible(form) != 0) == Flag(value, key),
               "visibility is not " + value);
      } else if (key == "centred") {
        RECT frame;
        ::GetWindowRect(form, &frame);
        const int dx = (frame.left + frame.right) / 2 -
                       ::GetSystemMetrics(SM_CXSCREEN) / 2;
        const int dy = (frame.top + frame.bottom) / 2 -
                       ::GetSystemMetrics(SM_CYSCREEN) / 2;
        Expect((std::abs(dx) <= 1 && std::abs(dy) <= 1) == Flag(value, key),
               "centred is not " + value + " (off by " + std::to_string(dx) +
                   "," + std::to_string(dy) + ")");
      } else if (key == "owner") {
        Expect(value == "app", "owner takes app");
        HWND owner = ::GetWindow(form, GW_OWNER);
        Expect(
            owner != nullptr && owner == TargetOf(command).ApplicationWindow(),
            "Form1 is not owned by the application window");
      } else {
        throw Failure{"form has no check " + key};
      }
    }
  }

  void App(const Command& command) {
    HWND app = TargetOf(command).ApplicationWindow();
    Expect(app != nullptr, "no window titled \"KOT Burnlet\"");
    for (const auto& [key, value] : command.options) {
      if (key == "as") continue;
      if (key == "iconic") {
        Expect((::IsIconic(app) != 0) == Flag(value, key),
               "application iconic is not " + value);
      } else if (key == "taskbar") {
        // The task bar lists visible unowned windows that are no tool
        // windows.
        const bool listed =
            ::IsWindowVisible(app) && ::GetWindow(app, GW_OWNER) == nullptr &&
            (::GetWindowLongA(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
        Expect(listed == Flag(value, key), "task-bar entry is not " + value);
      } else {
        throw Failure{"app has no check " + key};
      }
    }
  }

  void Control(const Command& command) {
    HWND control = ControlOf(command);
    const LONG style = ::GetWindowLongA(control, GWL_STYLE);
    for (const auto& [key, value] : command.options) {
      if (key == "as") continue;
      if (key == "text") {
        ExpectEqual("its text", TextOf(control), value);
      } else if (key == "visible") {
        Expect((::IsWindowVisible(control) != 0) == Flag(value, key),
               "visible is not " + value);
      } else if (key == "enabled") {
        Expect((::IsWindowEnabled(control) != 0) == Flag(value, key),
               "enabled is not " + value);
      } else if (key == "rect") {
        ExpectEqual("its rectangle", RectText(RectInParent(control)), value);
      } else if (key == "tabstop") {
        Expect(((style & WS_TABSTOP) != 0) == Flag(value, key),
               "tab stop is not " + value);
      } else if (key == "readonly") {
        Expect(((style & ES_READONLY) != 0) == Flag(value, key),
               "read-only is not " + value);
      } else if (key == "droplist") {
        Expect(((style & 3) == CBS_DROPDOWNLIST) == Flag(value, key),
               "drop-down list is not " + value);
      } else if (key == "sorted") {
        Expect(((style & CBS_SORT) != 0) == Flag(value, key),
               "sorted is not " + value);
      } else if (key == "items") {
        ExpectEqual("the item count",
                    static_cast<long>(ComboItems(control).size()),
                    std::stol(value));
      } else if (key.rfind("item", 0) == 0) {
        const auto index = std::stoul(key.substr(4));
        const auto items = ComboItems(control);
        Expect(index < items.size(), "there is no item " + key.substr(4));
        ExpectEqual(key, items[index], value);
      } else if (key == "selected") {
        ExpectEqual(
            "the selected item",
            static_cast<long>(::SendMessageA(control, CB_GETCURSEL, 0, 0)),
            std::stol(value));
      } else if (key == "min" || key == "max") {
        ExpectEqual(key,
                    static_cast<long>(::SendMessageA(
                        control, PBM_GETRANGE, key == "min" ? TRUE : FALSE, 0)),
                    std::stol(value));
      } else if (key == "pos") {
        ExpectEqual(
            "the position",
            static_cast<long>(::SendMessageA(control, PBM_GETPOS, 0, 0)),
            std::stol(value));
      } else if (key == "status") {
        ExpectEqual("the status text",
                    StatusBarText(control, TargetOf(command).Process()), value);
      } else if (key == "above") {
        // Sibling z-order: this control lies above (before) the other.
        const auto other = kControls.find(value);
        Expect(other != kControls.end(), "unknown control " + value);
        HWND below = FindControl(FormOf(command), other->second);
        bool found = false;
        for (HWND next = ::GetWindow(control, GW_HWNDNEXT); next != nullptr;
             next = ::GetWindow(next, GW_HWNDNEXT)) {
          found = found || next == below;
        }
        Expect(found, "it does not lie above " + value);
      } else {
        throw Failure{"control has no check " + key};
      }
    }
  }

  void Box(const Command& command) {
    Target& target = TargetOf(command);
    const auto text = command.Option("text");
    HWND box = nullptr;
    const bool shown = WaitFor(
        [&] {
          for (HWND candidate : target.MessageBoxes()) {
            if (!text || MessageBoxText(candidate) == *text) {
              box = candidate;
              return true;
            }
          }
          return false;
        },
        TimeoutOf(command));
    Expect(shown, "no message box " + (text ? Quote(*text) : ""));
    if (const auto caption = command.Option("caption")) {
      ExpectEqual("the box's caption", TextOf(box), *caption);
    }
    if (const auto buttons = command.Option("buttons")) {
      std::string actual;
      for (const auto& label : MessageBoxButtons(box)) {
        actual += (actual.empty() ? "" : ",") + label;
      }
      ExpectEqual("the box's buttons", actual, *buttons);
    }
    if (const auto icon = command.Option("icon")) {
      Expect(MessageBoxHasIcon(box) == Flag(*icon, "icon"),
             "the box's icon is not " + *icon);
    }
    if (const auto move = command.Option("move")) {
      Expect(*move == "below", "move takes below");
      MoveBelowForm(box, FormOf(command));
    }
    const std::string press = command.Option("press").value_or("none");
    if (press == "none") return;
    Answer(box, press, TimeoutOf(command));
  }

  // Puts the box just below Form1, so that a picture shows both whole.
  static void MoveBelowForm(HWND box, HWND form) {
    RECT frame;
    Expect(::GetWindowRect(form, &frame) != 0, "Form1 has no rectangle");
    ::SetWindowPos(box, nullptr, frame.left, frame.bottom + 8, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::Sleep(300);  // let both repaint
  }

  // Presses `press` on the box, says what the box said and the answer, and
  // waits for the box to close.
  static void Answer(HWND box, const std::string& press, DWORD timeoutMs) {
    const std::string caption = TextOf(box);
    std::string buttons;
    for (const auto& label : MessageBoxButtons(box)) {
      buttons += (buttons.empty() ? "" : "/") + label;
    }
    Info("Message" + (caption.empty() ? "" : " " + Quote(caption)) + " (" +
         buttons + "):");
    InfoLines(MessageBoxText(box), "    ");
    Expect(PressMessageBoxButton(box, press), "the box has no " + press);
    Info("  answered " + press);
    Expect(WaitFor([&] { return !::IsWindow(box) || !::IsWindowVisible(box); },
                   timeoutMs),
           "the box did not close");
  }

  // Answers every message box as it comes until the program reaches a
  // point: until=window (Form1 shown, no box open), until=box (a box whose
  // text is text= is open; it is left open) or until=exit (the program has
  // ended). A question gets press= (Yes by default), a notice its only
  // button.
  void Boxes(const Command& command) {
    Target& target = TargetOf(command);
    const std::string until = command.Option("until").value_or("exit");
    if (until != "window" && until != "box" && until != "exit") {
      throw Failure{"boxes until= takes window, box or exit"};
    }
    const auto text = command.Option("text");
    Expect(until != "box" || text.has_value(), "boxes until=box needs text=");
    const std::string press = command.Option("press").value_or("Yes");
    const DWORD timeout = TimeoutOf(command);
    for (;;) {
      HWND box = nullptr;
      bool reached = false;
      const bool happened = WaitFor(
          [&] {
            const auto boxes = target.MessageBoxes();
            box = boxes.empty() ? nullptr : boxes.front();
            if (until == "box") {
              reached = box != nullptr && MessageBoxText(box) == *text;
            } else if (until == "window") {
              HWND form = target.Form();
              reached =
                  box == nullptr && form != nullptr && ::IsWindowVisible(form);
            } else {
              reached = target.ExitCode().has_value();
            }
            return reached || box != nullptr || target.ExitCode().has_value();
          },
          timeout);
      if (reached) return;
      Expect(happened, "the program did not reach " + until + " in time");
      Expect(box != nullptr,
             "the program ended before it reached " +
                 (until == "box" ? "the box " + Quote(*text) : until));
      const auto labels = MessageBoxButtons(box);
      const bool offered =
          std::find(labels.begin(), labels.end(), press) != labels.end();
      Answer(box, offered || labels.empty() ? press : labels.front(), timeout);
    }
  }

  // Shows what a control holds as lines a person would read, after title=:
  // the items of the drive list, the status text, or the control's text.
  void Print(const Command& command) {
    HWND control = ControlOf(command);
    if (const auto title = command.Option("title")) Info(*title);
    const std::string& name = command.words.front();
    if (name == "cbDrv") {
      const auto items = ComboItems(control);
      for (std::size_t i = 0; i < items.size(); ++i) {
        Info("  " + std::to_string(i) + ": " + items[i]);
      }
      if (items.empty()) Info("  (none)");
    } else if (name == "StatusBar1") {
      Info("  " + StatusBarText(control, TargetOf(command).Process()));
    } else {
      Info("  " + TextOf(control));
    }
  }

  void NoBox(const Command& command) {
    ::Sleep(static_cast<DWORD>(command.NumberOption("settle").value_or(500)));
    const auto boxes = TargetOf(command).MessageBoxes();
    Expect(boxes.empty(),
           "a message box is open: " +
               (boxes.empty() ? "" : Quote(MessageBoxText(boxes.front()))));
  }

  void Click(const Command& command) {
    HWND control = ControlOf(command);
    const std::string& name = command.words.front();
    Expect(::IsWindowVisible(control) && ::IsWindowEnabled(control),
           name + " cannot be clicked: it is hidden or disabled");
    const long times = command.NumberOption("times").value_or(1);
    for (long i = 0; i < times; ++i) {
      if (name == "eUpdate") {
        ::PostMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      } else {
        ::PostMessageA(control, BM_CLICK, 0, 0);
      }
    }
  }

  void Select(const Command& command) {
    HWND control = ControlOf(command);
    Expect(::IsWindowVisible(control) && ::IsWindowEnabled(control),
           "the list cannot be used: it is hidden or disabled");
    const auto index = command.NumberOption("index");
    Expect(index.has_value(), "select needs index=");
    ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(*index), 0);
    ::PostMessageA(::GetParent(control), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(control), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(control));
  }

  void Close(const Command& command) {
    ::PostMessageA(FormOf(command), WM_SYSCOMMAND, SC_CLOSE, 0);
  }

  // The window named by to= (app, the task-bar window, or form): what End
  // Task, taskkill without /F, or another program sends.
  HWND WindowOf(const Command& command) {
    const std::string to = command.Option("to").value_or("form");
    Expect(to == "app" || to == "form", "to takes app or form");
    if (to == "form") return FormOf(command);
    HWND application = TargetOf(command).ApplicationWindow();
    Expect(application != nullptr, "the task-bar window does not exist");
    return application;
  }

  void PostClose(const Command& command) {
    ::PostMessageA(WindowOf(command), WM_CLOSE, 0, 0);
  }

  // Asks the window whether the session may end, as Windows does before a
  // shutdown or log-off, and checks the answer (answer=1 or 0).
  void QueryEndSession(const Command& command) {
    DWORD_PTR answer = 0;
    const LRESULT sent = ::SendMessageTimeoutA(
        WindowOf(command), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL,
        TimeoutOf(command), &answer);
    Expect(sent != 0, "the window did not answer WM_QUERYENDSESSION");
    if (const auto expected = command.NumberOption("answer")) {
      ExpectEqual("the answer to WM_QUERYENDSESSION",
                  static_cast<long>(answer != 0), *expected);
    }
  }

  void Minimize(const Command& command) {
    ::PostMessageA(FormOf(command), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Target& target = TargetOf(command);
    Expect(WaitFor([&] { return ::IsIconic(target.ApplicationWindow()) != 0; },
                   TimeoutOf(command)),
           "the application did not minimise");
  }

  void Exit(const Command& command) {
    Target& target = TargetOf(command);
    Expect(WaitFor([&] { return target.ExitCode().has_value(); },
                   TimeoutOf(command)),
           "the program did not end");
    if (const auto code = command.NumberOption("code")) {
      ExpectEqual("the exit code", static_cast<long>(*target.ExitCode()),
                  *code);
    }
  }

  void Alive(const Command& command) {
    Expect(!TargetOf(command).ExitCode(), "the program has ended");
  }

  // Waits until the progress bar has stepped forward `steps` times.
  void ProgressMoves(const Command& command) {
    HWND bar = [&] {
      Command named = command;
      named.words = {"ProgressBar1"};
      return ControlOf(named);
    }();
    Target& target = TargetOf(command);
    const long steps = command.NumberOption("steps").value_or(2);
    long seen = 0;
    LRESULT last = ::SendMessageA(bar, PBM_GETPOS, 0, 0);
    const bool moved = WaitFor(
        [&] {
          const LRESULT now = ::SendMessageA(bar, PBM_GETPOS, 0, 0);
          if (now > last) ++seen;
          last = now;
          return seen >= steps || target.ExitCode().has_value();
        },
        TimeoutOf(command));
    Expect(moved && seen >= steps,
           "the progress bar moved " + std::to_string(seen) + " times");
  }

  // Makes a window of the driver's own the foreground window, so that a
  // later check can see the program take the foreground back.
  void FocusDriver(const Command& command) {
    if (ownWindow_ == nullptr) {
      WNDCLASSA probe{};
      probe.lpfnWndProc = ::DefWindowProcA;
      probe.hInstance = ::GetModuleHandleA(nullptr);
      probe.lpszClassName = "BurnletE2eProbe";
      ::RegisterClassA(&probe);
      ownWindow_ = ::CreateWindowExA(
          0, "BurnletE2eProbe", "e2e driver", WS_OVERLAPPEDWINDOW, 0, 0, 160,
          80, nullptr, nullptr, probe.hInstance, nullptr);
    }
    ::ShowWindow(ownWindow_, SW_SHOW);
    ::SetForegroundWindow(ownWindow_);
    Expect(WaitFor([&] { return ::GetForegroundWindow() == ownWindow_; },
                   TimeoutOf(command)),
           "the driver's window did not become the foreground window");
  }

  void Foreground(const Command& command) {
    Expect(!command.words.empty(), "foreground box|form");
    Target& target = TargetOf(command);
    const std::string& what = command.words.front();
    std::function<bool(HWND)> matches;
    if (what == "form") {
      matches = [&](HWND window) { return window == target.Form(); };
    } else if (what == "box") {
      const auto text = command.Option("text");
      matches = [&, text](HWND window) {
        return ClassOf(window) == "#32770" &&
               (!text || MessageBoxText(window) == *text);
      };
    } else {
      throw Failure{"foreground box|form"};
    }
    Expect(WaitFor([&] { return matches(::GetForegroundWindow()); },
                   TimeoutOf(command)),
           "the foreground window is " +
               Quote(TextOf(::GetForegroundWindow())) + " of class " +
               ClassOf(::GetForegroundWindow()));
  }

  void SleepFor(const Command& command) {
    ::Sleep(static_cast<DWORD>(command.NumberOption("ms").value_or(1000)));
  }

  // Writes Form1's rectangle on the screen ("left top width height") to the
  // file `path`, for a tool outside Wine waiting for that file (run-case's
  // screenshot).
  void Signal(const Command& command) {
    const auto path = command.Option("path");
    Expect(path.has_value(), "signal needs path=");
    RECT frame;
    Expect(::GetWindowRect(FormOf(command), &frame) != 0,
           "Form1 has no rectangle");
    std::ofstream file(*path, std::ios::trunc);
    file << frame.left << ' ' << frame.top << ' ' << frame.right - frame.left
         << ' ' << frame.bottom - frame.top << '\n';
    Expect(static_cast<bool>(file.flush()), "cannot write " + *path);
  }

  // Waits for the file `path` to exist.
  void Await(const Command& command) {
    const auto path = command.Option("path");
    Expect(path.has_value(), "await needs path=");
    Expect(WaitFor(
               [&] {
                 return ::GetFileAttributesA(path->c_str()) !=
                        INVALID_FILE_ATTRIBUTES;
               },
               TimeoutOf(command)),
           *path + " did not appear");
  }

  std::string program_;
  std::map<std::string, std::unique_ptr<Target>> targets_;
  HWND ownWindow_ = nullptr;
};

std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

int RunScript(const char* scriptPath, const std::string& program) {
  const std::vector<Command> commands = ParseScript(ReadFile(scriptPath));
  Driver driver(program);
  for (const Command& command : commands) {
    try {
      driver.Run(command);
      std::printf("ok    %d: %s\n", command.line, command.name.c_str());
    } catch (const Failure& failure) {
      std::printf("FAIL  %d: %s: %s\n", command.line, command.name.c_str(),
                  failure.message.c_str());
      driver.Describe();
      driver.KillAll();
      return 1;
    }
    std::fflush(stdout);
  }
  driver.KillAll();
  return 0;
}

}  // namespace
}  // namespace burnlet::e2e

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s SCRIPT [PROGRAM]\n", argv[0]);
    return 2;
  }
  try {
    return burnlet::e2e::RunScript(argv[1],
                                   argc == 3 ? argv[2] : "burnlet.exe");
  } catch (const burnlet::e2e::ScriptError& error) {
    std::printf("script line %d: %s\n", error.line, error.message.c_str());
  } catch (const std::exception& error) {
    std::printf("error: %s\n", error.what());
  }
  return 2;
}
