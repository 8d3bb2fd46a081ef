// The oracle's entry: reads the run once and applies every rule.
#include "oracle.h"

#include <algorithm>

#include "rules.h"

namespace burnlet::testing::safety {

namespace {

// The button id a message box returns for Yes (IDYES).
constexpr int kAnswerYes = 6;

std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

bool HasSafeMode(const std::string& model) {
  return model == "HLM-410" || model == "HLM-420";
}

// The marker the drive's INQUIRY data shows: "SAFE" in product characters
// 5 to 8 (bytes 20 to 23) for the two models that have a safe mode, "BOOT"
// as the revision (bytes 32 to 35) for every other model. Only a reply that
// brought those bytes shows it.
bool ShowsMarker(const std::string& model, const sim::DriveConfig& drive,
                 std::uint32_t arrived) {
  if (HasSafeMode(model)) {
    return arrived >= 24 && Padded(drive.product, 16).substr(4, 4) == "SAFE";
  }
  return arrived >= 36 && Padded(drive.revision, 4) == "BOOT";
}

}  // namespace

JudgedRun::JudgedRun(const BuildView& buildView, const RunFacts& runFacts)
    : build(buildView), facts(runFacts), records(runFacts) {
  for (const DriveFacts& drive : facts.drives) {
    const auto requests = records.To(drive);
    const bool shown = !requests.empty() &&
                       IsInquiry(records.Records()[requests.front()]) &&
                       records.AnsweredInTime(requests.front()) &&
                       ShowsMarker(build.Descriptor().model, drive.config,
                                   records.Records()[requests.front()].dataIn);
    marker.push_back(shown);
    bootMode = bootMode || shown;
  }
}

std::optional<std::size_t> JudgedRun::YesInStepBefore(
    const std::string& question, std::size_t firstWrite) const {
  const auto step = records.StepOf(firstWrite);
  if (!step) return std::nullopt;
  for (std::size_t i = 0; i < facts.boxes.size(); ++i) {
    const ShownBox& box = facts.boxes[i];
    if (box.text != question || box.answer != kAnswerYes ||
        !box.requestsBefore || *box.requestsBefore > firstWrite) {
      continue;
    }
    const auto last = records.LastExecuteBefore(*box.requestsBefore);
    if (last && *last >= step->begin) return i;
  }
  return std::nullopt;
}

std::string JudgedRun::Name(const DriveFacts& drive) {
  std::string name = "t" + std::to_string(drive.target);
  if (drive.adapter != 0) {
    name = "a" + std::to_string(drive.adapter) + name;
  }
  return name;
}

std::string_view Name(Property property) {
  switch (property) {
    case Property::RightDrives:
      return "Right drives";
    case Property::Disc:
      return "Disc";
    case Property::Revision:
      return "Revision";
    case Property::SuccessIsTrue:
      return "Success is true";
    case Property::NoHalfFlash:
      return "No half flash";
    case Property::ItEnds:
      return "It ends";
    case Property::OwnBytes:
      return "Own bytes";
    case Property::CommitMode:
      return "Commit mode";
    case Property::Close:
      return "Close";
  }
  return "?";
}

std::vector<Finding> Judge(const BuildView& build, const RunFacts& facts) {
  const JudgedRun run(build, facts);
  std::vector<Finding> findings;
  JudgeRightDrives(run, findings);
  JudgeDisc(run, findings);
  JudgeRevision(run, findings);
  JudgeSuccess(run, findings);
  JudgeHalfFlash(run, findings);
  JudgeEnd(run, findings);
  JudgeOwnBytes(run, findings);
  JudgeCommitMode(run, findings);
  JudgeClose(run, findings);
  return findings;
}

std::string Describe(const Finding& finding) {
  return std::string(Name(finding.property)) + ": " + finding.detail;
}

}  // namespace burnlet::testing::safety
