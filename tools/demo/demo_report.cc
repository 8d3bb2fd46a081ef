// Putting the record, the flash dumps and the carried firmware together, drive
// by drive.
#include "demo_report.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "carried_firmware.h"
#include "file_bytes.h"
#include "request_summary.h"
#include "sim/core/scenario.h"

namespace burnlet::demo {

namespace {

// The report's inputs are a program, a scenario, a record and flash dumps;
// none comes near this.
constexpr std::uint64_t kLargestInput = std::uint64_t{1} << 30;

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  FileContents contents = ReadFileBytes(path, kLargestInput);
  if (contents.outcome != FileContents::Outcome::kRead) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return std::move(contents.bytes);
}

std::string ReadText(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

struct ScenarioDrive {
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  std::string name;  // vendor, product and revision before the run
  HardwareId hardwareId{};
};

// The hardware id is read from the scenario's vendor read reply (bytes 122,
// 124 and 126) by the report itself, on purpose apart from the program's
// reader: the report judges what the program did.
std::vector<ScenarioDrive> DrivesOf(const sim::Scenario& scenario) {
  std::vector<ScenarioDrive> drives;
  for (std::size_t a = 0; a < scenario.adapters.size(); ++a) {
    for (const auto& device : scenario.adapters[a].devices) {
      if (device.type != 5 || !device.drive) continue;
      const sim::DriveConfig& d = *device.drive;
      drives.push_back({.adapter = static_cast<std::uint8_t>(a),
                        .target = device.target,
                        .name = d.vendor + " " + d.product + " " + d.revision,
                        .hardwareId = {d.vendorRead[122], d.vendorRead[124],
                                       d.vendorRead[126]}});
    }
  }
  return drives;
}

std::string Seconds(std::int64_t milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s",
                static_cast<double>(milliseconds) / 1000.0);
  return text;
}

std::string StatusWords(std::uint8_t status) {
  switch (status) {
    case 0x02:
      return "was aborted (status 2)";
    case 0x04:
      return "ended in an error (status 4)";
    default:
      return "ended with status " + std::to_string(status);
  }
}

void WriteCommands(const DriveActivity& drive, std::ostream& out) {
  out << "    Commands:";
  if (drive.commands.empty()) out << " none";
  const char* separator = " ";
  for (const CommandCount& c : drive.commands) {
    out << separator << c.sent << " " << c.name;
    if (c.failed > 0) out << " (" << c.failed << " ended in an error)";
    separator = ", ";
  }
  out << "\n";
}

void WriteBlocks(const DriveActivity& drive, std::ostream& out) {
  out << "    Blocks written: ";
  if (drive.blocksWritten == 0) {
    out << "none";
  } else {
    out << drive.blocksWritten << ", " << drive.bytesWritten
        << " bytes in all, covering " << HexNumber(drive.writtenFrom)
        << " up to " << HexNumber(drive.writtenTo);
  }
  if (drive.blocksRefused > 0) {
    out << " (" << drive.blocksRefused << " refused by the drive)";
  }
  out << "\n";
}

void WriteCommits(const DriveActivity& drive, std::ostream& out) {
  if (drive.commits.empty()) out << "    Commit: none\n";
  for (const CommitOutcome& commit : drive.commits) {
    out << "    Commit (mode " << static_cast<int>(commit.mode) << "): ";
    if (!commit.milliseconds) {
      out << "still running when the program ended\n";
      continue;
    }
    out << (commit.status == 1 ? "succeeded" : StatusWords(commit.status))
        << " after " << Seconds(*commit.milliseconds);
    if (!commit.sense.empty()) out << ", sense " << commit.sense;
    out << "\n";
  }
}

// The file the layer dumps a drive's flash to, such as a0t3.bin.
std::string FlashDumpName(const ScenarioDrive& drive) {
  std::ostringstream name;
  name << 'a' << static_cast<int>(drive.adapter) << 't'
       << static_cast<int>(drive.target) << ".bin";
  return name.str();
}

// True when the flash holds the image.
bool WriteFlash(const ScenarioDrive& drive, const CarriedFirmware& firmware,
                const std::filesystem::path& flashDir, std::ostream& out) {
  const ExpectedFlash expected = ExpectedFlashFor(firmware, drive.hardwareId);
  out << "    Flash: ";
  if (!expected.problem.empty()) {
    out << "cannot be judged: " << expected.problem << "\n";
    return false;
  }
  const auto dump = flashDir / FlashDumpName(drive);
  if (!std::filesystem::exists(dump)) {
    out << "no dump of it (" << dump.string() << ")\n";
    return false;
  }
  const FlashVerdict verdict = CompareFlash(ReadBytes(dump), expected);
  if (verdict.holds) {
    out << "holds the image:";
    for (const ImageRegion& r : expected.regions) {
      out << " " << HexNumber(r.begin) << " up to " << HexNumber(r.end);
    }
    out << ", " << verdict.bytesCompared << " bytes compared\n";
    return true;
  }
  out << "does NOT hold the image: it differs at offset "
      << HexNumber(verdict.firstDifference.value_or(0)) << "\n";
  return false;
}

const DriveActivity* ActivityAt(const RecordSummary& summary,
                                std::uint8_t adapter, std::uint8_t target) {
  for (const DriveActivity& a : summary.drives) {
    if (a.adapter == adapter && a.target == target) return &a;
  }
  return nullptr;
}

bool InScenario(const std::vector<ScenarioDrive>& drives,
                const DriveActivity& activity) {
  return std::any_of(
      drives.begin(), drives.end(), [&activity](const ScenarioDrive& d) {
        return d.adapter == activity.adapter && d.target == activity.target;
      });
}

// A record that sends requests to a drive the scenario does not have was
// not made against this scenario, or the layer addressed something that is
// no drive: either way nothing about that drive can be judged, and it is
// told.
int WriteDrivesNotInScenario(const std::vector<ScenarioDrive>& drives,
                             const RecordSummary& summary, std::ostream& out) {
  int count = 0;
  for (const DriveActivity& activity : summary.drives) {
    if (InScenario(drives, activity)) continue;
    out << "  Adapter " << static_cast<int>(activity.adapter) << ", target "
        << static_cast<int>(activity.target)
        << ": NOT a drive of the scenario, yet the record holds requests to "
           "it\n";
    WriteCommands(activity, out);
    WriteBlocks(activity, out);
    WriteCommits(activity, out);
    ++count;
  }
  return count;
}

void WriteOutcome(const ReportOutcome& outcome, std::ostream& out) {
  out << "Outcome: " << outcome.drivesHoldingImage
      << (outcome.drivesHoldingImage == 1 ? " drive holds" : " drives hold")
      << " the image";
  if (outcome.drivesOtherwise > 0) {
    out << "; " << outcome.drivesOtherwise
        << (outcome.drivesOtherwise == 1 ? " drive was" : " drives were")
        << " written to and does NOT hold it";
  }
  if (outcome.drivesNotInScenario > 0) {
    out << "; the record names " << outcome.drivesNotInScenario
        << (outcome.drivesNotInScenario == 1 ? " drive" : " drives")
        << " the scenario does NOT have";
  }
  out << ".\n";
}

}  // namespace

