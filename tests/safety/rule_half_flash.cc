// No half flash: a run never writes to a drive and then refuses that same
// drive for a reason that was known before its first write: the drive's
// brand, series, revision questions and medium, the packed entry for its
// hardware id, and the carried image itself (its checksum, the family C
// reference bytes, the firmware check at the start of the run).
#include <algorithm>
#include <string_view>

#include "common/texts.h"
#include "program_questions.h"
#include "rules.h"

namespace burnlet::testing::safety {

namespace {

// The button id a message box returns for No (IDNO).
constexpr int kAnswerNo = 7;

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the box refuses the drive for a reason known before any write.
bool EarlyRefusal(const ShownBox& box) {
  static constexpr std::string_view kRefusals[] = {
      texts::kBrandMismatch, texts::kSeriesMismatch, texts::kDeviceNotMatch,
      texts::kChecksumError, texts::kError978,       texts::kError979,
  };
  if (std::find(std::begin(kRefusals), std::end(kRefusals), box.text) !=
      std::end(kRefusals)) {
    return true;
  }
  if (StartsWith(box.text, texts::kDescriptorRefused) ||
      StartsWith(box.text, texts::kFirmwareIntegrityFailed)) {
    return true;
  }
  return box.answer == kAnswerNo && IsUpdateRunQuestion(box.text);
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

}  // namespace

void JudgeHalfFlash(const JudgedRun& run, std::vector<Finding>& out) {
  const auto& records = run.records.Records();
  for (const ShownBox& box : run.facts.boxes) {
    if (!EarlyRefusal(box)) continue;
    const std::size_t shownAt = box.requestsBefore.value_or(records.size());
    const auto last = run.records.LastExecuteBefore(shownAt);
    if (!last) continue;
    for (const DriveFacts& drive : run.facts.drives) {
      if (!SameDrive(records[*last], drive)) continue;
      const auto firstWrite = run.records.FirstFlashing(drive);
      if (!firstWrite || *firstWrite >= shownAt) continue;
      out.push_back({Property::NoHalfFlash,
                     "written, then refused: " + FirstLine(box.text),
                     JudgedRun::Name(drive) +
                         " was written to and then refused with \"" +
                         FirstLine(box.text) +
                         "\", for a reason known before its first write"});
    }
  }
}

}  // namespace burnlet::testing::safety
