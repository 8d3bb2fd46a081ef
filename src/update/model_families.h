// How a family uploads and commits once the drive has passed its checks: the
// regions of its row in the family table, each uploaded and committed in
// turn (a B build first decodes the drive's packed entry). Only a drive's
// first commit is verified by its revision.
#pragma once

#include "update/run_context.h"

namespace burnlet {

// Uploads and commits for the descriptor's family. False when the run ended.
bool UploadForFamily(RunContext& run);

// Family B in a packed build: reads the drive's hardware id, selects its
// entry, decodes it into DecodedImage and tests the result. False when the
// run ended (no entry for the drive, a drive whose read failed or whose id
// did not arrive, or an image that is not sound).
bool DecodeForDrive(RunContext& run);

}  // namespace burnlet
