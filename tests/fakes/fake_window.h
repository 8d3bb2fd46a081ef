// The fake main window for tests: it keeps the state a real window would
// show, records every visible change in order as a line of text, answers
// message boxes from a script, and plays a user's action at a chosen pump
// of the window's messages.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/window.h"

namespace burnlet::testing {

struct MessageBoxRecord {
  std::string text;
  std::optional<std::string> caption;  // nullopt: the system's default
  std::uint32_t style = 0;
  int answer = 0;
};

class FakeWindow : public Window {
 public:
  // --- Script ---------------------------------------------------------------
  // Every box with this text answers so (until changed).
  void Answer(const std::string& text, int answer);
  // Boxes it does not cover answer IDYES when they offer Yes and No, else
  // IDOK.

  // Runs action once, inside the pump-th call of ProcessMessages (from 1).
  void OnPump(int pump, std::function<void()> action);
  // Runs observer at every ProcessMessages call, before the due actions.
  void OnEveryPump(std::function<void()> observer) {
    pumpObserver_ = std::move(observer);
  }
  // Runs action each time a box with this text is shown, before it answers.
  void OnMessage(const std::string& text, std::function<void()> action);

  // What a close runs, as the real window runs its close handler.
  void SetCloseHandler(std::function<void()> handler) {
    closeHandler_ = std::move(handler);
  }
  // What the real window asks before any close (FormCloseQuery): a close it
  // refuses changes nothing. Without one every close goes ahead.
  void SetCloseQuery(std::function<bool()> query) {
    closeQuery_ = std::move(query);
  }
  // A close from outside the program: the close box, End Task, or WM_CLOSE
  // sent by another program to either of its windows. The real window
  // hands each to the same query and handler as the program's own Close().
  void CloseFromOutside();

  // What PostQuit runs besides recording the quit.
  void SetQuitHandler(std::function<void()> handler) {
    quitHandler_ = std::move(handler);
  }

  // A system without ShutdownBlockReasonCreate (95 to XP).
  void SetShutdownBlockReasonMissing(bool missing) {
    shutdownBlockReasonMissing_ = missing;
  }

  // The user picks a list item (the caller then runs the change handler).
  void UserSelects(int index);

  // --- What happened --------------------------------------------------------
  const std::vector<std::string>& Log() const { return log_; }
  // The position of the first log line equal to line at or after from, or
  // -1 when there is none.
  int Find(const std::string& line, int from = 0) const;
  bool Logged(const std::string& line) const { return Find(line) >= 0; }
  const std::vector<MessageBoxRecord>& Messages() const { return messages_; }
  int PumpCount() const { return pumps_; }

  const std::string& Caption() const { return caption_; }
  bool SystemMenu() const { return systemMenu_; }
  bool Closed() const { return closed_; }
  // The reason shown on the shutdown screen now, if any.
  const std::optional<std::string>& ShutdownBlockReason() const {
    return shutdownBlockReason_;
  }
  int QuitCount() const { return quits_; }
  const std::vector<std::string>& Items() const { return items_; }
  bool ListVisible() const { return listVisible_; }
  bool ListEnabled() const { return listEnabled_; }
  bool UpdateEnabled() const { return updateEnabled_; }
  bool ExitEnabled() const { return exitEnabled_; }
  bool ButtonsVisible() const { return buttonsVisible_; }
  const std::string& PanelText() const { return panel_; }
  const std::string& StatusText() const { return status_; }
  bool TimerEnabled(TimerId timer) const;

  // --- Window port ----------------------------------------------------------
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
  void RunClose();
  struct PumpAction {
    std::function<bool()> when;
    std::function<void()> action;
  };

  void Record(std::string line) { log_.push_back(std::move(line)); }
  int AnswerFor(const std::string& text, std::uint32_t style);

  std::vector<std::string> log_;
  std::vector<MessageBoxRecord> messages_;
  std::map<std::string, int> answers_;
  std::vector<PumpAction> pumpActions_;
  std::multimap<std::string, std::function<void()>> messageActions_;
  std::function<void()> pumpObserver_;
  std::function<void()> closeHandler_;
  std::function<bool()> closeQuery_;
  std::function<void()> quitHandler_;
  int pumps_ = 0;

  // The window as Form1 is created.
  std::string caption_;
  bool systemMenu_ = true;
  bool closed_ = false;
  std::optional<std::string> shutdownBlockReason_;
  bool shutdownBlockReasonMissing_ = false;
  int quits_ = 0;
  std::vector<std::string> items_;
  int selected_ = -1;
  bool listVisible_ = true;
  bool listEnabled_ = true;
  std::string revision_;
  bool updateEnabled_ = false;
  bool exitEnabled_ = true;
  bool buttonsVisible_ = false;
  std::string panel_ = "Can't recognize device!";
  ProgressState progress_;
  std::string status_;
  bool timers_[3] = {true, true, true};
};

}  // namespace burnlet::testing
