// The Host port on the real Windows API.
#include "win32/win32_host.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "win32/unique_handle.h"
#include "win32/windows_api.h"

namespace burnlet::win32 {
namespace {

// The size of the ANSI version structure, which Windows checks.
constexpr DWORD kVersionInfoSize = 148;
static_assert(sizeof(OSVERSIONINFOA) == kVersionInfoSize);
// Room for the system directory, terminating zero included.
constexpr UINT kSystemDirectoryRoom = 256;

DWORD ToWaitMilliseconds(Milliseconds duration) {
  if (duration.count() <= 0) return 0;
  // INFINITE is 0xFFFFFFFF; keep a long finite wait finite.
  constexpr auto kLongest = Milliseconds(INFINITE - 1);
  return static_cast<DWORD>(std::min(duration, kLongest).count());
}

// The worker's entry: runs the body it was handed and frees it.
DWORD WINAPI ThreadEntry(LPVOID parameter) {
  std::unique_ptr<std::function<std::uint32_t()>> body(
      static_cast<std::function<std::uint32_t()>*>(parameter));
  return (*body)();
}

HANDLE ToHandle(ThreadHandle thread) {
  return reinterpret_cast<HANDLE>(thread);
}

bool FileExists(const std::string& path) {
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Opens a file for no access but reading its identity, sharing it with
// everyone; the 9x family refuses FILE_SHARE_DELETE, so it is tried
// without it too.
KernelHandle OpenForIdentity(const std::string& path) {
  for (const DWORD share :
       {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    HANDLE file = ::CreateFileA(path.c_str(), 0, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return KernelHandle(file);
  }
  return KernelHandle();
}

}  // namespace

void Win32Host::Sleep(Milliseconds duration) {
  ::Sleep(ToWaitMilliseconds(duration));
}

// Sleep(0) gives up the time slice on every Windows; SwitchToThread is not
// there on the 9x family.
void Win32Host::Yield() { ::Sleep(0); }

std::uint32_t Win32Host::TickCount() { return ::GetTickCount(); }

WindowsVersion Win32Host::GetVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = kVersionInfoSize;
  if (!::GetVersionExA(&info)) return {};
  return {info.dwMajorVersion, info.dwMinorVersion, info.dwPlatformId};
}

std::optional<std::string> Win32Host::SystemDirectory() {
  char buffer[kSystemDirectoryRoom] = {};
  const UINT length = ::GetSystemDirectoryA(buffer, kSystemDirectoryRoom);
  // 0 is a failure; a length of the room or more is the size it would need.
  if (length == 0 || length >= kSystemDirectoryRoom) return std::nullopt;
  return std::string(buffer, length);
}

std::optional<std::string> Win32Host::CurrentDirectory() {
  const DWORD needed = ::GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return std::nullopt;
  std::vector<char> buffer(needed + 1);
  const DWORD length =
      ::GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  // The directory may have changed in between; then it no longer fits.
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  return std::string(buffer.data(), length);
}

std::optional<std::string> Win32Host::WindowsDirectory() {
  char buffer[kSystemDirectoryRoom] = {};
  const UINT length = ::GetWindowsDirectoryA(buffer, kSystemDirectoryRoom);
  if (length == 0 || length >= kSystemDirectoryRoom) return std::nullopt;
  return std::string(buffer, length);
}

std::optional<std::string> Win32Host::Wow64SystemDirectory() {
  return Wow64Directory(lookup_);
}

LibraryHandle Win32Host::LoadLibrary(const std::string& path) {
  return reinterpret_cast<LibraryHandle>(::LoadLibraryA(path.c_str()));
}

ProcAddress Win32Host::GetProcAddress(LibraryHandle library, const char* name) {
  if (library == 0) return nullptr;
  return reinterpret_cast<ProcAddress>(reinterpret_cast<void*>(
      ::GetProcAddress(reinterpret_cast<HMODULE>(library), name)));
}

void Win32Host::FreeLibrary(LibraryHandle library) {
  if (library != 0) ::FreeLibrary(reinterpret_cast<HMODULE>(library));
}

ThreadHandle Win32Host::StartThread(std::function<std::uint32_t()> body) {
  auto owned =
      std::make_unique<std::function<std::uint32_t()>>(std::move(body));
  DWORD threadId = 0;  // the 9x family needs somewhere to put it
  HANDLE thread =
      ::CreateThread(nullptr, 0, ThreadEntry, owned.get(), 0, &threadId);
  if (thread == nullptr) return 0;
  owned.release();  // the thread frees it
  return reinterpret_cast<ThreadHandle>(thread);
}

bool Win32Host::WaitThread(ThreadHandle thread, Milliseconds timeout) {
  return ::WaitForSingleObject(ToHandle(thread), ToWaitMilliseconds(timeout)) ==
         WAIT_OBJECT_0;
}

void Win32Host::CloseThread(ThreadHandle thread) {
  if (thread != 0) ::CloseHandle(ToHandle(thread));
}

bool Win32Host::DeleteFile(const std::string& path) {
  return ::DeleteFileA(path.c_str()) != FALSE;
}

// Both files are open while their identities are read, so that neither can
// be replaced in between.
FileMatch Win32Host::CompareFiles(const std::string& first,
                                  const std::string& second) {
  if (!FileExists(first) || !FileExists(second)) return FileMatch::Absent;
  const KernelHandle a = OpenForIdentity(first);
  const KernelHandle b = OpenForIdentity(second);
  BY_HANDLE_FILE_INFORMATION infoA{};
  BY_HANDLE_FILE_INFORMATION infoB{};
  if (!a || !b || !::GetFileInformationByHandle(a.Get(), &infoA) ||
      !::GetFileInformationByHandle(b.Get(), &infoB)) {
    return FileMatch::Unknown;
  }
  const bool same = infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
                    infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
                    infoA.nFileIndexLow == infoB.nFileIndexLow;
  return same ? FileMatch::Same : FileMatch::Different;
}

bool Win32Host::KeepSystemAwake(bool on) { return SetKeepAwake(lookup_, on); }

bool Win32Host::EnableShutdownPrivilege() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(),
                          TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) {
    return false;
  }
  KernelHandle token(raw);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  ::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege",
                          &privileges.Privileges[0].Luid);
  ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
  return true;
}

bool Win32Host::RestartWindows() {
  return ::ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0) != FALSE;
}

}  // namespace burnlet::win32
