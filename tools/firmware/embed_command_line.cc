// The options of burnlet-embed and where each value goes.
#include "embed_command_line.h"

#include <array>

#include "command_line.h"
#include "image/firmware_check.h"
#include "number_text.h"
#include "tool_path.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

constexpr std::string_view kTool = "burnlet-embed";

struct DescriptorOption {
  std::string_view name;
  std::uint64_t DescriptorValues::*number = nullptr;
  std::string DescriptorValues::*text = nullptr;
};

constexpr DescriptorOption kDescriptorOptions[] = {
    {"--model", nullptr, &DescriptorValues::modelName},
    {"--revision", nullptr, &DescriptorValues::revision},
    {"--skip-brand-check", &DescriptorValues::skipBrandCheck},
    {"--commit-mode", &DescriptorValues::commitMode},
    {"--image-start", &DescriptorValues::imageStart},
    {"--image-length", &DescriptorValues::imageLength},
    {"--block-size", &DescriptorValues::blockSize},
    {"--timeout-seconds", &DescriptorValues::timeoutSeconds},
    {"--reserved25", &DescriptorValues::reserved25},
    {"--reserved29", &DescriptorValues::reserved29},
};

// The options with a text for the made program's file properties.
struct PropertyOption {
  std::string_view name;
  std::string EmbedRequest::*text;
};

constexpr PropertyOption kPropertyOptions[] = {
    {"--maker", &EmbedRequest::maker},
    {"--product", &EmbedRequest::product},
};

constexpr std::string_view kAllowDemoImage = "--allow-demo-image";
constexpr std::string_view kFlagNames[] = {kAllowDemoImage};

struct FileOption {
  std::string_view name;
  std::filesystem::path EmbedRequest::*path;
};

constexpr FileOption kFileOptions[] = {
    {"--firmware", &EmbedRequest::firmware},
    {"--into", &EmbedRequest::into},
    {"--out", &EmbedRequest::output},
};

constexpr auto kOptionNames = [] {
  std::array<std::string_view, std::size(kFileOptions) +
                                   std::size(kDescriptorOptions) +
                                   std::size(kPropertyOptions)>
      names{};
  std::size_t k = 0;
  for (const FileOption& option : kFileOptions) names[k++] = option.name;
  for (const PropertyOption& option : kPropertyOptions) {
    names[k++] = option.name;
  }
  for (const DescriptorOption& option : kDescriptorOptions) {
    names[k++] = option.name;
  }
  return names;
}();

// Sets one descriptor value; the message when it is no number.
std::optional<std::string> SetValue(DescriptorValues& values,
                                    const DescriptorOption& option,
                                    std::string_view value) {
  if (option.text != nullptr) {
    values.*option.text = std::string(value);
    return std::nullopt;
  }
  const auto number = ParseNumber(value);
  if (const auto* fault = std::get_if<NumberFault>(&number)) {
    return FillIn(*fault == NumberFault::kTooLarge
                      ? texts::kRefuseNumberTooLarge
                      : texts::kRefuseNotNumber,
                  {option.name, value});
  }
  values.*option.number = std::get<std::uint64_t>(number);
  return std::nullopt;
}

bool NamesAProgram(const std::filesystem::path& output) {
  std::string extension = output.extension().string();
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".exe";
}

// Options that only make sense with --into, and a program file's name
// given to the blob: without --into the output is the build's blob, which
// is no program.
std::optional<std::string> CheckIntoOptions(const EmbedRequest& request) {
  if (!request.into.empty()) return std::nullopt;
  if (!request.output.empty() && NamesAProgram(request.output)) {
    return FillIn(texts::kOutProgramWithoutInto, {PathText(request.output)});
  }
  for (const PropertyOption& option : kPropertyOptions) {
    if (!(request.*option.text).empty()) {
      return FillIn(texts::kPropertyWithoutInto, {option.name});
    }
  }
  return std::nullopt;
}

}  // namespace

std::variant<EmbedRequest, std::string> ReadEmbedCommandLine(
    std::span<const std::string_view> args) {
  if (args.empty()) return std::string(texts::kEmbedUsage);
  const auto parsed = ParseOptions(
      args, kTool, {.withValue = kOptionNames, .flags = kFlagNames});
  if (const auto* error = std::get_if<std::string>(&parsed)) return *error;
  const GivenOptions& given = std::get<GivenOptions>(parsed);
  EmbedRequest request;
  for (const FileOption& option : kFileOptions) {
    const auto found = given.values.find(option.name);
    if (found != given.values.end()) {
      request.*option.path = ToolPath(found->second);
    }
  }
  for (const PropertyOption& option : kPropertyOptions) {
    const auto found = given.values.find(option.name);
    if (found != given.values.end()) {
      request.*option.text = std::string(found->second);
    }
  }
  request.allowDemoImage = given.flags.contains(kAllowDemoImage);
  for (const DescriptorOption& option : kDescriptorOptions) {
    const auto found = given.values.find(option.name);
    if (found == given.values.end()) continue;
    if (auto error = SetValue(request.values, option, found->second)) {
      return *error;
    }
  }
  if (request.firmware.empty() ||
      (!request.into.empty() && request.output.empty())) {
    return std::string(texts::kEmbedUsage);
  }
  if (auto refusal = CheckIntoOptions(request)) return *refusal;
  return request;
}

}  // namespace burnlet
