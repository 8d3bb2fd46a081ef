// The one place where a run of the program ends.
#include "state/run_ending.h"

namespace burnlet {

namespace {

void LeaveWindow(ProgramState& state, const RunEnding& ending) {
  Window& window = state.window;
  switch (ending.window) {
    case WindowAfter::Stays:
      return;
    case WindowAfter::Closes:
      state.AllowRunClose();
      window.Close();
      return;
    case WindowAfter::Emptied:
      window.SetDriveListVisible(false);
      window.SetButtonsVisible(false);
      window.SetPanelText(ending.panel);
      return;
  }
}

}  // namespace

RunEnding RunEnding::Message(std::string_view text,
                             std::optional<std::string_view> caption,
                             std::uint32_t style, SystemMenu menu) {
  RunEnding ending;
  ending.text = std::string(text);
  ending.caption = caption;
  ending.style = style;
  ending.menu = menu;
  return ending;
}

RunEnding RunEnding::Answered(SystemMenu menu) {
  RunEnding ending;
  ending.menu = menu;
  return ending;
}

RunEnding RunEnding::ClosingWindow(std::string_view text) {
  RunEnding ending = Message(text, std::nullopt, kMbOk, SystemMenu::PutBack);
  ending.window = WindowAfter::Closes;
  return ending;
}

int EndRun(ProgramState& state, const RunEnding& ending) {
  // The drive's last command has ended: nothing holds the session now.
  state.ReleaseSession();
  int answer = 0;
  if (ending.text) {
    answer =
        state.window.ShowMessage(*ending.text, ending.caption, ending.style);
  }
  LeaveWindow(state, ending);
  if (ending.menu == SystemMenu::PutBack) state.window.SetSystemMenu(true);
  state.EndProgram();
  return answer;
}

}  // namespace burnlet
