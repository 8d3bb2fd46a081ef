// Writing a tool's output whole or not at all. The new file is written under
// a temporary name beside its place, forced to the disk, read back and
// checked, and only then renamed over whatever stood at its name: until that
// moment nothing there is touched, and a failure at any step leaves it as it
// was. The temporary name is short ("~bl", eight hex digits, ".tmp"), so
// that every name the file system takes for the output can be written, and
// it is new for each run: a file already standing at it, such as one a
// killed run left behind, is never opened, written over or renamed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace burnlet {

// A further check of the bytes as they were read back: true when good.
using ReadBackCheck = std::function<bool(std::span<const std::uint8_t>)>;

// The temporary name for the attempt-th try (from 0).
using TemporaryNames = std::function<std::string(unsigned attempt)>;

// Nothing when `path` now holds `bytes`; otherwise why not, in words (the
// system's reason when the system gave one).
std::optional<std::string> WriteFileWhole(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes,
                                          const ReadBackCheck& check = {});

// The same with the temporary names given by the caller.
std::optional<std::string> WriteFileWhole(const std::filesystem::path& path,
                                          std::span<const std::uint8_t> bytes,
                                          const ReadBackCheck& check,
                                          const TemporaryNames& names);

// WriteFileWhole for a tool's output: nothing when written, otherwise the
// refusal a builder reads, naming the file and the reason.
std::optional<std::string> WriteOutputFile(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> bytes,
                                           const ReadBackCheck& check = {});

// The temporary name made of a number: "~bl" and its eight hex digits.
std::string TemporaryName(std::uint32_t number);

}  // namespace burnlet
