// The main window's handlers.
#include "app/program.h"

#include "app/firmware_integrity.h"
#include "app/startup_scan.h"
#include "common/texts.h"
#include "update/update_run.h"

namespace burnlet {

namespace {
constexpr std::uint8_t kClicksToEnableUpdate = 5;
constexpr std::uint32_t kTimer3Ticks = 18;
}  // namespace

Program::Program(Host& host, Window& window, ImageSlotView slot,
                 DescriptorView descriptor)
    : state_(host, window, slot, descriptor) {}

void Program::FormCreate() {
  state_.window.SetCaption(texts::kFormCaption);
  if (!CheckBuiltInFirmware(state_)) return;
  RunStartupScan(state_);
}

// Item i of the list stands for DriveTable entry i.
void Program::cbDrvChange() {
  const int selected = state_.window.SelectedDriveItem();
  if (selected < 0) return;
  state_.drives.CurrentDrive = static_cast<std::uint8_t>(selected);
}

// Five clicks on the revision field bring the Update button back, though
// never while a run is under way.
void Program::eUpdateClick() {
  ++RevisionClickCount;
  if (RevisionClickCount == kClicksToEnableUpdate && !updateRunning_) {
    state_.window.SetUpdateEnabled(true);
  }
}

void Program::btnExitClick() { EndProgram(); }

bool Program::FormCloseQuery() {
  return !updateRunning_ || state_.RunClosesWindow();
}

void Program::FormClose() { EndProgram(); }

bool Program::FormQueryEndSession(bool critical) {
  return critical || !state_.SessionHeld();
}

bool Program::FormQuerySuspend() { return !state_.SessionHeld(); }

void Program::EndAfterException() {
  if (!updateRunning_ && !runBroken_) return;
  runBroken_ = false;
  state_.window.SetSystemMenu(true);
  EndProgram();
}

void Program::Timer1Timer() { ++Timer1Tag; }

// Timer2 ticks while an update runs (the run switches it on and off) and
// does nothing more: the window still needs a handler to hand its ticks to.
void Program::Timer2Timer() {}

// Timer3 stops itself after its first 18 ticks.
void Program::Timer3Timer() {
  if (!timer3Enabled_) return;
  ++Timer3Tag;
  if (Timer3Tag == kTimer3Ticks) {
    timer3Enabled_ = false;
    state_.window.SetTimerEnabled(TimerId::Timer3, false);
    Timer3Tag = 0;
  }
}

// One run at most: a click while a run is under way (the Update button can
// be brought back through the revision field) or after the program has ended
// starts nothing. The run's flag falls on every way out, an escaping
// exception included (the window's wrapper then shows it and calls
// EndAfterException).
void Program::bbFlashClick() {
  if (updateRunning_ || state_.Ended()) return;
  updateRunning_ = true;
  try {
    RunUpdate(state_);
  } catch (...) {
    updateRunning_ = false;
    runBroken_ = true;
    throw;
  }
  updateRunning_ = false;
  // A program that ended while a long request's worker still ran kept the
  // library until now.
  if (state_.Ended()) state_.ReleaseLibraryWhenIdle();
}

void Program::EndProgram() { state_.EndProgram(); }

void Program::PumpDelay(Milliseconds duration) { state_.PumpDelay(duration); }

}  // namespace burnlet
