// The temporary file, its read-back and the rename.
#include "whole_file_writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "file_bytes.h"
#include "image/firmware_check.h"
#include "new_file.h"
#include "tool_path.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// Names tried before giving up; another file at each one is all but
// impossible, so running out means something else is wrong.
constexpr unsigned kNameAttempts = 100;

std::uint32_t Mixed(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDull;
  value ^= value >> 33;
  return static_cast<std::uint32_t>(value);
}

// Numbers that differ between processes, between runs of one process and
// between writes of one run.
TemporaryNames FreshNames() {
  static std::uint32_t writes = 0;
  const auto now = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  const std::uint64_t seed = (std::uint64_t{ProcessNumber()} << 32) ^ now ^
                             (std::uint64_t{++writes} << 48);
  return
      [seed](unsigned attempt) { return TemporaryName(Mixed(seed + attempt)); };
}

bool ReadsBack(const fs::path& file, std::span<const std::uint8_t> bytes,
               const ReadBackCheck& check) {
  const FileContents written = ReadFileBytes(file, bytes.size());
  if (written.outcome != FileContents::Outcome::kRead) return false;
  if (!std::equal(written.bytes.begin(), written.bytes.end(), bytes.begin(),
                  bytes.end())) {
    return false;
  }
  return !check || check(written.bytes);
}

}  // namespace

std::string TemporaryName(std::uint32_t number) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string name = "~bl";
  for (int shift = 28; shift >= 0; shift -= 4)
    name += kHex[(number >> shift) & 15];
  return name + ".tmp";
}

std::optional<std::string> WriteFileWhole(const fs::path& path,
                                          std::span<const std::uint8_t> bytes,
                                          const ReadBackCheck& check) {
  return WriteFileWhole(path, bytes, check, FreshNames());
}

std::optional<std::string> WriteFileWhole(const fs::path& path,
                                          std::span<const std::uint8_t> bytes,
                                          const ReadBackCheck& check,
                                          const TemporaryNames& names) {
  if (auto reason = NotAFileReason(path)) return reason;
  fs::path temporary;
  int failure = EEXIST;
  for (unsigned attempt = 0; attempt < kNameAttempts && failure == EEXIST;
       ++attempt) {
    temporary = path.parent_path() / names(attempt);
    failure = WriteNewFile(temporary, bytes);
  }
  if (failure == EEXIST) return std::string(texts::kReasonNoTemporaryName);
  if (failure != 0) return std::string(std::strerror(failure));
  std::error_code error;
  if (!ReadsBack(temporary, bytes, check)) {
    fs::remove(temporary, error);
    return std::string(texts::kReasonReadBack);
  }
  fs::rename(temporary, path, error);
  if (!error) return std::nullopt;
  const std::string reason = error.message();
  fs::remove(temporary, error);
  return reason;
}

std::optional<std::string> WriteOutputFile(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> bytes,
                                           const ReadBackCheck& check) {
  if (auto reason = WriteFileWhole(path, bytes, check)) {
    return FillIn(texts::kCannotWriteFile, {PathText(path), *reason});
  }
  return std::nullopt;
}

}  // namespace burnlet
