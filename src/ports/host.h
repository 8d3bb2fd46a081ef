// The Host port: every operating-system service the core needs. The Win32
// host (src/win32) calls the real API; the fake host for tests runs on the
// virtual clock that the simulated drives share, so delays and time-outs are
// exact and take no real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace burnlet {

using Milliseconds = std::chrono::milliseconds;

// What GetVersionExA reports that the program looks at.
struct WindowsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t platformId = 0;  // 2 is the NT family
};

inline constexpr std::uint32_t kPlatformWin32Nt = 2;

// What comparing two files by their identity found.
enum class FileMatch {
  Same,       // one file under two names
  Different,  // two files
  Absent,     // at least one of them does not exist
  Unknown,    // both exist, but they could not be compared
};

// Opaque handles; 0 means none.
using LibraryHandle = std::uintptr_t;
using ThreadHandle = std::uintptr_t;
// A generic function pointer, as GetProcAddress returns it.
using ProcAddress = void (*)();

class Host {
 public:
  virtual ~Host() = default;

  // Time.
  virtual void Sleep(Milliseconds duration) = 0;
  // Gives up the rest of the time slice; used between polls of a status byte.
  virtual void Yield() = 0;
  // Milliseconds since a fixed moment, wrapping at 2^32 as the Windows tick
  // count does: only the difference of two readings means anything. Bounds
  // every wait for a drive.
  virtual std::uint32_t TickCount() = 0;

  // System facts.
  virtual WindowsVersion GetVersion() = 0;
  // The system directory as GetSystemDirectoryA reports it into a buffer of
  // 256 characters; nullopt when it does not fit or the call fails.
  virtual std::optional<std::string> SystemDirectory() = 0;
  // The current directory, whole (the caller decides whether it fits).
  virtual std::optional<std::string> CurrentDirectory() = 0;
  // The Windows directory, as GetWindowsDirectoryA reports it.
  virtual std::optional<std::string> WindowsDirectory() = 0;
  // Where a 32-bit process on 64-bit Windows finds its own system files
  // (GetSystemWow64DirectoryA, XP on, looked up at run time); nullopt
  // elsewhere.
  virtual std::optional<std::string> Wow64SystemDirectory() = 0;

  // Libraries.
  virtual LibraryHandle LoadLibrary(const std::string& path) = 0;
  virtual ProcAddress GetProcAddress(LibraryHandle library,
                                     const char* name) = 0;
  virtual void FreeLibrary(LibraryHandle library) = 0;

  // Threads. StartThread returns 0 when no thread can be created.
  virtual ThreadHandle StartThread(std::function<std::uint32_t()> body) = 0;
  // True when the thread has ended within the time-out.
  virtual bool WaitThread(ThreadHandle thread, Milliseconds timeout) = 0;
  virtual void CloseThread(ThreadHandle thread) = 0;

  // Files and the system.
  virtual bool DeleteFile(const std::string& path) = 0;
  // Whether two paths name one file, told by the file's identity (volume
  // serial number and file index, read while both are open), not by the
  // paths' text, which misses 8.3 names, letter case and WOW64 redirection.
  virtual FileMatch CompareFiles(const std::string& first,
                                 const std::string& second) = 0;
  // Keeps the system from sleeping when idle while on; ES_CONTINUOUS |
  // ES_SYSTEM_REQUIRED through SetThreadExecutionState, looked up at run
  // time (98, ME and 2000 on). False when the system lacks the function.
  virtual bool KeepSystemAwake(bool on) = 0;
  // Opens the process token and enables SeShutdownPrivilege (NT family).
  // False when the token cannot be opened.
  virtual bool EnableShutdownPrivilege() = 0;
  // ExitWindowsEx with EWX_REBOOT | EWX_FORCE.
  virtual bool RestartWindows() = 0;
};

// The time passed since the tick count read start; unsigned, so that the
// count wrapping around in between changes nothing.
inline Milliseconds TimeSince(Host& host, std::uint32_t start) {
  return Milliseconds(static_cast<std::uint32_t>(host.TickCount() - start));
}

}  // namespace burnlet
