// Making and writing a new file with the C run-time's calls, which take the
// wide name and so any name Windows allows.
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "new_file.h"

namespace burnlet {
namespace {

// _write takes at most an int's worth of bytes at a time.
constexpr std::size_t kLargestWrite = 1u << 30;

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<unsigned>(
        std::min<std::size_t>(bytes.size(), kLargestWrite));
    const int written = ::_write(fd, bytes.data(), chunk);
    if (written <= 0) return written < 0 ? errno : ENOSPC;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return ::_commit(fd) == 0 ? 0 : errno;
}

}  // namespace

int WriteNewFile(const std::filesystem::path& path,
                 std::span<const std::uint8_t> bytes) {
  const int fd =
      ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
               _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno;
  int failure = WriteAll(fd, bytes);
  if (::_close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return failure;
}

std::uint32_t ProcessNumber() {
  return static_cast<std::uint32_t>(::_getpid());
}

}  // namespace burnlet
