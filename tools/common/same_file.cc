// Comparing files by what they are (device and file number), which the
// standard library's equivalent() does on every system.
#include "same_file.h"

#include <system_error>

#include "image/firmware_check.h"
#include "tool_path.h"
#include "tool_texts.h"

namespace burnlet {

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::optional<std::string> OutputIsAnInput(
    const std::filesystem::path& output,
    std::initializer_list<const std::filesystem::path*> inputs) {
  for (const std::filesystem::path* input : inputs) {
    if (input->empty() || !SameFile(output, *input)) continue;
    return FillIn(texts::kSameFile, {PathText(output), PathText(*input)});
  }
  return std::nullopt;
}

}  // namespace burnlet
