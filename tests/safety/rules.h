// The oracle's rules, one function per property, and what they share: the
// run as the oracle reads it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "build_view.h"
#include "oracle.h"
#include "record_view.h"

namespace burnlet::testing::safety {

struct JudgedRun {
  JudgedRun(const BuildView& build, const RunFacts& facts);

  const BuildView& build;
  const RunFacts& facts;
  RecordView records;
  // Per drive (as in facts.drives): it showed the boot/safe marker itself
  // in the first pass, the INQUIRY that is its first request, with bytes
  // that reached the program.
  std::vector<bool> marker;
  // Some drive showed the marker: the run is in boot mode.
  bool bootMode = false;

  // The Yes/No question with this text, answered Yes, shown in the step of
  // the drive's first write and before that write; its position among the
  // boxes.
  std::optional<std::size_t> YesInStepBefore(const std::string& question,
                                             std::size_t firstWrite) const;
  // "t<target>" (with the adapter when it is not 0).
  static std::string Name(const DriveFacts& drive);
};

void JudgeRightDrives(const JudgedRun& run, std::vector<Finding>& out);
void JudgeDisc(const JudgedRun& run, std::vector<Finding>& out);
void JudgeRevision(const JudgedRun& run, std::vector<Finding>& out);
void JudgeSuccess(const JudgedRun& run, std::vector<Finding>& out);
void JudgeHalfFlash(const JudgedRun& run, std::vector<Finding>& out);
void JudgeEnd(const JudgedRun& run, std::vector<Finding>& out);
void JudgeOwnBytes(const JudgedRun& run, std::vector<Finding>& out);
void JudgeCommitMode(const JudgedRun& run, std::vector<Finding>& out);
void JudgeClose(const JudgedRun& run, std::vector<Finding>& out);

}  // namespace burnlet::testing::safety