ReportOutcome WriteReport(const ReportInput& input, std::ostream& out) {
  const auto program = ReadBytes(input.program);
  const FirmwareSearch search = FindCarriedFirmware(program);
  if (!search.firmware) {
    throw std::runtime_error(input.program.string() + ": " + search.problem);
  }
  sim::Scenario scenario;
  try {
    scenario = sim::ParseScenario(ReadText(input.scenario));
  } catch (const std::invalid_argument& error) {
    throw std::runtime_error(input.scenario.string() + ": " + error.what());
  }
  std::ifstream recordFile(input.record);
  if (!recordFile)
    throw std::runtime_error("cannot read " + input.record.string());
  const RecordSummary summary = SummarizeRecord(recordFile);
  if (!summary.layerError.empty()) {
    out << "The simulated layer reported: " << summary.layerError << "\n";
  }

  ReportOutcome outcome;
  out << "What reached each drive (from the simulated layer's record):\n";
  const std::vector<ScenarioDrive> drives = DrivesOf(scenario);
  for (const ScenarioDrive& drive : drives) {
    out << "  Adapter " << static_cast<int>(drive.adapter) << ", target "
        << static_cast<int>(drive.target) << ": " << drive.name << "\n";
    const DriveActivity* activity =
        ActivityAt(summary, drive.adapter, drive.target);
    if (activity == nullptr) {
      out << "    Nothing reached it.\n";
      continue;
    }
    WriteCommands(*activity, out);
    WriteBlocks(*activity, out);
    WriteCommits(*activity, out);
    if (activity->blocksWritten == 0 && activity->commits.empty()) {
      out << "    Flash: not touched\n";
      continue;
    }
    if (WriteFlash(drive, *search.firmware, input.flashDir, out)) {
      ++outcome.drivesHoldingImage;
    } else {
      ++outcome.drivesOtherwise;
    }
  }
  outcome.drivesNotInScenario = WriteDrivesNotInScenario(drives, summary, out);
  WriteOutcome(outcome, out);
  return outcome;
}

}  // namespace burnlet::demo
