// The start-up scan under a fault at every request of its three passes.
// For each run the record and the drives' own settings decide what the
// scan had to conclude: which drives answered the probe or showed a boot
// marker, which passed the third pass (answered INQUIRY, share the series
// letter, answered the probe and, in a packed build, told a hardware id
// that an entry is for), and where the scan had to stop. The window must
// show that outcome, the queue must hold exactly the drives that passed,
// nothing may be sent after the program ended, and no run may crash or
// hang. Where the scan leaves the Update button to the user, the update
// run follows and keeps the rules of the update sweep. The safety oracle
// judges every run as well (oracle_watch.h), the fault-free one included.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/texts.h"
#include "oracle_watch.h"
#include "sweep_support.h"

namespace burnlet::testing::sweep {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMain = kMainImageSize;

sim::DriveConfig SweepDrive(const std::string& revision,
                            const HardwareId& id = kIdOne) {
  sim::DriveConfig drive = LumetraDrive(revision);
  drive.commit.revisionAfter = "TB20";
  drive.unitAttentionsAfterCommit = 1;
  drive.SetHardwareId(id[0], id[1], id[2]);
  return drive;
}

struct ScanCase {
  std::string name;
  FirmwareBuild firmwareBuild;
  std::vector<std::uint8_t> slot;
  std::vector<sim::DriveConfig> drives;
  // Packed builds: the entries' ids; empty for a raw image.
  std::vector<HardwareId> entryIds;
  // What each drive's flash holds once it took the firmware.
  std::vector<std::vector<std::uint8_t>> flash;
};

std::vector<ScanCase> Cases() {
  std::vector<ScanCase> cases;
  FirmwareBuild firmwareBuild;  // family B, "TB20"
  const auto raw = MakeRawSlot(3);
  const auto rawFlash = FlashAfter(raw, {{0, kMain}});
  {
    // A drive of another series between two that take the image.
    sim::DriveConfig other = SweepDrive("XA10");
    other.vendor = "VEXA";
    cases.push_back({"raw, three drives",
                     firmwareBuild,
                     raw,
                     {SweepDrive("TB10"), other, SweepDrive("TB15")},
                     {},
                     {rawFlash, rawFlash, rawFlash}});
  }
  // One drive: a drive that stops answering leaves none to choose.
  cases.push_back({"raw, one drive",
                   firmwareBuild,
                   raw,
                   {SweepDrive("TB10")},
                   {},
                   {rawFlash}});
  {
    // A drive in boot mode: only it is queued, without further commands;
    // the drive beside it takes nothing.
    cases.push_back({"boot mode",
                     firmwareBuild,
                     raw,
                     {SweepDrive("BOOT"), SweepDrive("TB10")},
                     {},
                     {rawFlash, rawFlash}});
  }
  const auto one = MainImage(1);
  const auto two = MainImage(2);
  const auto packed = MakePackedSlot(
      {{kIdOne, {'2', '0'}, one, {}, 0}, {kIdTwo, {'2', '5'}, two, {}, 0}});
  const auto flashOne = FlashAfter(one, {{0, kMain}});
  const auto flashTwo = FlashAfter(two, {{0, kMain}});
  cases.push_back({"packed, one drive per entry",
                   firmwareBuild,
                   packed,
                   {SweepDrive("TB10", kIdTwo), SweepDrive("TB12", kIdOne)},
                   {kIdOne, kIdTwo},
                   {flashTwo, flashOne}});
  // Without faults the scan stops at the last drive, which no entry is for.
  cases.push_back({"packed, last drive without an entry",
                   firmwareBuild,
                   packed,
                   {SweepDrive("TB10", kIdTwo), SweepDrive("TB12", kIdNone)},
                   {kIdOne, kIdTwo},
                   {flashTwo, {}}});
  return cases;
}

enum class Outcome { NonePreselected, Complete, ProbeRefused, NoEntry, Other };

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::NonePreselected:
      return "no compatible device";
    case Outcome::Complete:
      return "third pass complete";
    case Outcome::ProbeRefused:
      return "probe refused in the third pass";
    case Outcome::NoEntry:
      return "no packed entry for the drive";
    case Outcome::Other:
      break;
  }
  return "something else";
}

// What the window and the program show after the scan.
Outcome ShownOutcome(ProgramRig& rig) {
  const auto& window = rig.window;
  const auto& boxes = window.Messages();
  const std::string last = boxes.empty() ? "" : boxes.back().text;
  if (window.QuitCount() > 0) {
    return last == texts::kDeviceNotMatch ? Outcome::NoEntry : Outcome::Other;
  }
  if (!window.ButtonsVisible()) {
    return window.PanelText() == texts::kPanelNoCompatible && boxes.empty()
               ? Outcome::NonePreselected
               : Outcome::Other;
  }
  if (!window.UpdateEnabled()) return Outcome::Other;
  return last == texts::kNoVendorCommand ? Outcome::ProbeRefused
                                         : Outcome::Complete;
}

