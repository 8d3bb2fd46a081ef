// An output stream over a C stdio FILE. The decoder writes its fault texts
// and progress marks through std::ostream; the Windows program hands it
// these instead of std::cout and std::cerr, because the standard streams
// drag in file-status calls of the C runtime that the msvcrt.dll of
// Windows 95 and 98 does not export, and the program would not start there.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>

namespace burnlet {

class StdioStreamBuf : public std::streambuf {
 public:
  explicit StdioStreamBuf(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return 0;
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(
        std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

class StdioStream : public std::ostream {
 public:
  explicit StdioStream(std::FILE* file) : std::ostream(nullptr), buf_(file) {
    rdbuf(&buf_);
  }

 private:
  StdioStreamBuf buf_;
};

}  // namespace burnlet
