// The end-to-end driver's script: one command a line, words separated by
// blanks, "quoted text" with \n, \" and \\ escapes, options as key=value.
// Lines starting with '#' are comments; lines starting with '@' are for the
// shell wrapper that prepares the case and are skipped here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace burnlet::e2e {

struct Command {
  int line = 0;
  std::string name;
  std::vector<std::string> words;              // positional arguments
  std::map<std::string, std::string> options;  // key=value arguments

  std::optional<std::string> Option(const std::string& key) const;
  // The option as a number; throws ScriptError when it is not one.
  std::optional<long> NumberOption(const std::string& key) const;
};

struct ScriptError {
  int line;
  std::string message;
};

// Splits one line into words, resolving quotes and escapes. Throws
// ScriptError on an unterminated quote or a stray escape.
std::vector<std::string> SplitWords(const std::string& text, int line);

// Parses the whole script; throws ScriptError.
std::vector<Command> ParseScript(const std::string& text);

}  // namespace burnlet::e2e