// What the scan had to conclude, judged from the record and the drives.
struct Expected {
  Outcome outcome = Outcome::Complete;
  std::vector<std::uint8_t> queue;
  std::vector<std::string> problems;  // requests the scan should not send
};

class ScanJudge {
 public:
  ScanJudge(const ScanCase& c, const std::vector<sim::RequestRecord>& records,
            std::size_t scanEnd, std::optional<std::size_t> thirdPass)
      : case_(c) {
    for (std::size_t i = 0; i < scanEnd; ++i) {
      if (records[i].kind == sim::RequestKind::Execute) {
        (thirdPass && i >= *thirdPass ? third_ : early_).push_back(&records[i]);
      }
    }
  }

  Expected Judge() {
    const std::size_t n = case_.drives.size();
    std::vector<std::uint8_t> booting;
    bool probed = false;
    // First pass: INQUIRY to each drive; second: the probe to each. A drive
    // shows its boot mode only in an INQUIRY it answered.
    for (std::size_t i = 0; i < early_.size(); ++i) {
      const auto& r = *early_[i];
      const bool ok = r.status == 0x01;
      if (i < n && ok && case_.drives[r.target].revision == "BOOT") {
        booting.push_back(r.target);
      }
      if (i >= n && ok) probed = true;
    }
    const bool boot = !booting.empty();
    if (early_.size() != 2 * n) Problem("first two passes", early_.size());
    if (!boot && !probed) {
      expected_.outcome = Outcome::NonePreselected;
      if (!third_.empty()) Problem("after no drive was chosen", 0);
      return expected_;
    }
    if (boot) {
      expected_.queue = booting;
      if (!third_.empty()) Problem("third pass in boot mode", 0);
      return expected_;
    }
    for (std::size_t d = 0; d < n && next_ <= third_.size(); ++d) {
      if (!ThirdPass(static_cast<std::uint8_t>(d))) break;
    }
    if (next_ < third_.size()) Problem("third pass", next_);
    return expected_;
  }

 private:
  // False when the scan had to stop at this drive.
  bool ThirdPass(std::uint8_t d) {
    const sim::DriveConfig& drive = case_.drives[d];
    const auto* inquiry = Take(d, {kOpInquiry});
    if (inquiry == nullptr) return true;
    // A drive that does not answer has not passed.
    if (inquiry->status != 0x01) return true;
    if (drive.revision[0] != case_.firmwareBuild.revision[0]) return true;
    const auto* probe = Take(d, {0xF3, 0x0F, 0x00});
    if (probe == nullptr) return false;
    if (probe->status != 0x01) {
      expected_.outcome = Outcome::ProbeRefused;
      return false;
    }
    const auto* read = Take(d, {0xF3, 0x0F, 0x02});
    if (read == nullptr) return false;
    if (case_.entryIds.empty()) {
      expected_.queue.push_back(d);
      return true;
    }
    // A drive that does not tell its hardware id is given no entry.
    if (read->status != 0x01) return true;
    const HardwareId id = {drive.vendorRead[122], drive.vendorRead[124],
                           drive.vendorRead[126]};
    if (std::find(case_.entryIds.begin(), case_.entryIds.end(), id) ==
        case_.entryIds.end()) {
      expected_.outcome = Outcome::NoEntry;
      return false;
    }
    expected_.queue.push_back(d);
    return true;
  }

  // The next third-pass request, when it goes to drive d and its command
  // block starts with prefix.
  const sim::RequestRecord* Take(std::uint8_t d,
                                 std::initializer_list<std::uint8_t> prefix) {
    if (next_ >= third_.size()) {
      Problem("third pass ends early at drive", d);
      next_ = third_.size() + 1;
      return nullptr;
    }
    const auto* r = third_[next_];
    if (r->target != d || !IsCommand(*r, prefix)) {
      Problem("unexpected third-pass " + CommandName(r->cdb) + " to t" +
                  std::to_string(r->target) + " at drive",
              d);
      next_ = third_.size() + 1;
      return nullptr;
    }
    ++next_;
    return r;
  }

  void Problem(const std::string& where, std::size_t at) {
    expected_.problems.push_back("requests not as expected: " + where + " " +
                                 std::to_string(at));
  }

