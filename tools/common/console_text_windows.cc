// Writing the tools' text to a Windows console or to a file or pipe. The
// three console functions are declared here from their documentation
// (kernel32.dll, every Windows NT); they take and return the types below.
#include "console_text_windows.h"

#include <io.h>

#include <algorithm>
#include <cstdint>

#include "wide_text.h"

extern "C" {
__declspec(dllimport) int __stdcall GetConsoleMode(void* console,
                                                   unsigned long* mode);
__declspec(dllimport) int __stdcall WriteConsoleW(void* console,
                                                  const void* text,
                                                  unsigned long count,
                                                  unsigned long* written,
                                                  void* reserved);
}

namespace burnlet {
namespace {

// The handle behind a C run-time stream when it is a console, else null.
void* ConsoleOf(std::FILE* file) {
  const intptr_t handle = ::_get_osfhandle(::_fileno(file));
  if (handle == -1) return nullptr;
  void* console = reinterpret_cast<void*>(handle);
  unsigned long mode = 0;
  return GetConsoleMode(console, &mode) != 0 ? console : nullptr;
}

// WriteConsoleW takes a limited count of characters at a time.
constexpr std::size_t kConsoleChunk = 8192;

}  // namespace

ConsoleTextBuffer::ConsoleTextBuffer(std::FILE* file)
    : file_(file), console_(ConsoleOf(file)) {}

ConsoleTextBuffer::~ConsoleTextBuffer() { Flush(); }

ConsoleTextBuffer::int_type ConsoleTextBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return 0;
  pending_.push_back(traits_type::to_char_type(c));
  if (pending_.back() == '\n') Flush();
  return c;
}

std::streamsize ConsoleTextBuffer::xsputn(const char* text,
                                          std::streamsize count) {
  pending_.append(text, static_cast<std::size_t>(count));
  if (pending_.find('\n') != std::string::npos) Flush();
  return count;
}

int ConsoleTextBuffer::sync() {
  Flush();
  return 0;
}

void ConsoleTextBuffer::Flush() {
  if (pending_.empty()) return;
  if (console_ != nullptr) {
    std::fflush(file_);
    const std::u16string units = UnitsFromEightBit(pending_);
    for (std::size_t at = 0; at < units.size(); at += kConsoleChunk) {
      const std::size_t count = std::min(kConsoleChunk, units.size() - at);
      unsigned long written = 0;
      WriteConsoleW(console_, units.data() + at,
                    static_cast<unsigned long>(count), &written, nullptr);
    }
  } else {
    const std::string text = ValidUtf8(pending_);
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
  }
  pending_.clear();
}

}  // namespace burnlet
