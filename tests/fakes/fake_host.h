// The Host port for tests, on the virtual clock the simulated drives share.
// Sleep advances the clock; Yield jumps to the next scheduled event, but at
// most a second ahead (a poll with a deadline never jumps far past it); a
// thread body runs at once, to its end, on a detached time cursor, and
// WaitThread then lets the clock reach the thread's end in timed slices.
// Everything a test may want to see afterwards (loads, frees, deleted
// files, privilege and restart calls) is recorded.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ports/aspi_entry_points.h"
#include "ports/host.h"
#include "sim/core/virtual_clock.h"

namespace burnlet::testing {

class FakeHost : public Host {
 public:
  explicit FakeHost(sim::VirtualClock& clock) : clock_(clock) {}

  // Configuration.
  void SetVersion(WindowsVersion version) { version_ = version; }
  // nullopt makes the system-directory query fail.
  void SetSystemDirectory(std::optional<std::string> dir) {
    systemDirectory_ = std::move(dir);
  }
  void SetCurrentDirectory(std::optional<std::string> dir) {
    currentDirectory_ = std::move(dir);
  }
  void SetWindowsDirectory(std::optional<std::string> dir) {
    windowsDirectory_ = std::move(dir);
  }
  // nullopt: a 32-bit system, or one without GetSystemWow64DirectoryA.
  void SetWow64SystemDirectory(std::optional<std::string> dir) {
    wow64SystemDirectory_ = std::move(dir);
  }
  // A file at path; paths with the same identity name one file (a link, an
  // 8.3 name, another letter case, a redirected system directory).
  void AddFile(const std::string& path, int identity) {
    files_[path] = identity;
  }
  // A file that exists but cannot be opened to read its identity.
  void AddUnreadableFile(const std::string& path) { files_[path] = -1; }
  // A system without SetThreadExecutionState (95, NT 4.0).
  void SetKeepAwakeMissing(bool missing) { keepAwakeMissing_ = missing; }
  // A library that loads from path and offers the entry points that are
  // not null (leave one null for a library that lacks it).
  void AddLibrary(const std::string& path, const AspiEntryPoints& entries);
  void SetThreadCreationFails(bool fails) { threadCreationFails_ = fails; }

  // Host.
  void Sleep(Milliseconds duration) override;
  void Yield() override;
  std::uint32_t TickCount() override;
  WindowsVersion GetVersion() override { return version_; }
  std::optional<std::string> SystemDirectory() override;
  std::optional<std::string> CurrentDirectory() override {
    return currentDirectory_;
  }
  std::optional<std::string> WindowsDirectory() override {
    return windowsDirectory_;
  }
  std::optional<std::string> Wow64SystemDirectory() override {
    return wow64SystemDirectory_;
  }
  LibraryHandle LoadLibrary(const std::string& path) override;
  ProcAddress GetProcAddress(LibraryHandle library, const char* name) override;
  void FreeLibrary(LibraryHandle library) override;
  ThreadHandle StartThread(std::function<std::uint32_t()> body) override;
  bool WaitThread(ThreadHandle thread, Milliseconds timeout) override;
  void CloseThread(ThreadHandle thread) override;
  bool DeleteFile(const std::string& path) override;
  FileMatch CompareFiles(const std::string& first,
                         const std::string& second) override;
  bool KeepSystemAwake(bool on) override;
  bool EnableShutdownPrivilege() override;
  bool RestartWindows() override;

  // What happened.
  const std::vector<std::string>& LoadAttempts() const { return loadAttempts_; }
  const std::vector<LibraryHandle>& FreedLibraries() const { return freed_; }
  const std::vector<std::string>& DeletedFiles() const { return deleted_; }
  bool FileExists(const std::string& path) const {
    return files_.count(path) != 0;
  }
  // Whether the system is kept awake now, and each change asked for (on or
  // off), in order, whether or not the system had the function.
  bool KeptAwake() const { return keptAwake_; }
  const std::vector<bool>& KeepAwakeCalls() const { return keepAwakeCalls_; }
  int PrivilegeCalls() const { return privilegeCalls_; }
  int RestartCalls() const { return restartCalls_; }
  int ThreadsStarted() const { return static_cast<int>(threads_.size()); }
  int OpenThreads() const;
  // The body's return value of a started thread.
  std::uint32_t ThreadResult(ThreadHandle thread) const;
  // Sum of the durations passed to Sleep.
  Milliseconds TotalSleep() const { return totalSleep_; }
  int Yields() const { return yields_; }

 private:
  struct Thread {
    sim::TimePoint end{0};
    std::uint32_t result = 0;
    bool closed = false;
  };
  const Thread& ThreadAt(ThreadHandle thread) const;

  sim::VirtualClock& clock_;
  WindowsVersion version_{6, 1, kPlatformWin32Nt};
  std::optional<std::string> systemDirectory_ = "C:\\WINDOWS\\system32";
  std::optional<std::string> currentDirectory_ = "C:\\Burnlet";
  std::optional<std::string> windowsDirectory_ = "C:\\WINDOWS";
  std::optional<std::string> wow64SystemDirectory_;
  std::map<std::string, int> files_;
  bool keepAwakeMissing_ = false;
  bool keptAwake_ = false;
  std::vector<bool> keepAwakeCalls_;
  std::map<std::string, AspiEntryPoints> libraries_;
  std::map<LibraryHandle, std::string> loaded_;
  LibraryHandle nextLibrary_ = 0x10000000;
  bool threadCreationFails_ = false;
  std::vector<Thread> threads_;
  std::vector<std::string> loadAttempts_;
  std::vector<LibraryHandle> freed_;
  std::vector<std::string> deleted_;
  int privilegeCalls_ = 0;
  int restartCalls_ = 0;
  int yields_ = 0;
  Milliseconds totalSleep_{0};
};

}  // namespace burnlet::testing
