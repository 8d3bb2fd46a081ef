// A tool never writes over one of its inputs: before it reads or writes
// anything, each output is compared with each input as a file, not as a
// name, so that a link, another letter case or a "./" (".\" on Windows)
// that names an input is recognised too.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace burnlet {

// True when both names lead to one existing file (following links).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The refusal when `output` names the same file as one of the inputs.
std::optional<std::string> OutputIsAnInput(
    const std::filesystem::path& output,
    std::initializer_list<const std::filesystem::path*> inputs);

}  // namespace burnlet
