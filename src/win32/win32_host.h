// The Host port on the real Windows API: time, version, directories, the
// ASPI library, the worker thread, and the restart at the end of an update.
// Only functions present on every Windows from 95 on are called directly;
// later ones are looked up at run time (late_functions.h).
#pragma once

#include "ports/host.h"
#include "win32/late_functions.h"

namespace burnlet::win32 {

class Win32Host final : public Host {
 public:
  // lookup finds the functions that only later systems have.
  explicit Win32Host(ExportLookup lookup = SystemExport) : lookup_(lookup) {}

  void Sleep(Milliseconds duration) override;
  void Yield() override;
  std::uint32_t TickCount() override;

  WindowsVersion GetVersion() override;
  std::optional<std::string> SystemDirectory() override;
  std::optional<std::string> CurrentDirectory() override;
  std::optional<std::string> WindowsDirectory() override;
  std::optional<std::string> Wow64SystemDirectory() override;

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

 private:
  ExportLookup lookup_;
};

}  // namespace burnlet::win32
