// The checks of one drive before its upload: the brand of its maker, the
// capture of its revision, the series and number comparison with the carried
// firmware (asking before a downgrade or reinstall) and the medium.
#pragma once

#include "update/run_context.h"

namespace burnlet {

// Runs the checks for run.drive. False when the run ended.
bool CheckDrive(RunContext& run);

}  // namespace burnlet
