// The start of every tool: its command line as 8-bit texts and its two
// output streams, handed to the tool's command. On Windows the command line
// is the wide one (see wide_text.h), so names in any script reach the tool
// unchanged, and the streams print them whole: to a console through its own
// wide-character output, to a file or pipe as UTF-8.
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace burnlet {

// A tool's command: the exit code for its arguments (the program name
// left out).
using ToolCommand = int (*)(std::span<const std::string_view> args,
                            std::ostream& out, std::ostream& err);

#ifdef _WIN32
int RunTool(int argc, wchar_t** argv, ToolCommand command);
#else
int RunTool(int argc, char** argv, ToolCommand command);
#endif

}  // namespace burnlet
