// The end of a successful run: the restart question, and on Yes the removal
// of the ASPI library copy from the current directory (never the system's
// own layer) and a forced restart of Windows (with the shutdown privilege
// on the NT family).
#pragma once

#include <optional>
#include <string>

#include "state/program_state.h"

namespace burnlet {

// Room, in characters with the terminating zero, for the current directory
// and for the path of the library copy.
inline constexpr std::size_t kRestartPathRoom = 100;

// "<directory>\Wnaspi32.dll", or nullopt when the directory or the path does
// not fit its room: the path is never cut short into another file's name.
std::optional<std::string> LibraryCopyPath(
    const std::optional<std::string>& currentDirectory);

// Whether the library copy at path may be deleted: false when it is the
// system's own (in the system, Windows or WOW64 system directory), or when
// that cannot be told.
bool MayDeleteLibraryCopy(Host& host, const std::string& path);

void CompleteAndRestart(ProgramState& state);

}  // namespace burnlet
