// The demo's account of a run on simulated drives, in plain words: for every
// drive of the scenario, the commands that reached it, the blocks written,
// the commits and their outcome, and whether its flash now holds the image
// that the program carries.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace burnlet::demo {

struct ReportInput {
  std::filesystem::path program;   // the program file that ran (or its blob)
  std::filesystem::path scenario;  // the scenario it ran against
  std::filesystem::path record;    // the layer's record
  std::filesystem::path flashDir;  // the layer's flash dumps
};

struct ReportOutcome {
  int drivesHoldingImage = 0;
  // Drives that were written to or committed whose flash does not hold the
  // image: what a real drive would be left with after such a run.
  int drivesOtherwise = 0;
  // Drives the record sends requests to that the scenario does not have.
  int drivesNotInScenario = 0;
};

// Writes the report. Throws std::runtime_error when an input cannot be read
// or makes no sense (no carried firmware, a scenario the layer would refuse,
// a record line that is no request record).
ReportOutcome WriteReport(const ReportInput& input, std::ostream& out);

}  // namespace burnlet::demo
