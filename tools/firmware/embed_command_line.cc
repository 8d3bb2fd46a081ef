// The options of burnlet-embed and where each value goes.
#include "embed_command_line.h"

#include <array>

#include "command_line.h"
#include "common/refusal_texts.h"
#include "image/family_texts.h"
#include "image/firmware_check.h"
#include "number_text.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "version_fields.h"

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

// The part of a refusal text after `from`: the rule it states.
std::string RuleOf(std::string_view refusal, std::string_view from) {
  const auto at = refusal.find(from);
  return std::string(at == std::string_view::npos
                         ? refusal
                         : refusal.substr(at + from.size()));
}

std::string HelpLine(std::string_view option, const std::string& meaning) {
  constexpr std::size_t kColumn = 24;
  std::string line = "  " + std::string(option);
  line.resize(std::max(kColumn, line.size() + 1), ' ');
  return line + meaning + "\n";
}

// Small numbers in decimal, sizes and offsets in hex.
std::string Default(std::uint64_t value) {
  return FillIn(texts::kHelpDefault,
                {value < 0x100 ? std::to_string(value) : HexNumber(value)});
}

std::string NumberHelp(std::string_view meaning, std::string_view field,
                       std::uint64_t value, std::uint64_t lowest = 0) {
  return std::string(meaning) +
         FillIn(texts::kHelpNumberLimit,
                {std::to_string(lowest), HexNumber(NumberFieldLimit(field))}) +
         Default(value);
}

}  // namespace

std::string EmbedHelp() {
  const DescriptorValues d;
  const auto limit = [](std::size_t width) {
    return FillIn(texts::kHelpTextLimit, {std::to_string(width)});
  };
  std::string help(texts::kEmbedUsage);
  help += "\n\n" + std::string(texts::kHelpValuesHeading) + "\n";
  help += HelpLine("--firmware FILE",
                   FillIn(texts::kHelpFirmware, {HexNumber(kImageSlotSize)}));
  help += HelpLine("--into PROGRAM", std::string(texts::kHelpInto));
  help += HelpLine("--out NAME", std::string(texts::kHelpOut));
  help += HelpLine("--model NAME",
                   FillIn(texts::kHelpModel,
                          {RuleOf(texts::kRefuseModel, "it must be one of ")}) +
                       FillIn(texts::kHelpDefault, {d.modelName}));
  help += HelpLine("--revision TEXT",
                   FillIn(texts::kHelpRevision,
                          {RuleOf(texts::kRefuseRevision, "it must be ")}) +
                       FillIn(texts::kHelpDefault, {d.revision}));
  help += HelpLine("--maker TEXT",
                   std::string(texts::kHelpMaker) + limit(kMakerWidth));
  help += HelpLine("--product TEXT",
                   std::string(texts::kHelpProduct) + limit(kProductWidth));
  help += HelpLine("--skip-brand-check N",
                   NumberHelp(texts::kHelpSkipBrandCheck, "SkipBrandCheck",
                              d.skipBrandCheck));
  help += HelpLine("--commit-mode N", NumberHelp(texts::kHelpCommitMode,
                                                 "CommitMode", d.commitMode));
  help += HelpLine("--image-start N", NumberHelp(texts::kHelpImageStart,
                                                 "ImageStart", d.imageStart));
  help += HelpLine(
      "--image-length N",
      NumberHelp(texts::kHelpImageLength, "ImageLength", d.imageLength));
  help += HelpLine("--block-size N",
                   FillIn(texts::kHelpBlockSize, {HexNumber(kMaxBlockSize)}) +
                       Default(d.blockSize));
  help += HelpLine(
      "--timeout-seconds N",
      NumberHelp(texts::kHelpTimeout, "TimeoutSeconds", d.timeoutSeconds, 1));
  help += HelpLine("--reserved25 N", NumberHelp(texts::kHelpReserved,
                                                "Reserved25", d.reserved25));
  help += HelpLine("--reserved29 N", NumberHelp(texts::kHelpReserved,
                                                "Reserved29", d.reserved29));
  help += HelpLine(kAllowDemoImage, std::string(texts::kHelpAllowDemo));
  help.pop_back();
  return help;
}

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
