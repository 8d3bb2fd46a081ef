// A small loader for the Win32 test of the simulated DLL, so that the test
// itself needs no Windows header: load a library by path, look up an entry
// point, set an environment variable, sleep.
#pragma once

#include <string>

namespace burnlet::sim::win32 {

class LoadedLibrary {
 public:
  // path may be a Unix path (under Wine, /x/y becomes Z:\x\y).
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  void* Entry(const char* name) const;

 private:
  void* module_;
};

std::string WindowsPath(const std::string& path);
void SetEnvironment(const char* name, const std::string& value);
void SleepMilliseconds(unsigned milliseconds);

}  // namespace burnlet::sim::win32
