// The one step of writing a file that differs between Windows and the other
// systems: making a file at a name where nothing stands yet (never opening
// one already there), writing it whole and forcing it to the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace burnlet {

// 0 when the file was made and written whole; EEXIST when something already
// stands at `path` (it is left as it was); otherwise the errno value that
// stopped it, and a file it made is removed again.
int WriteNewFile(const std::filesystem::path& path,
                 std::span<const std::uint8_t> bytes);

// The running process's id, which makes temporary names differ between
// runs at once.
std::uint32_t ProcessNumber();

}  // namespace burnlet
