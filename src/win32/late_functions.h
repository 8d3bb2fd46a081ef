// Functions that only later Windows versions have, looked up at run time so
// that the program still loads on Windows 95: keeping the system awake
// (98, ME and 2000 on), the reason shown on the shutdown screen (Vista on)
// and the WOW64 system directory (XP on). Each lookup goes through an
// ExportLookup, so that the Windows host's tests can play a system that
// lacks a function: Wine's version setting does not hide exports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "win32/windows_api.h"

namespace burnlet::win32 {

// Finds a function in a system module already loaded (kernel32.dll,
// user32.dll); nullptr when the module or the function is not there.
using ExportLookup = FARPROC (*)(const char* module, const char* name);
FARPROC SystemExport(const char* module, const char* name);

// The documented values, which the headers hide behind newer version
// switches than the program's.
inline constexpr LPARAM kEndSessionCritical = 0x40000000;
inline constexpr WPARAM kPowerQuerySuspend = 0x0000;  // PBT_APMQUERYSUSPEND
inline constexpr LRESULT kBroadcastQueryDeny = 0x424D5144;

// SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) when on,
// ES_CONTINUOUS alone when off. False when the system lacks it.
bool SetKeepAwake(ExportLookup lookup, bool on);

// ShutdownBlockReasonCreate with reason, or ShutdownBlockReasonDestroy for
// nullopt, on window. False when the system lacks them or the call fails.
bool SetBlockReason(ExportLookup lookup, HWND window,
                    std::optional<std::string_view> reason);

// GetSystemWow64DirectoryA; nullopt on a 32-bit system or without it.
std::optional<std::string> Wow64Directory(ExportLookup lookup);

}  // namespace burnlet::win32
