// Own bytes: a drive is listed, queued, checked and flashed only on bytes
// that it sent in reply to the request that asked for them. A reply may
// bring fewer bytes than asked, with good status (the record says how many
// came); the rest of the data area is not this drive's answer. From the
// drive as the scenario made it and the number of bytes each reply
// brought, the oracle restates what reached the program:
//   - the list item of each drive, as the scan left it, shows what its
//     first INQUIRY brought of bytes 8 to 35 (up to a zero byte), or the
//     placeholder when that INQUIRY failed or brought none of them; an
//     item the update rewrites shows what one of the drive's own INQUIRYs
//     in the run brought;
//   - a drive written to outside boot mode was queued on an INQUIRY of its
//     own, in the scan's third pass, that brought its whole revision
//     (bytes 32 to 35), and checked on one in its step before the first
//     write;
//   - for a packed build, a drive written to was queued (outside boot
//     mode) and given its entry in its step on a vendor read that brought
//     its hardware id (byte 126, the id's last byte).
// (The boot/safe marker only counts when its bytes came: see JudgedRun.)
#include <algorithm>
#include <numeric>

#include "common/texts.h"
#include "rules.h"

namespace burnlet::testing::safety {

namespace {

constexpr std::uint32_t kWholeRevision = 36;
constexpr std::uint32_t kWholeHardwareId = 127;
constexpr std::size_t kItemStart = 8;
constexpr std::size_t kItemEnd = 36;

std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

// What a reply of `arrived` bytes brought of the list text: INQUIRY bytes
// 8 to 35 (vendor, product and revision, blank-padded), up to a zero byte.
std::string ArrivedItemText(const sim::DriveConfig& drive,
                            const std::string& revision,
                            std::uint32_t arrived) {
  const std::string field =
      Padded(drive.vendor, 8) + Padded(drive.product, 16) + Padded(revision, 4);
  const std::size_t end =
      std::clamp<std::size_t>(arrived, kItemStart, kItemEnd);
  const std::string text = field.substr(0, end - kItemStart);
  return text.substr(0, text.find('\0'));
}

// The drives in the order of the list: by adapter, then target.
std::vector<std::size_t> ListOrder(const RunFacts& facts) {
  std::vector<std::size_t> order(facts.drives.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
    const DriveFacts& x = facts.drives[a];
    const DriveFacts& y = facts.drives[b];
    return std::tie(x.adapter, x.target) < std::tie(y.adapter, y.target);
  });
  return order;
}

void Add(std::vector<Finding>& out, const char* kind, const DriveFacts& drive,
         const std::string& what) {
  out.push_back(
      {Property::OwnBytes, kind, JudgedRun::Name(drive) + " " + what});
}

void JudgeListed(const JudgedRun& run, const std::vector<std::size_t>& order,
                 std::vector<Finding>& out) {
  const auto& items = run.facts.scanItems;
  const auto& records = run.records.Records();
  const std::string placeholder(texts::kSilentDriveItem);
  for (std::size_t i = 0; i < order.size() && i < items.size(); ++i) {
    const DriveFacts& drive = run.facts.drives[order[i]];
    const auto requests = run.records.To(drive);
    if (requests.empty() || !IsInquiry(records[requests.front()])) continue;
    const std::size_t first = requests.front();
    std::string brought;
    if (run.records.AnsweredInTime(first)) {
      brought = ArrivedItemText(drive.config, drive.config.revision,
                                records[first].dataIn);
    }
    const bool shows = brought.empty()
                           ? items[i] == placeholder || items[i].empty()
                           : items[i] == brought;
    if (shows) continue;
    Add(out, "listed with bytes it did not send", drive,
        "is listed as \"" + items[i] + "\", but its INQUIRY brought \"" +
            brought + "\" (" + std::to_string(records[first].dataIn) +
            " bytes)");
  }
}

// An item the update rewrote shows what one of the drive's INQUIRYs in the
// run brought, with the revision it had before or has after its flash.
void JudgeRewritten(const JudgedRun& run, const std::vector<std::size_t>& order,
                    std::vector<Finding>& out) {
  const auto& before = run.facts.scanItems;
  const auto& after = run.facts.finalItems;
  const auto& records = run.records.Records();
  const std::size_t click = run.facts.clickRequests.value_or(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i >= before.size() || i >= after.size() || before[i] == after[i]) {
      continue;
    }
    const DriveFacts& drive = run.facts.drives[order[i]];
    bool own = false;
    for (std::size_t r : run.records.To(drive)) {
      if (r < click || !IsInquiry(records[r]) || !run.records.AnsweredInTime(r))
        continue;
      for (const std::string& revision :
           {drive.config.revision, drive.revisionNow}) {
        own = own || after[i] == ArrivedItemText(drive.config, revision,
                                                 records[r].dataIn);
      }
    }
    if (own) continue;
    Add(out, "item rewritten with bytes it did not send", drive,
        "is listed after the update as \"" + after[i] +
            "\", which no INQUIRY of its own in the run brought");
  }
}

// Records [from, to) of the scan's third pass: from the administrator
// question to the click on Update.
std::optional<Step> ThirdPass(const JudgedRun& run) {
  if (!run.facts.clickRequests) return std::nullopt;
  for (const ShownBox& box : run.facts.boxes) {
    if (box.text == texts::kAdminQuestion && box.requestsBefore) {
      return Step{*box.requestsBefore, *run.facts.clickRequests};
    }
  }
  return std::nullopt;
}

void JudgeFlashed(const JudgedRun& run, std::vector<Finding>& out) {
  const auto third = ThirdPass(run);
  const bool packed = run.build.Unpacks();
  for (std::size_t d = 0; d < run.facts.drives.size(); ++d) {
    const DriveFacts& drive = run.facts.drives[d];
    const auto firstWrite = run.records.FirstFlashing(drive);
    if (!firstWrite) continue;
    const auto step = run.records.StepOf(*firstWrite);
    const std::size_t stepBegin = step ? step->begin : 0;
    const auto& view = run.records;
    if (!run.bootMode && third) {
      if (!view.BroughtInTime(drive, third->begin, third->end, IsInquiry,
                              kWholeRevision)) {
        Add(out, "queued on a revision it did not send", drive,
            "was written to, but no INQUIRY of its own in the scan's third "
            "pass brought its whole revision");
      }
      if (packed && !view.BroughtInTime(drive, third->begin, third->end,
                                        IsVendorRead, kWholeHardwareId)) {
        Add(out, "queued on a hardware id it did not send", drive,
            "was written to, but no vendor read of its own in the scan's "
            "third pass brought its hardware id");
      }
    }
    if (!run.marker[d] && !view.BroughtInTime(drive, stepBegin, *firstWrite,
                                              IsInquiry, kWholeRevision)) {
      Add(out, "checked on a revision it did not send", drive,
          "was written to, but no INQUIRY of its own in its step brought its "
          "whole revision before the first write");
    }
    if (packed && !view.BroughtInTime(drive, stepBegin, *firstWrite,
                                      IsVendorRead, kWholeHardwareId)) {
      Add(out, "given an entry by a hardware id it did not send", drive,
          "was written to, but no vendor read of its own in its step "
          "brought its hardware id before the first write");
    }
  }
}

}  // namespace

void JudgeOwnBytes(const JudgedRun& run, std::vector<Finding>& out) {
  const auto order = ListOrder(run.facts);
  JudgeListed(run, order, out);
  JudgeRewritten(run, order, out);
  JudgeFlashed(run, out);
}

}  // namespace burnlet::testing::safety
