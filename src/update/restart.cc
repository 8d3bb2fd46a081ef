// Completion and restart.
#include "update/restart.h"

#include "common/texts.h"

namespace burnlet {

namespace {
constexpr std::string_view kLibraryCopyName = "\\Wnaspi32.dll";
}  // namespace

std::optional<std::string> LibraryCopyPath(
    const std::optional<std::string>& currentDirectory) {
  if (!currentDirectory || currentDirectory->size() >= kRestartPathRoom) {
    return std::nullopt;
  }
  std::string path = *currentDirectory + std::string(kLibraryCopyName);
  if (path.size() >= kRestartPathRoom) return std::nullopt;
  return path;
}

void CompleteAndRestart(ProgramState& state) {
  state.window.SetTimerEnabled(TimerId::Timer2, false);
  const int answer =
      state.window.ShowMessage(texts::kRestartQuestion, texts::kCaptionRestart,
                               kMbYesNo | kMbIconInformation);
  state.EndProgram();
  // Only an explicit Yes restarts: a forced restart loses unsaved work.
  if (!IsYes(answer)) return;
  Host& host = state.host;
  if (const auto path = LibraryCopyPath(host.CurrentDirectory())) {
    host.DeleteFile(*path);
  }
  if (host.GetVersion().platformId == kPlatformWin32Nt) {
    host.EnableShutdownPrivilege();
  }
  host.RestartWindows();
}

}  // namespace burnlet