  const ScanCase& case_;
  std::vector<const sim::RequestRecord*> early_;
  std::vector<const sim::RequestRecord*> third_;
  std::size_t next_ = 0;
  Expected expected_;
};

std::string QueueText(const std::vector<std::uint8_t>& queue) {
  std::string text = "{";
  for (std::uint8_t d : queue) text += " " + std::to_string(d);
  return text + " }";
}

// Checks the scan's outcome and, where it leaves Update to the user, runs
// and checks the update.
Verdict CheckScanAndUpdate(const ScanCase& c, ProgramRig& rig,
                           const RunObserver& observer, OracleWatch& oracle) {
  Verdict verdict;
  const auto& records = rig.layer.Records();
  Expected expected =
      ScanJudge(c, records, records.size(), observer.AdminQuestionAt()).Judge();
  const Outcome shown = ShownOutcome(rig);
  const auto& queue = rig.State().scan.UpdateQueue;
  const std::vector<std::uint8_t> queued(queue.entries.begin(),
                                         queue.entries.begin() + queue.count);
  verdict.ending = std::string(OutcomeName(shown)) + ", queue " +
                   std::to_string(queued.size());
  auto& out = verdict.violations;
  out = expected.problems;
  if (shown != expected.outcome) {
    out.push_back(std::string("scan shows '") + OutcomeName(shown) +
                  "', expected '" + OutcomeName(expected.outcome) + "'");
  }
  if (queued != expected.queue) {
    out.push_back("queue " + QueueText(queued) + ", expected " +
                  QueueText(expected.queue));
  }
  if (rig.RequestsAtQuit() < records.size()) {
    out.push_back("the scan sent requests after EndProgram");
  }
  if (!out.empty() || shown != Outcome::Complete) return verdict;
  std::vector<DriveExpectation> drives;
  for (std::uint8_t d : queued) drives.push_back({d, &c.flash.at(d)});
  const std::size_t firstBox = rig.window.Messages().size();
  oracle.NoteClick();
  rig.ClickUpdate();
  Verdict update = CheckUpdateRun(rig, observer, c.firmwareBuild.revision,
                                  drives, rig.RunStart(), firstBox);
  verdict.ending += ", then " + update.ending;
  for (auto& violation : update.violations) {
    out.push_back("update: " + violation);
  }
  return verdict;
}

Verdict RunScan(const ScanCase& c, const std::optional<Injection>& injection,
                std::size_t* scanRequests = nullptr) {
  // Only the first drive addressed gets a time-out of the program's before
  // its commit: the layer's default bounds the others' requests.
  InjectedRun run(c.firmwareBuild, c.slot, c.drives, 30s, injection);
  ProgramRig& rig = run.rig;
  RunObserver observer(rig);
  OracleWatch oracle(rig, c.firmwareBuild, c.slot, run.scenario);
  Verdict verdict;
  try {
    rig.Start();
    if (scanRequests != nullptr) *scanRequests = rig.Requests();
    verdict = CheckScanAndUpdate(c, rig, observer, oracle);
  } catch (const std::exception& error) {
    verdict.ending = "exception";
    verdict.violations.push_back(Crashed(error));
    oracle.NoteException(error);
  }
  oracle.Judge(verdict);
  verdict.took = rig.clock.Now();
  return verdict;
}

// The scan's execute requests.
std::vector<Position> ScanPositions(const ScanCase& c) {
  ProgramRig rig(c.firmwareBuild, OneAdapter(c.drives), c.slot);
  rig.Start();
  return Positions(rig.layer.Records());
}

TEST(ScanSweep, EveryFaultAtEveryRequestOfTheThreePasses) {
  Tally total;
  std::ostringstream perCase;
  for (const ScanCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Verdict baseline = RunScan(c, std::nullopt);
    ASSERT_TRUE(baseline.violations.empty()) << baseline.violations.front();
    total.Add(c.name + ", no fault", baseline);
    const auto positions = ScanPositions(c);
    ASSERT_FALSE(positions.empty());
    // The scan sends no commit, so the commit-only kinds never apply.
    const Tally tally = SweepCase(
        c.name, positions,
        [&](const Injection& injection) { return RunScan(c, injection); },
        total);
    perCase << "  " << c.name << ": " << positions.size() << " requests, "
            << tally.Runs() << " runs, " << tally.Violations()
            << " violations (baseline: " << baseline.ending << ")\n";
  }
  std::cout << total.Summary("scan sweep") << perCase.str()
            << "  every run judged by the safety oracle as well\n";
  EXPECT_EQ(total.Violations(), 0) << total.FirstViolations(100);
}

}  // namespace
}  // namespace burnlet::testing::sweep
