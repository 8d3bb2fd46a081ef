// Reading a whole file after a look at its size.
#include "file_bytes.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "image/firmware_check.h"
#include "tool_path.h"
#include "tool_texts.h"

namespace burnlet {

namespace fs = std::filesystem;

namespace {

// A folder gets its own reason. A status that does not exist (nothing there, or a lookup that
// failed) and a regular file both give nothing. Any other kind, such as a device or a pipe, is
// "not a file".
std::optional<std::string> NotAFile(const fs::file_status& status) {
  if (fs::is_directory(status)) return std::string(texts::kReasonFolder);
  if (!fs::exists(status) || fs::is_regular_file(status)) return std::nullopt;
  return std::string(texts::kReasonNotAFile);
}

}  // namespace

std::optional<std::string> NotAFileReason(const fs::path& path) {
  // The error is dropped: a failed lookup yields a status that exists() rejects, so the answer is
  // then nothing, as for a missing name.
  std::error_code ignored;
  return NotAFile(fs::status(path, ignored));
}

FileContents ReadFileBytes(const fs::path& path, std::uint64_t limit) {
  FileContents contents;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Every lookup failure, a missing file included, ends here with the system's message, so
  // NotAFile below only sees a status that was found.
  if (error) {
    contents.reason = error.message();
    return contents;
  }
  if (auto reason = NotAFile(status)) {
    contents.reason = *reason;
    return contents;
  }
  contents.size = fs::file_size(path, error);
  if (error) {
    contents.reason = error.message();
    return contents;
  }
  // A size equal to the limit is still read; only a larger one is refused, with its size kept for
  // the message.
  if (contents.size > limit) {
    contents.outcome = FileContents::Outcome::kTooLarge;
    return contents;
  }
  contents.bytes.resize(static_cast<std::size_t>(contents.size));
  // Cleared so that a short or long read the stream leaves without an errno is told apart and
  // reported as a change during the read.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  // Refused when fewer than size bytes arrive or when a byte still follows them. For example, with
  // size 10, an 11th byte makes peek() differ from eof.
  if (!in.read(reinterpret_cast<char*>(contents.bytes.data()),
               static_cast<std::streamsize>(contents.bytes.size())) ||
      in.peek() != std::ifstream::traits_type::eof()) {
    contents.reason = errno != 0 ? std::strerror(errno)
                                 : std::string(texts::kReasonChangedWhileRead);
    // Cleared so a refused read never hands back part of a file; outcome keeps its default,
    // kUnreadable.
    contents.bytes.clear();
    return contents;
  }
  contents.outcome = FileContents::Outcome::kRead;
  return contents;
}

std::variant<std::vector<std::uint8_t>, std::string> ReadInputFile(
    const std::filesystem::path& path, std::uint64_t limit,
    std::string_view tooLarge, std::string_view cannotRead) {
  FileContents contents = ReadFileBytes(path, limit);
  switch (contents.outcome) {
    case FileContents::Outcome::kTooLarge:
      return FillIn(tooLarge, {PathText(path), std::to_string(contents.size)});
    case FileContents::Outcome::kUnreadable:
      return FillIn(cannotRead, {PathText(path), contents.reason});
    case FileContents::Outcome::kRead:
      break;
  }
  return std::move(contents.bytes);
}

}  // namespace burnlet
