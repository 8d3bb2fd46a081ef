// Completion and restart.
#include "update/restart.h"

#include "common/texts.h"
#include "state/run_ending.h"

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

// Whether path may be deleted: never the system's own ASPI layer, which an
// elevated prompt on Vista and later makes the current directory's. Files
// are compared by identity. A system directory that cannot be read, or a
// file present in both places that cannot be compared, leaves the copy
// where it is: a copy left behind is harmless, the system's layer gone is
// not.
bool MayDeleteLibraryCopy(Host& host, const std::string& path) {
  const std::optional<std::string> required[] = {host.SystemDirectory(),
                                                 host.WindowsDirectory()};
  for (const auto& dir : required) {
    if (!dir) return false;
  }
  const std::optional<std::string> wow64 = host.Wow64SystemDirectory();
  for (const auto& dir : {required[0], required[1], wow64}) {
    if (!dir) continue;
    const FileMatch match =
        host.CompareFiles(path, *dir + std::string(kLibraryCopyName));
    if (match == FileMatch::Same || match == FileMatch::Unknown) return false;
  }
  return true;
}

void CompleteAndRestart(ProgramState& state) {
  state.window.SetTimerEnabled(TimerId::Timer2, false);
  // Both answers end the program first; a Yes then restarts Windows.
  const int answer = EndRun(
      state,
      RunEnding::Message(texts::kRestartQuestion, texts::kCaptionRestart,
                         kMbYesNo | kMbIconInformation, SystemMenu::Leave));
  // Only an explicit Yes restarts: a forced restart loses unsaved work.
  if (!IsYes(answer)) return;
  Host& host = state.host;
  const auto path = LibraryCopyPath(host.CurrentDirectory());
  if (path && MayDeleteLibraryCopy(host, *path)) host.DeleteFile(*path);
  if (host.GetVersion().platformId == kPlatformWin32Nt) {
    host.EnableShutdownPrivilege();
  }
  host.RestartWindows();
}

}  // namespace burnlet
