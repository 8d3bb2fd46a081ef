// The "--name value" options of a tool's command line. Every option is known
// by name, given at most once and followed by its value; a flag (an option
// without a value) stands alone. Anything else is refused in one line that
// names the word and points to the tool's --help.
#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace burnlet {

struct OptionNames {
  std::span<const std::string_view> withValue;
  std::span<const std::string_view> flags;
};

struct GivenOptions {
  std::map<std::string_view, std::string_view> values;
  std::set<std::string_view> flags;
};

// The options given (views into args), or the one-line refusal.
std::variant<GivenOptions, std::string> ParseOptions(
    std::span<const std::string_view> args, std::string_view tool,
    const OptionNames& names);

// The one-line refusal of a word that is not an option of the tool.
std::string UnknownOption(std::string_view word, std::string_view tool);

}  // namespace burnlet
