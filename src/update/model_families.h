// How each model family uploads and commits once the drive has passed its
// checks. A: the image range, one verified commit. B: the same, from the
// decoded packed entry in a packed build. C: an optional second region with
// its own unverified commit, then a fixed-length main region, whose commit is
// verified only when no second region went before it.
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
