// burnlet-demo-image: writes the demo firmware image (see demo_image.h).
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "command_line.h"
#include "demo_image.h"
#include "help_option.h"
#include "image/firmware_check.h"
#include "number_text.h"
#include "tool_main.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet {
namespace {

constexpr std::string_view kTool = "burnlet-demo-image";

// The image length LENGTH asks for, if it is a number in range.
std::optional<std::size_t> RequestedLength(std::string_view text) {
  const auto parsed = ParseNumber(text);
  const auto* length = std::get_if<std::uint64_t>(&parsed);
  if (length == nullptr || *length < kDemoImageMinLength ||
      *length > kDemoImageMaxLength) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(*length);
}

int RunDemoImage(std::span<const std::string_view> args, std::ostream& out,
                 std::ostream& err) {
  if (auto answered =
          AnswerHelpOrVersion(args, kTool, texts::kDemoImageUsage, out)) {
    return *answered;
  }
  if (args.empty() || args.size() > 2 || args[0].empty()) {
    err << texts::kDemoImageUsage << '\n';
    return 2;
  }
  // An OUT that looks like an option is not taken for a file name.
  if (args[0].front() == '-') {
    err << UnknownOption(args[0], kTool) << '\n';
    return 2;
  }
  std::size_t length = kDemoImageMinLength;
  if (args.size() == 2) {
    const auto requested = RequestedLength(args[1]);
    if (!requested) {
      err << FillIn(texts::kDemoImageLength, {args[1]}) << '\n';
      return 2;
    }
    length = *requested;
  }
  const auto output = ToolPath(args[0]);
  if (auto refusal = WriteOutputFile(output, MakeDemoImage(length))) {
    err << *refusal << '\n';
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace burnlet

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  return burnlet::RunTool(argc, argv, burnlet::RunDemoImage);
}
