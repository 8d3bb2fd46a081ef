// Making and writing a new file with the POSIX calls.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "new_file.h"

namespace burnlet {
namespace {

// Loops because write may take fewer bytes than asked, and each partial write moves the span on. A
// call interrupted by a signal (EINTR) is retried, and any other error returns its errno. After
// the last byte, fsync forces the data to the disk, and its failure counts too.
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

int WriteNewFile(const std::filesystem::path& path,
                 std::span<const std::uint8_t> bytes) {
  // O_CREAT with O_EXCL makes open fail with EEXIST when anything stands at the name, so no
  // existing file is opened or cut short; the umask narrows 0666.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int failure = WriteAll(fd, bytes);
  // A failed close is reported only when the writing succeeded, so the first error is the one
  // returned.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  return failure;
}

std::uint32_t ProcessNumber() { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace burnlet
