// Has the drive commit the uploaded firmware and, when the commit reports a
// failure, waits and asks the drive for its revision: a drive whose revision
// changed to exactly the installed one counts as updated.
#pragma once

#include "image/family_table.h"
#include "update/run_context.h"

namespace burnlet {

// True when the drive took the firmware. A failed commit is followed by the
// wait the family table gives the region (the window kept responsive, or a
// sleep that processes no messages) and the revision question. Otherwise the
// run has ended with the region's error (the window closed) and false is
// returned.
bool CommitWithVerification(RunContext& run, const RegionCommit& commit);

}  // namespace burnlet
