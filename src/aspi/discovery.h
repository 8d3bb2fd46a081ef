// Loads the ASPI library from the place the Windows version calls for, takes
// its two entry points and fills the DriveTable with the CD/DVD devices.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "aspi/drive_list.h"
#include "aspi/transport.h"
#include "ports/host.h"

namespace burnlet {

// The library path for this Windows version; nullopt when there is none
// (a 4.x version other than 4.0, 4.10 and 4.90, or a system directory too
// long for the 255-character path, which is refused rather than cut).
std::optional<std::string> AspiLibraryPath(Host& host);

// Returns 1 when every step succeeded, 0 otherwise. Stores the library
// handle in aspiLibrary and hands the entry points to the transport.
std::uint32_t OpenAspi(Host& host, Transport& transport, DriveList& drives,
                       LibraryHandle& aspiLibrary);
std::uint32_t ScanAdapters(Transport& transport, DriveList& drives,
                           std::uint8_t adapterCount);
std::uint32_t ScanDevices(Transport& transport, DriveList& drives,
                          std::uint8_t adapterCount);

}  // namespace burnlet
