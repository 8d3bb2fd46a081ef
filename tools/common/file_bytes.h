// Whole files as bytes, for the tools. Only a regular file is read, and only
// one no larger than the caller's limit: the size is looked at before a byte
// is read or any memory is taken, so a file of gigabytes is refused at once,
// also by a 32-bit build. Nothing here throws for a file it cannot read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace burnlet {

struct FileContents {
  enum class Outcome { kRead, kTooLarge, kUnreadable };
  Outcome outcome = Outcome::kUnreadable;
  std::vector<std::uint8_t> bytes;  // the file, when read
  std::uint64_t size = 0;           // the file's size, when known
  std::string reason;               // why it could not be read
};

FileContents ReadFileBytes(const std::filesystem::path& path,
                           std::uint64_t limit);

// An input's bytes, or the refusal: tooLarge filled in with the name and
// the size for a file over limit (refused before it is read), cannotRead
// with the name and the system's reason.
std::variant<std::vector<std::uint8_t>, std::string> ReadInputFile(
    const std::filesystem::path& path, std::uint64_t limit,
    std::string_view tooLarge, std::string_view cannotRead);

// Why a file name cannot be read from or written to, when the reason lies
// in what stands there: a folder or something that is not a file. Nothing
// when it is a file or nothing stands there.
std::optional<std::string> NotAFileReason(const std::filesystem::path& path);

}  // namespace burnlet
