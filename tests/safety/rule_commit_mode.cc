// Commit mode: every commit carries the descriptor's CommitMode as byte 3
// of its command block. The simulated drive ignores the byte, so only the
// record shows a wrong one.
#include "rules.h"

namespace burnlet::testing::safety {

void JudgeCommitMode(const JudgedRun& run, std::vector<Finding>& out) {
  const std::uint8_t mode = run.build.Descriptor().commitMode;
  for (const DriveFacts& drive : run.facts.drives) {
    for (std::size_t i : run.records.To(drive)) {
      const sim::RequestRecord& r = run.records.Records()[i];
      if (!IsCommit(r) || (r.cdb.size() > 3 && r.cdb[3] == mode)) continue;
      out.push_back(
          {Property::CommitMode, "a commit without CommitMode as byte 3",
           JudgedRun::Name(drive) + " got a commit whose byte 3 is " +
               (r.cdb.size() > 3 ? std::to_string(r.cdb[3]) : "missing") +
               ", not CommitMode " + std::to_string(mode)});
    }
  }
}

}  // namespace burnlet::testing::safety
