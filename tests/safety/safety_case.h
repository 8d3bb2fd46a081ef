// One generated run, whole: the build (descriptor values and how its
// firmware file is made), the scenario of the simulated layer (drives,
// their faults, the layer's time-outs) and the user's answers. It is kept
// as JSON, so a run that broke a rule can be printed, kept as a regression
// case and replayed exactly.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "build_view.h"
#include "program_rig.h"
#include "run_witness.h"

namespace burnlet::testing::safety {

// One entry of a packed file: the drives it is for, the revision digits it
// installs and which of the test images it carries (1 or 2).
struct PackedEntryRecipe {
  DriveId id{};
  std::string digits = "00";
  int image = 1;
};

// How the firmware file is made.
struct FirmwareRecipe {
  bool packed = false;
  // Raw files: the pattern of the image (MakeRawSlot's seed), and the image
  // bytes at the family C reference places (0 passes the reference check;
  // the checksum word is made to fit again).
  std::uint32_t rawSeed = 0;
  std::uint8_t mainReference = 0;    // at 0x19FFEE
  std::uint8_t secondReference = 0;  // at 0x1B0017
  std::vector<PackedEntryRecipe> entries;
  // The file is cut off after this many bytes.
  std::optional<std::uint32_t> cutAt;
};

struct SafetyCase {
  std::uint64_t seed = 0;
  std::string label;
  FirmwareBuild build;
  FirmwareRecipe firmware;
  // The program is made by the build step from the firmware file and the
  // descriptor values (a build it refuses makes no program and no run);
  // otherwise the slot and descriptor are handed to the program as they
  // are, as in a program file patched past the build step.
  bool buildStep = false;
  sim::Scenario scenario;
  AnswerScript answers;
  std::vector<OutsideClose> closes;
};

nlohmann::ordered_json CaseJson(const SafetyCase& safetyCase);
// Reads what CaseJson wrote; throws std::invalid_argument on a field it
// cannot read.
SafetyCase CaseFromJson(const nlohmann::json& json);

// The questions' texts by the short names the JSON uses.
const std::vector<std::pair<std::string, std::string>>& QuestionNames();
// The texts of the boxes a close may come during, the questions first, by
// the short names the JSON uses.
const std::vector<std::pair<std::string, std::string>>& BoxNames();

}  // namespace burnlet::testing::safety
