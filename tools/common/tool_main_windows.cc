// The tools' start on Windows: the wide command line, and output streams
// that print names in any script (see console_text_windows.h).
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "console_text_windows.h"
#include "tool_main.h"
#include "wide_text.h"

namespace burnlet {

int RunTool(int argc, wchar_t** argv, ToolCommand command) {
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) {
    const std::wstring_view arg(argv[i]);
    texts.push_back(EightBitFromUnits(std::u16string(arg.begin(), arg.end())));
  }
  const std::vector<std::string_view> args(texts.begin(), texts.end());
  ConsoleTextBuffer outBuffer(stdout);
  ConsoleTextBuffer errBuffer(stderr);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  const int code = command(args, out, err);
  out.flush();
  err.flush();
  return code;
}

}  // namespace burnlet
