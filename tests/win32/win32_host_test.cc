// The Win32 host against the real (Wine's) Windows API.
#include "win32/win32_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "update/restart.h"
#include "win32/unique_handle.h"
#include "win32/windows_api.h"

namespace burnlet::win32 {
namespace {

using std::chrono::milliseconds;

TEST(Win32HostTest, SystemFactsAreReported) {
  Win32Host host;
  const WindowsVersion version = host.GetVersion();
  EXPECT_GE(version.major, 4u);
  const auto system = host.SystemDirectory();
  ASSERT_TRUE(system.has_value());
  EXPECT_NE(::GetFileAttributesA(system->c_str()), INVALID_FILE_ATTRIBUTES);
}

// The restart forms a path from the whole current directory; a deep one
// must come back whole, not cut to some fixed room.
TEST(Win32HostTest, CurrentDirectoryComesBackWhole) {
  char temp[MAX_PATH];
  ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
  std::string deep = std::string(temp) + "burnlet-host-test";
  ::CreateDirectoryA(deep.c_str(), nullptr);
  deep += "\\" + std::string(120, 'd');
  ASSERT_TRUE(::CreateDirectoryA(deep.c_str(), nullptr) ||
              ::GetLastError() == ERROR_ALREADY_EXISTS);
  char previous[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryA(deep.c_str()));

  Win32Host host;
  const auto current = host.CurrentDirectory();
  ::SetCurrentDirectoryA(previous);
  ::RemoveDirectoryA(deep.c_str());
  ASSERT_TRUE(current.has_value());
  EXPECT_GT(current->size(), 120u);
  EXPECT_EQ(current->substr(current->size() - 120), std::string(120, 'd'));
}

TEST(Win32HostTest, LibrariesLoadAndMissingOnesReportNone) {
  Win32Host host;
  const LibraryHandle kernel = host.LoadLibrary("kernel32.dll");
  ASSERT_NE(kernel, 0u);
  EXPECT_NE(host.GetProcAddress(kernel, "GetVersionExA"), nullptr);
  EXPECT_EQ(host.GetProcAddress(kernel, "NoSuchEntryPoint"), nullptr);
  host.FreeLibrary(kernel);
  EXPECT_EQ(host.LoadLibrary(".\\no-such-library.dll"), 0u);
  EXPECT_EQ(host.GetProcAddress(0, "GetVersionExA"), nullptr);
}

// The worker runs its body once; the wait reports whether it has ended
// within the time-out.
TEST(Win32HostTest, ThreadRunsItsBodyAndTheWaitSeesItsEnd) {
  Win32Host host;
  KernelHandle release(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  LONG runs = 0;
  const ThreadHandle thread = host.StartThread([&]() -> std::uint32_t {
    ::InterlockedIncrement(&runs);
    ::WaitForSingleObject(release.Get(), INFINITE);
    return 7;
  });
  ASSERT_NE(thread, 0u);
  EXPECT_FALSE(host.WaitThread(thread, milliseconds(50)));
  ::SetEvent(release.Get());
  EXPECT_TRUE(host.WaitThread(thread, milliseconds(5000)));
  DWORD exitCode = 0;
  ::GetExitCodeThread(reinterpret_cast<HANDLE>(thread), &exitCode);
  EXPECT_EQ(exitCode, 7u);
  EXPECT_EQ(runs, 1);
  host.CloseThread(thread);
}

TEST(Win32HostTest, DeleteFileRemovesOnlyWhatIsThere) {
  char temp[MAX_PATH];
  ASSERT_NE(::GetTempPathA(MAX_PATH, temp), 0u);
  const std::string path = std::string(temp) + "burnlet-host-test.tmp";
  KernelHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
  ASSERT_NE(file.Get(), INVALID_HANDLE_VALUE);
  file.Reset();

  Win32Host host;
  EXPECT_TRUE(host.DeleteFile(path));
  EXPECT_EQ(::GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(host.DeleteFile(path));
}

FARPROC FindNothing(const char*, const char*) { return nullptr; }

// 95 and NT 4.0 lack SetThreadExecutionState, 32-bit and older systems
// GetSystemWow64DirectoryA: the host says so and goes on. Wine has them,
// and its version setting does not hide them, so a lookup that finds
// nothing plays the older system.
TEST(Win32HostTest, LateFunctionsMayBeMissing) {
  Win32Host host;
  EXPECT_TRUE(host.KeepSystemAwake(true));
  EXPECT_TRUE(host.KeepSystemAwake(false));
  Win32Host older(FindNothing);
  EXPECT_FALSE(older.KeepSystemAwake(true));
  EXPECT_FALSE(older.KeepSystemAwake(false));
  EXPECT_FALSE(older.Wow64SystemDirectory().has_value());
  const auto windows = host.WindowsDirectory();
  ASSERT_TRUE(windows.has_value());
  EXPECT_NE(::GetFileAttributesA(windows->c_str()), INVALID_FILE_ATTRIBUTES);
}

std::string TempFile(const char* name) {
  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  const std::string path = std::string(temp) + name;
  KernelHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
  return path;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(::toupper(c));
  return text;
}

// One file under two spellings is the same file; two files are not; a
// missing one is absent.
TEST(Win32HostTest, FilesAreComparedByIdentity) {
  const std::string a = TempFile("burnlet-identity-a.tmp");
  const std::string b = TempFile("burnlet-identity-b.tmp");
  Win32Host host;
  EXPECT_EQ(host.CompareFiles(a, Upper(a)), FileMatch::Same);
  EXPECT_EQ(host.CompareFiles(a, b), FileMatch::Different);
  EXPECT_EQ(host.CompareFiles(a, a + ".missing"), FileMatch::Absent);
  ::DeleteFileA(a.c_str());
  ::DeleteFileA(b.c_str());
}

// The restart's rule on the real host: run from the system directory (as
// an elevated prompt on Vista and later starts there), the system's own
// Wnaspi32.dll is not the copy to delete; from a folder of its own, the
// copy there is. Nothing is deleted and Windows is not restarted here.
TEST(Win32HostTest, TheRestartSparesTheSystemDirectorysLayer) {
  Win32Host host;
  const auto system = host.SystemDirectory();
  ASSERT_TRUE(system.has_value());
  const std::string systemCopy = *system + "\\Wnaspi32.dll";
  const bool placed =
      ::GetFileAttributesA(systemCopy.c_str()) == INVALID_FILE_ATTRIBUTES;
  if (placed) {
    KernelHandle file(::CreateFileA(systemCopy.c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    ASSERT_TRUE(file.Get() != INVALID_HANDLE_VALUE);
  }
  char previous[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryA(system->c_str()));
  const auto fromSystem = LibraryCopyPath(host.CurrentDirectory());
  const bool systemMayGo =
      fromSystem.has_value() && MayDeleteLibraryCopy(host, *fromSystem);

  char temp[MAX_PATH];
  ::GetTempPathA(MAX_PATH, temp);
  const std::string own = std::string(temp) + "burnlet-restart-test";
  ::CreateDirectoryA(own.c_str(), nullptr);
  const std::string ownCopy = own + "\\Wnaspi32.dll";
  {
    KernelHandle file(::CreateFileA(ownCopy.c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
  }
  ::SetCurrentDirectoryA(own.c_str());
  const auto fromOwn = LibraryCopyPath(host.CurrentDirectory());
  const bool ownMayGo =
      fromOwn.has_value() && MayDeleteLibraryCopy(host, *fromOwn);

  ::SetCurrentDirectoryA(previous);
  ::DeleteFileA(ownCopy.c_str());
  ::RemoveDirectoryA(own.c_str());
  if (placed) ::DeleteFileA(systemCopy.c_str());
  EXPECT_FALSE(systemMayGo);
  EXPECT_TRUE(ownMayGo);
}

}  // namespace
}  // namespace burnlet::win32
