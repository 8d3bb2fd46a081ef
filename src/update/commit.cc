// Commit with verification by the drive's reported revision.
#include "update/commit.h"

#include "commands/replies.h"
#include "update/revision_inquiry.h"

namespace burnlet {

namespace {

constexpr Milliseconds kVerifyWait{3000};

// INQUIRY bytes 32 to 35 equal the installed revision exactly, case
// included.
bool ReportsInstalledRevision(RunContext& run) {
  return InquiryRevision(run.Buffer()) == run.installedRevision;
}

// A failed commit counts as flashed only when the drive's revision changed
// to the installed one: a drive that reported it before the upload proves
// nothing by reporting it again, and one whose revision could not be read
// before proves nothing either.
bool RevisionProvesFlash(RunContext& run) {
  return run.revisionBefore.has_value() &&
         *run.revisionBefore != run.installedRevision &&
         ReportsInstalledRevision(run);
}

}  // namespace

bool CommitWithVerification(RunContext& run, const RegionCommit& commit) {
  if (run.VendorCommit()) return true;
  if (commit.wait == CommitWait::PumpMessages) {
    if (!run.Pump(kVerifyWait)) return false;
  } else {
    run.state.host.Sleep(kVerifyWait);
  }
  if (InquiryWithRevision(run) && RevisionProvesFlash(run)) return true;
  return run.EndRunOnFailure(RunEnding::ClosingWindow(commit.error));
}

}  // namespace burnlet
