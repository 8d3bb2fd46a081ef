// The fake main window: state, log, scripted answers and user actions.
#include "fake_window.h"

#include <algorithm>
#include <cstdio>

namespace burnlet::testing {

namespace {

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

void FakeWindow::Answer(const std::string& text, int answer) {
  answers_[text] = answer;
}

void FakeWindow::OnPump(int pump, std::function<void()> action) {
  pumpActions_.push_back(
      {[this, pump] { return pumps_ == pump; }, std::move(action)});
}

void FakeWindow::OnMessage(const std::string& text,
                           std::function<void()> action) {
  messageActions_.emplace(text, std::move(action));
}

void FakeWindow::UserSelects(int index) {
  Record("user select: " + std::to_string(index));
  selected_ =
      (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
}

int FakeWindow::Find(const std::string& line, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(log_.size()); ++i) {
    if (log_[static_cast<std::size_t>(i)] == line) return i;
  }
  return -1;
}

bool FakeWindow::TimerEnabled(TimerId timer) const {
  return timers_[static_cast<int>(timer)];
}

void FakeWindow::SetCaption(std::string_view text) {
  caption_ = text;
  Record("caption: " + caption_);
}

void FakeWindow::SetSystemMenu(bool present) {
  systemMenu_ = present;
  Record("system menu: " + OnOff(present));
}

bool FakeWindow::SetShutdownBlockReason(
    std::optional<std::string_view> reason) {
  Record(reason ? "shutdown block reason: " + std::string(*reason)
                : std::string("shutdown block reason withdrawn"));
  if (shutdownBlockReasonMissing_) return false;
  if (reason) {
    shutdownBlockReason_ = std::string(*reason);
  } else {
    shutdownBlockReason_.reset();
  }
  return true;
}

void FakeWindow::Close() {
  Record("close");
  RunClose();
}

void FakeWindow::CloseFromOutside() {
  Record("close from outside");
  RunClose();
}

void FakeWindow::RunClose() {
  if (closeQuery_ && !closeQuery_()) {
    Record("close refused");
    return;
  }
  closed_ = true;
  if (closeHandler_) closeHandler_();
}

void FakeWindow::AddDriveItem(std::string_view text) {
  items_.emplace_back(text);
  Record("item add: " + std::string(text));
}

void FakeWindow::SetDriveItemText(int index, std::string_view text) {
  Record("item " + std::to_string(index) + ": " + std::string(text));
  if (index >= 0 && index < static_cast<int>(items_.size())) {
    items_[static_cast<std::size_t>(index)] = text;
  }
}

int FakeWindow::DriveItemCount() { return static_cast<int>(items_.size()); }

// Like a drop-down list, an index past the items selects nothing.
void FakeWindow::SelectDriveItem(int index) {
  selected_ =
      (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
  Record("select: " + std::to_string(selected_));
}

int FakeWindow::SelectedDriveItem() { return selected_; }

void FakeWindow::FocusDriveList() { Record("focus list"); }

void FakeWindow::SetDriveListVisible(bool visible) {
  listVisible_ = visible;
  Record("list visible: " + OnOff(visible));
}

void FakeWindow::SetDriveListEnabled(bool enabled) {
  listEnabled_ = enabled;
  Record("list enabled: " + OnOff(enabled));
}

void FakeWindow::SetRevisionText(std::string_view text) {
  revision_ = text;
  Record("revision: " + revision_);
}

std::string FakeWindow::RevisionText() { return revision_; }

void FakeWindow::SetUpdateEnabled(bool enabled) {
  updateEnabled_ = enabled;
  Record("update enabled: " + OnOff(enabled));
}

void FakeWindow::SetExitEnabled(bool enabled) {
  exitEnabled_ = enabled;
  Record("exit enabled: " + OnOff(enabled));
}

void FakeWindow::SetButtonsVisible(bool visible) {
  buttonsVisible_ = visible;
  Record("buttons visible: " + OnOff(visible));
}

void FakeWindow::SetPanelText(std::string_view text) {
  panel_ = text;
  Record("panel: " + panel_);
}

void FakeWindow::SetProgressEnabled(bool enabled) {
  Record("progress enabled: " + OnOff(enabled));
}

ProgressState FakeWindow::Progress() { return progress_; }

void FakeWindow::SetProgressRange(int min, int max) {
  progress_.min = min;
  progress_.max = max;
  Record("progress range: " + std::to_string(min) + "-" + std::to_string(max));
}

void FakeWindow::SetProgressPosition(int position) {
  progress_.position = position;
  Record("progress: " + std::to_string(position));
}

void FakeWindow::SetStatusText(std::string_view text) {
  status_ = text;
  Record("status: " + status_);
}

void FakeWindow::SetTimerEnabled(TimerId timer, bool enabled) {
  timers_[static_cast<int>(timer)] = enabled;
  Record("timer" + std::to_string(static_cast<int>(timer) + 1) + ": " +
         OnOff(enabled));
}

int FakeWindow::AnswerFor(const std::string& text, std::uint32_t style) {
  if (const auto it = answers_.find(text); it != answers_.end()) {
    return it->second;
  }
  return (style & kMbYesNo) != 0 ? kIdYes : kIdOk;
}

int FakeWindow::ShowMessage(std::string_view text,
                            std::optional<std::string_view> caption,
                            std::uint32_t style) {
  MessageBoxRecord box{std::string(text), std::nullopt, style, 0};
  if (caption) box.caption = std::string(*caption);
  Record("message: " + box.text);
  const auto [first, last] = messageActions_.equal_range(box.text);
  for (auto it = first; it != last; ++it) it->second();
  box.answer = AnswerFor(box.text, style);
  Record("answer: " + std::to_string(box.answer) + " (caption " +
         (box.caption ? "\"" + *box.caption + "\"" : "none") + ", style " +
         Hex(style) + ")");
  messages_.push_back(std::move(box));
  return messages_.back().answer;
}

void FakeWindow::ProcessMessages() {
  ++pumps_;
  if (pumpObserver_) pumpObserver_();
  // Actions may add actions; take the due ones out first.
  std::vector<std::function<void()>> due;
  for (auto it = pumpActions_.begin(); it != pumpActions_.end();) {
    if (it->when()) {
      due.push_back(std::move(it->action));
      it = pumpActions_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& action : due) action();
}

void FakeWindow::PostQuit() {
  ++quits_;
  Record("quit");
  if (quitHandler_) quitHandler_();
}

}  // namespace burnlet::testing
