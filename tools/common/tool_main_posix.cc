// The tools' start on systems whose command line and file names are bytes.
#include <iostream>
#include <vector>

#include "tool_main.h"

namespace burnlet {

int RunTool(int argc, char** argv, ToolCommand command) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return command(args, std::cout, std::cerr);
}

}  // namespace burnlet
