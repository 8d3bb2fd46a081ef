// Functions that only later Windows versions have, looked up at run time.
#include "win32/late_functions.h"

#include <vector>

namespace burnlet::win32 {
namespace {

constexpr DWORD kEsSystemRequired = 0x00000001;
constexpr DWORD kEsContinuous = 0x80000000;
// Room for a directory, terminating zero included.
constexpr UINT kDirectoryRoom = 256;

using SetThreadExecutionStateFn = DWORD(WINAPI*)(DWORD);
using ShutdownBlockReasonCreateFn = BOOL(WINAPI*)(HWND, LPCWSTR);
using ShutdownBlockReasonDestroyFn = BOOL(WINAPI*)(HWND);
using GetSystemWow64DirectoryFn = UINT(WINAPI*)(LPSTR, UINT);

template <typename Fn>
Fn Find(ExportLookup lookup, const char* module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(lookup(module, name)));
}

// The reason as the wide string the shutdown screen takes; our texts are
// ASCII.
std::vector<wchar_t> Widen(std::string_view text) {
  std::vector<wchar_t> wide(text.begin(), text.end());
  wide.push_back(L'\0');
  return wide;
}

}  // namespace

FARPROC SystemExport(const char* module, const char* name) {
  HMODULE handle = ::GetModuleHandleA(module);
  return handle == nullptr ? nullptr : ::GetProcAddress(handle, name);
}

bool SetKeepAwake(ExportLookup lookup, bool on) {
  const auto set = Find<SetThreadExecutionStateFn>(lookup, "kernel32.dll",
                                                   "SetThreadExecutionState");
  if (set == nullptr) return false;
  return set(on ? kEsContinuous | kEsSystemRequired : kEsContinuous) != 0;
}

bool SetBlockReason(ExportLookup lookup, HWND window,
                    std::optional<std::string_view> reason) {
  if (!reason) {
    const auto destroy = Find<ShutdownBlockReasonDestroyFn>(
        lookup, "user32.dll", "ShutdownBlockReasonDestroy");
    return destroy != nullptr && destroy(window) != FALSE;
  }
  const auto create = Find<ShutdownBlockReasonCreateFn>(
      lookup, "user32.dll", "ShutdownBlockReasonCreate");
  if (create == nullptr) return false;
  const std::vector<wchar_t> wide = Widen(*reason);
  return create(window, wide.data()) != FALSE;
}

std::optional<std::string> Wow64Directory(ExportLookup lookup) {
  const auto get = Find<GetSystemWow64DirectoryFn>(lookup, "kernel32.dll",
                                                   "GetSystemWow64DirectoryA");
  if (get == nullptr) return std::nullopt;
  char buffer[kDirectoryRoom] = {};
  const UINT length = get(buffer, kDirectoryRoom);
  // 0 on a 32-bit system (the call is not implemented there).
  if (length == 0 || length >= kDirectoryRoom) return std::nullopt;
  return std::string(buffer, length);
}

}  // namespace burnlet::win32
