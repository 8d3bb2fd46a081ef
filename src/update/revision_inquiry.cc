// An INQUIRY that counts only with its whole revision field.
#include "update/revision_inquiry.h"

#include "commands/replies.h"

namespace burnlet {

bool InquiryWithRevision(RunContext& run) {
  return run.Inquiry() && InquiryRevisionArrived(run.Buffer());
}

}  // namespace burnlet
