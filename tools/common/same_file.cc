// The refusal of an output that is one of the inputs. SameFile itself is
// the system's (same_file_posix.cc, same_file_windows.cc).
#include "same_file.h"

#include "image/firmware_check.h"
#include "tool_path.h"
#include "tool_texts.h"

namespace burnlet {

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
