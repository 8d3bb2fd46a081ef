// burnlet-demo-report: tells in plain words what a run on simulated drives
// did to each drive, and whether their flash now holds the carried image.
// With --check it also exits 1 unless at least one drive holds the image, no
// drive that was written to holds anything else, and the record names no
// drive the scenario lacks.
#include <filesystem>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "command_line.h"
#include "demo_report.h"
#include "help_option.h"
#include "tool_main.h"
#include "tool_path.h"

namespace burnlet::demo {
namespace {

constexpr std::string_view kTool = "burnlet-demo-report";
constexpr std::string_view kUsage =
    "Usage: burnlet-demo-report --program EXE --scenario JSON --record JSONL\n"
    "                           --flash-dir DIR [--check]\n"
    "Reports what reached each drive of the scenario (from the simulated\n"
    "layer's record) and whether each drive's flash dump holds the image\n"
    "that EXE carries. --check: exit 1 unless one drive or more holds it,\n"
    "no drive that was written to holds anything else, and the record\n"
    "names no drive that the scenario lacks.\n"
    "       burnlet-demo-report --help | --version";

constexpr std::string_view kFileOptions[] = {"--program", "--scenario",
                                             "--record", "--flash-dir"};
constexpr std::string_view kFlags[] = {"--check"};

// The files must be files and the flash folder a folder: anything else is
// refused by name, before a report is begun.
bool PathsAreUsable(const GivenOptions& given, std::ostream& err) {
  namespace fs = std::filesystem;
  for (const auto& [option, path] : given.values) {
    std::error_code error;
    const bool folder = option == "--flash-dir";
    const bool usable = folder ? fs::is_directory(ToolPath(path), error)
                               : fs::is_regular_file(ToolPath(path), error);
    if (!usable) {
      err << "burnlet-demo-report: " << option << ' ' << path
          << (folder ? " is not a folder\n" : " is not a file\n");
      return false;
    }
  }
  return true;
}

int RunDemoReport(std::span<const std::string_view> args, std::ostream& out,
                  std::ostream& err) {
  if (auto answered = AnswerHelpOrVersion(args, kTool, kUsage, out)) {
    return *answered;
  }
  const auto parsed =
      ParseOptions(args, kTool, {.withValue = kFileOptions, .flags = kFlags});
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    err << *error << '\n';
    return 2;
  }
  const GivenOptions& given = std::get<GivenOptions>(parsed);
  if (given.values.size() != std::size(kFileOptions)) {
    err << kUsage << '\n';
    return 2;
  }
  if (!PathsAreUsable(given, err)) return 2;
  const auto path = [&given](std::string_view option) {
    return ToolPath(given.values.at(option));
  };
  try {
    const ReportOutcome outcome = WriteReport({.program = path("--program"),
                                               .scenario = path("--scenario"),
                                               .record = path("--record"),
                                               .flashDir = path("--flash-dir")},
                                              out);
    const bool good = outcome.drivesHoldingImage > 0 &&
                      outcome.drivesOtherwise == 0 &&
                      outcome.drivesNotInScenario == 0;
    return given.flags.count("--check") != 0 && !good ? 1 : 0;
  } catch (const std::runtime_error& error) {
    err << "burnlet-demo-report: " << error.what() << "\n";
    return 2;
  }
}

}  // namespace
}  // namespace burnlet::demo

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
  return burnlet::RunTool(argc, argv, burnlet::demo::RunDemoReport);
}
