// The program's entry: hand over to a running copy, or build the window, run
// the start-up scan, show the window and run the message loop. The exit code
// is 0 on every path.
#include <exception>

#include "app/program.h"
#include "image/embedded_firmware.h"
#include "win32/form_events.h"
#include "win32/single_instance.h"
#include "win32/win32_host.h"
#include "win32/win32_window.h"
#include "win32/windows_api.h"

namespace burnlet::win32 {
namespace {

// Connects Form1's events to the program's handlers.
class ProgramEvents final : public FormEvents {
 public:
  explicit ProgramEvents(Program& program) : program_(program) {}

  void cbDrvChange() override { program_.cbDrvChange(); }
  void eUpdateClick() override { program_.eUpdateClick(); }
  void bbFlashClick() override { program_.bbFlashClick(); }
  void btnExitClick() override { program_.btnExitClick(); }
  bool FormCloseQuery() override { return program_.FormCloseQuery(); }
  void FormClose() override { program_.FormClose(); }
  bool FormQueryEndSession(bool critical) override {
    return program_.FormQueryEndSession(critical);
  }
  bool FormQuerySuspend() override { return program_.FormQuerySuspend(); }
  void EndAfterException() override { program_.EndAfterException(); }
  void Timer1Timer() override { program_.Timer1Timer(); }
  void Timer2Timer() override { program_.Timer2Timer(); }
  void Timer3Timer() override { program_.Timer3Timer(); }

 private:
  Program& program_;
};

void RunApplication(HINSTANCE instance) {
  Win32Window window(instance);
  window.Create();
  Win32Host host;
  Program program(host, window, EmbeddedImageSlot(), EmbeddedDescriptor());
  ProgramEvents events(program);
  window.SetEvents(&events);
  // The start-up scan runs before the window is first shown; when it has
  // already ended the program, the window never shows.
  program.FormCreate();
  if (!window.QuitRequested()) window.Show();
  window.RunMessageLoop();
}

}  // namespace
}  // namespace burnlet::win32

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  using namespace burnlet::win32;
  if (HandOverToRunningInstance()) return 0;
  try {
    RunApplication(instance);
  } catch (const std::exception& error) {
    ShowExceptionBox(nullptr, error.what());
  }
  return 0;
}
