// The two options every tool answers alike, given as its only argument:
// --help (or -h, or the word help, which is never taken for a file name)
// prints the usage text and --version the tool's name and the release it
// belongs to, both to the standard output, and the tool ends with success
// having read or written no file.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "burnlet_version.h"

namespace burnlet {

inline std::optional<int> AnswerHelpOrVersion(
    std::span<const std::string_view> args, std::string_view tool,
    std::string_view usage, std::ostream& out) {
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << usage << '\n';
    return 0;
  }
  if (args[0] == "--version") {
    out << tool << ' ' << kReleaseVersion << '\n';
    return 0;
  }
  return std::nullopt;
}

}  // namespace burnlet
