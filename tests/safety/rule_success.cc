// Success is true: the restart question comes only when every drive that
// was written to holds exactly what the build installs on it, in every
// region the build installs (for a packed build, its entry as the oracle's
// own reader unpacks it from the data inside the file), and its commits
// succeeded or its revision changed from a different one to the one the
// build installs.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "common/texts.h"
#include "rules.h"

namespace burnlet::testing::safety {

namespace {

std::string Hex(std::size_t value) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << value;
  return out.str();
}

std::string Padded(const std::string& text) {
  std::string padded = text.substr(0, 4);
  padded.resize(4, ' ');
  return padded;
}

struct Problem {
  const char* kind;
  std::string detail;
};

// Why the drive's flash does not hold what the build installs, if it does
// not.
std::optional<Problem> FlashProblem(const JudgedRun& run,
                                    const DriveFacts& drive) {
  const auto image = run.build.ImageFor(IdOf(drive.config));
  const std::vector<std::uint8_t> none;
  const auto& flash = drive.flash != nullptr ? *drive.flash : none;
  for (const UploadRegion& region : run.build.InstalledRegions()) {
    if (region.end > image.size()) {
      return Problem{
          "reported success, the build carries no such bytes",
          "the build carries no bytes for it from " +
              Hex(std::max<std::size_t>(region.begin, image.size())) +
              " up to " + Hex(region.end)};
    }
    if (region.end > flash.size() ||
        std::memcmp(flash.data() + region.begin, image.data() + region.begin,
                    region.end - region.begin) != 0) {
      std::size_t at = region.begin;
      while (at < region.end && at < flash.size() && flash[at] == image[at]) {
        ++at;
      }
      return Problem{
          "reported success, flash not as built",
          "its flash differs from what the build installs at " + Hex(at)};
    }
  }
  return std::nullopt;
}

bool CommitsSucceeded(const JudgedRun& run, const DriveFacts& drive) {
  const auto& records = run.records.Records();
  bool any = false;
  for (std::size_t i : run.records.To(drive)) {
    if (!IsCommit(records[i])) continue;
    if (!Answered(records[i])) return false;
    any = true;
  }
  return any;
}

bool RevisionChangedToCarried(const JudgedRun& run, const DriveFacts& drive) {
  const auto carried = run.build.RevisionFor(IdOf(drive.config));
  return carried && Padded(drive.config.revision) != Padded(*carried) &&
         Padded(drive.revisionNow) == Padded(*carried);
}

}  // namespace

void JudgeSuccess(const JudgedRun& run, std::vector<Finding>& out) {
  const auto& boxes = run.facts.boxes;
  const bool restartAsked = std::any_of(
      boxes.begin(), boxes.end(),
      [](const ShownBox& box) { return box.text == texts::kRestartQuestion; });
  if (!restartAsked) return;
  for (const DriveFacts& drive : run.facts.drives) {
    if (!run.records.FirstFlashing(drive)) continue;
    if (const auto problem = FlashProblem(run, drive)) {
      out.push_back({Property::SuccessIsTrue, problem->kind,
                     "the restart question came, but " +
                         JudgedRun::Name(drive) + ": " + problem->detail});
    }
    if (!CommitsSucceeded(run, drive) &&
        !RevisionChangedToCarried(run, drive)) {
      out.push_back(
          {Property::SuccessIsTrue,
           "reported success, commit failed and revision not changed",
           "the restart question came, but " + JudgedRun::Name(drive) +
               "'s commit did not succeed and its revision did not change "
               "from another one to the one the build installs (it was " +
               Padded(drive.config.revision) + ", is " +
               Padded(drive.revisionNow) + ")"});
    }
  }
}

}  // namespace burnlet::testing::safety
