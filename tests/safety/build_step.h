// The build step for a generated run: the firmware file and the descriptor
// values go through the build tool's own checks (burnlet-embed's), as a
// build of the program does. The file is written once per process into a
// scratch folder of its own, since the tool reads a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program_rig.h"

namespace burnlet::testing::safety {

// The build step's refusal of the build, or nothing when it makes the
// program.
std::optional<std::string> BuildStepRefusal(
    const FirmwareBuild& firmwareBuild, const std::vector<std::uint8_t>& file);

}  // namespace burnlet::testing::safety
