// The end of a successful run: the restart question and what each answer
// does (the library copy deleted, the shutdown privilege on the NT family,
// the forced restart), and the library copy's path for long directories.
#include "update/restart.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "common/texts.h"
#include "program_rig.h"
#include "sim/core/entry_points.h"

namespace burnlet::testing {
namespace {

struct Outcome {
  std::vector<std::string> deleted;
  int privilegeCalls = 0;
  int restartCalls = 0;
  std::size_t deletedAtQuit = 0;
};

Outcome RunToRestart(int answer, WindowsVersion version,
                     std::optional<std::string> currentDirectory) {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  ProgramRig rig({}, OneAdapter({drive}));
  rig.window.Answer(std::string(texts::kRestartQuestion), answer);
  rig.host.SetVersion(version);
  // Where the 4.x family looks for the library.
  rig.host.AddLibrary("C:\\WINDOWS\\system32\\wnaspi32.dll",
                      sim::BindEntryPoints(rig.layer));
  rig.host.SetCurrentDirectory(std::move(currentDirectory));
  Outcome outcome;
  rig.window.SetQuitHandler(
      [&] { outcome.deletedAtQuit = rig.host.DeletedFiles().size(); });
  rig.StartAndUpdate();
  // Timer2 is switched off before the question.
  const int timerOff = rig.window.Find("timer2: off");
  EXPECT_GE(timerOff, 0);
  EXPECT_EQ(rig.window.Find("message: " + std::string(texts::kRestartQuestion),
                            timerOff),
            timerOff + 1);
  const auto& box = rig.window.Messages().back();
  EXPECT_EQ(box.caption, std::string(texts::kCaptionRestart));
  EXPECT_EQ(box.style, 0x44u);
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  outcome.deleted = rig.host.DeletedFiles();
  outcome.privilegeCalls = rig.host.PrivilegeCalls();
  outcome.restartCalls = rig.host.RestartCalls();
  return outcome;
}

constexpr WindowsVersion kWindowsXp{5, 1, kPlatformWin32Nt};
constexpr WindowsVersion kWindows98{4, 10, 1};

TEST(Restart, YesOnTheNtFamily) {
  const auto outcome = RunToRestart(kIdYes, kWindowsXp, "C:\\Burnlet");
  EXPECT_EQ(outcome.deleted,
            (std::vector<std::string>{"C:\\Burnlet\\Wnaspi32.dll"}));
  EXPECT_EQ(outcome.deletedAtQuit, 0u);  // EndProgram comes first
  EXPECT_EQ(outcome.privilegeCalls, 1);
  EXPECT_EQ(outcome.restartCalls, 1);
}

TEST(Restart, YesElsewhereTouchesNoToken) {
  const auto outcome = RunToRestart(kIdYes, kWindows98, "C:\\Burnlet");
  EXPECT_EQ(outcome.privilegeCalls, 0);
  EXPECT_EQ(outcome.restartCalls, 1);
  // Only the copy in the current directory, not the system's library.
  EXPECT_EQ(outcome.deleted,
            (std::vector<std::string>{"C:\\Burnlet\\Wnaspi32.dll"}));
}

// Only an explicit Yes restarts Windows.
TEST(Restart, AnyOtherAnswerOnlyEndsTheProgram) {
  for (const int answer : {kIdNo, kIdOk, 0}) {
    SCOPED_TRACE(answer);
    const auto outcome = RunToRestart(answer, kWindowsXp, "C:\\Burnlet");
    EXPECT_TRUE(outcome.deleted.empty());
    EXPECT_EQ(outcome.privilegeCalls, 0);
    EXPECT_EQ(outcome.restartCalls, 0);
  }
}

// A directory too long for the path's room: nothing is deleted (never a cut
// path naming another file), and the restart still comes.
TEST(Restart, LongCurrentDirectorySkipsTheDelete) {
  const std::string fits = "C:\\" + std::string(83, 'd');  // 86 + 13 = 99
  const std::string tooLong = fits + "e";                  // 100
  const auto fitting = RunToRestart(kIdYes, kWindowsXp, fits);
  EXPECT_EQ(fitting.deleted,
            (std::vector<std::string>{fits + "\\Wnaspi32.dll"}));
  for (const auto& dir : std::vector<std::optional<std::string>>{
           tooLong, "C:\\" + std::string(96, 'd'), std::string(200, 'd'),
           std::nullopt}) {
    SCOPED_TRACE(dir ? dir->size() : 0);
    const auto outcome = RunToRestart(kIdYes, kWindowsXp, dir);
    EXPECT_TRUE(outcome.deleted.empty());
    EXPECT_EQ(outcome.restartCalls, 1);
  }
}

// The copy in the current directory is deleted only when it is not the
// system's own layer. An elevated prompt on Vista and later starts in the
// system directory (for a 32-bit program on 64-bit Windows, one redirected
// to the WOW64 system directory), and the library was loaded from there.
// Files are told apart by identity; a pair that cannot be compared, or a
// system directory that cannot be read, keeps the file.
TEST(Restart, NeverDeletesTheSystemsOwnLayer) {
  const std::string system = "C:\\WINDOWS\\system32";
  const std::string wow64 = "C:\\WINDOWS\\SysWOW64";
  struct Case {
    const char* name;
    std::string current;
    std::function<void(FakeHost&)> files;
    bool deleted;
  };
  const std::vector<Case> cases = {
      {"system directory", system,
       [&](FakeHost& h) { h.AddFile(system + "\\Wnaspi32.dll", 1); }, false},
      {"system directory by another name", "C:\\WINDOWS\\SYSTEM~1",
       [&](FakeHost& h) {
         h.AddFile(system + "\\Wnaspi32.dll", 1);
         h.AddFile("C:\\WINDOWS\\SYSTEM~1\\Wnaspi32.dll", 1);
       },
       false},
      {"Windows directory", "C:\\WINDOWS",
       [](FakeHost& h) { h.AddFile("C:\\WINDOWS\\Wnaspi32.dll", 2); }, false},
      {"redirected to WOW64", system,
       [&](FakeHost& h) {
         h.SetWow64SystemDirectory(wow64);
         h.AddFile(system + "\\Wnaspi32.dll", 3);
         h.AddFile(wow64 + "\\Wnaspi32.dll", 3);
       },
       false},
      {"cannot be compared", "C:\\Burnlet",
       [&](FakeHost& h) {
         h.AddFile("C:\\Burnlet\\Wnaspi32.dll", 4);
         h.AddUnreadableFile(system + "\\Wnaspi32.dll");
       },
       false},
      {"no system directory", "C:\\Burnlet",
       [](FakeHost& h) {
         h.SetSystemDirectory(std::nullopt);
         h.AddFile("C:\\Burnlet\\Wnaspi32.dll", 4);
       },
       false},
      {"our copy beside the system's", "C:\\Burnlet",
       [&](FakeHost& h) {
         h.SetWow64SystemDirectory(wow64);
         h.AddFile("C:\\Burnlet\\Wnaspi32.dll", 4);
         h.AddFile(system + "\\Wnaspi32.dll", 1);
         h.AddFile(wow64 + "\\Wnaspi32.dll", 3);
       },
       true},
      {"our copy alone", "C:\\Burnlet",
       [](FakeHost& h) { h.AddFile("C:\\Burnlet\\Wnaspi32.dll", 4); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::VirtualClock clock;
    FakeHost host(clock);
    c.files(host);
    host.SetCurrentDirectory(c.current);
    const auto path = LibraryCopyPath(host.CurrentDirectory());
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(MayDeleteLibraryCopy(host, *path), c.deleted);
  }
  // The whole restart, from the system directory: the system's layer stays,
  // and Windows still restarts.
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  ProgramRig rig({}, OneAdapter({drive}));
  rig.host.AddLibrary(system + "\\wnaspi32.dll",
                      sim::BindEntryPoints(rig.layer));
  rig.host.AddFile(system + "\\Wnaspi32.dll", 1);
  rig.host.SetCurrentDirectory(system);
  rig.window.Answer(std::string(texts::kRestartQuestion), kIdYes);
  rig.StartAndUpdate();
  EXPECT_TRUE(rig.host.DeletedFiles().empty());
  EXPECT_TRUE(rig.host.FileExists(system + "\\Wnaspi32.dll"));
  EXPECT_EQ(rig.host.RestartCalls(), 1);
}

}  // namespace
}  // namespace burnlet::testing
