// LoadLibraryA and friends behind the loader's small interface.
#include "sim/win32/dll_loader.h"

#include <windows.h>

namespace burnlet::sim::win32 {

std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

LoadedLibrary::LoadedLibrary(const std::string& path)
    : module_(LoadLibraryA(WindowsPath(path).c_str())) {}

LoadedLibrary::~LoadedLibrary() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}

void* LoadedLibrary::Entry(const char* name) const {
  if (module_ == nullptr) return nullptr;
  return reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(module_), name));
}

void SetEnvironment(const char* name, const std::string& value) {
  SetEnvironmentVariableA(name, value.c_str());
}

void SleepMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace burnlet::sim::win32
