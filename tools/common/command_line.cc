// Parsing "--name value" options.
#include "command_line.h"

#include <algorithm>

#include "image/firmware_check.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

bool Among(std::span<const std::string_view> names, std::string_view word) {
  return std::find(names.begin(), names.end(), word) != names.end();
}

}  // namespace

std::string UnknownOption(std::string_view word, std::string_view tool) {
  return FillIn(texts::kUnknownOption, {word, tool});
}

// Walks the words left to right and returns the first refusal met; with --drive taking a value and
// --force a flag, "--drive D: --force" gives values {"--drive": "D:"} and flags {"--force"}.
std::variant<GivenOptions, std::string> ParseOptions(
    std::span<const std::string_view> args, std::string_view tool,
    const OptionNames& names) {
  GivenOptions given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view word = args[i];
    const bool flag = Among(names.flags, word);
    if (!flag && !Among(names.withValue, word))
      return UnknownOption(word, tool);
    // A repeat is refused whether the word is a flag or takes a value.
    if (given.flags.count(word) != 0 || given.values.count(word) != 0) {
      return FillIn(texts::kOptionTwice, {word});
    }
    if (flag) {
      given.flags.insert(word);
      continue;
    }
    // A value option given as the last word has nothing to take.
    if (i + 1 == args.size()) {
      return FillIn(texts::kOptionWithoutValue, {word, tool});
    }
    // The increment consumes the value, so a value spelled like an option is kept as the value,
    // not parsed.
    given.values[word] = args[++i];
  }
  return given;
}

}  // namespace burnlet
