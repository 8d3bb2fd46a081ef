// File names as the tools take them from their command lines and show them
// in their messages. On Windows a name is built from the 16-bit units the
// user typed (see wide_text.h), so names outside the ANSI code page work;
// elsewhere it is the bytes as typed. Neither way can throw.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace burnlet {

// The path a command-line text names.
std::filesystem::path ToolPath(std::string_view text);

// The text of a path, for messages: what ToolPath was given.
std::string PathText(const std::filesystem::path& path);

}  // namespace burnlet
