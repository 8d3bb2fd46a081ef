// burnlet-embed's command line read into a request (see the usage text):
// "--name value" options, each known, given once, and numbers that are
// numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "embedder.h"

namespace burnlet {

// The request, or what to print for a command line that is not understood
// (exit code 2): one line naming the fault, or the usage when the files are
// missing.
std::variant<EmbedRequest, std::string> ReadEmbedCommandLine(
    std::span<const std::string_view> args);

// The usage with each value's meaning, default and limits (--help).
std::string EmbedHelp();

}  // namespace burnlet
