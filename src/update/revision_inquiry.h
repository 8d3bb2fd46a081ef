// The INQUIRY behind each decision of an update run that compares the
// drive's revision: its capture before the checks, the verification after a
// failed commit and the confirmation after the flash. Such a decision needs
// the whole revision field; a reply cut short before it counts as no answer,
// and the step takes its path for a failed INQUIRY.
#pragma once

#include "update/run_context.h"

namespace burnlet {

// Sends CmdInquiry to the run's drive; true when it succeeded and its reply
// holds the whole revision field.
bool InquiryWithRevision(RunContext& run);

}  // namespace burnlet
