// An output stream buffer for a tool on Windows: the 8-bit text it is given
// (see wide_text.h) goes to a console as the console's wide characters, and
// to a file or pipe as valid UTF-8 through the C run-time's stream.
#pragma once

#include <cstdio>
#include <streambuf>
#include <string>

namespace burnlet {

class ConsoleTextBuffer : public std::streambuf {
 public:
  // file: stdout or stderr.
  explicit ConsoleTextBuffer(std::FILE* file);
  ~ConsoleTextBuffer() override;
  ConsoleTextBuffer(const ConsoleTextBuffer&) = delete;
  ConsoleTextBuffer& operator=(const ConsoleTextBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void Flush();

  std::FILE* file_;
  void* console_ = nullptr;  // the console's handle, when it is one
  std::string pending_;
};

}  // namespace burnlet
