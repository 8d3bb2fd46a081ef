// The update run under a fault at every request it sends. Each case is one
// whole program (scan, click on Update, run) that succeeds without faults;
// it is run once fault-free to find its requests, then once for every
// request and every kind of fault at that request. Every run must report
// success only for drives that hold the uploaded firmware (or that the
// verification after a failed commit confirmed by their revision), end
// with a message of the update's failure list otherwise, send nothing
// after the program ended, and neither crash nor hang; the safety oracle
// judges every run as well (oracle_watch.h), the fault-free one included.
// All of it runs on the virtual clock.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "image/family_table.h"
#include "oracle_watch.h"
#include "sweep_support.h"

namespace burnlet::testing::sweep {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMain = kMainImageSize;

// A drive of series T that takes the carried "TB20" and reports it once
// programmed, with two UNIT ATTENTIONs after each commit.
sim::DriveConfig SweepDrive(const std::string& revision = "TB10") {
  sim::DriveConfig drive = LumetraDrive(revision);
  drive.commit.revisionAfter = "TB20";
  drive.unitAttentionsAfterCommit = 2;
  return drive;
}

// One program that updates every drive it has when nothing goes wrong.
struct UpdateCase {
  std::string name;
  FirmwareBuild firmwareBuild;
  std::vector<std::uint8_t> slot;
  std::vector<sim::DriveConfig> drives;  // targets 0, 1, ...
  // What each drive's flash holds once it took the firmware.
  std::vector<std::vector<std::uint8_t>> flash;
  // The layer's time-out for a drive the program set none for.
  std::optional<sim::Duration> defaultTimeout;
};

FirmwareBuild Firmware(const char* model, std::uint8_t commitMode = 0,
                       std::uint32_t length = kMain, std::uint16_t start = 0) {
  FirmwareBuild firmwareBuild;
  firmwareBuild.model = model;
  firmwareBuild.commitMode = commitMode;
  firmwareBuild.imageLength = length;
  firmwareBuild.imageStart = start;
  return firmwareBuild;
}

std::vector<UpdateCase> Cases() {
  std::vector<UpdateCase> cases;
  const auto raw = MakeRawSlot(7);
  {
    // A medium in the drive: the eject question comes into play. The region
    // starts inside the image and ends with a partial block left out past
    // the image's end.
    UpdateCase c{"family A", Firmware("PRA-531", 0, 0x1A0100, 0x4000),
                 raw,        {SweepDrive()},
                 {},         std::nullopt};
    c.drives[0].medium = true;
    c.flash = {FlashAfter(raw, {{0x4000, 0x4000 + 52 * 0x8000}})};
    cases.push_back(std::move(c));
  }
  {
    // The commit reports a failure although the drive took the firmware:
    // the verification by revision is on the fault-free path.
    UpdateCase c{"family A, commit reports failure",
                 Firmware("PRA-536"),
                 raw,
                 {SweepDrive()},
                 {FlashAfter(raw, {{0, kMain}})},
                 std::nullopt};
    c.drives[0].commit.succeeds = false;
    c.drives[0].commit.programs = true;
    cases.push_back(std::move(c));
  }
  cases.push_back({"family B raw",
                   Firmware("PRB-644"),
                   raw,
                   {SweepDrive()},
                   {FlashAfter(raw, {{0, kMain}})},
                   std::nullopt});
  {
    // The drive matches the second entry.
    const auto one = MainImage(1);
    const auto two = MainImage(2);
    UpdateCase c{"family B packed",
                 Firmware("PRB-643"),
                 MakePackedSlot({{kIdOne, {'2', '0'}, one, {}, 0},
                                 {kIdTwo, {'2', '5'}, two, {}, 0}}),
                 {SweepDrive()},
                 {FlashAfter(two, {{0, kMain}})},
                 std::nullopt};
    c.drives[0].SetHardwareId(kIdTwo[0], kIdTwo[1], kIdTwo[2]);
    cases.push_back(std::move(c));
  }
  cases.push_back(
      {"family C, second region",
       Firmware("PRC-751", 4, 0x1C0000),
       raw,
       {SweepDrive()},
       {FlashAfter(raw, {{kSecondRegionStart, 0x1C0000}, {0, kMain}})},
       std::nullopt});
  {
    // Two drives, updated from the end of the queue; the second one
    // addressed has no time-out of the program's until its commit, so the
    // layer's own default bounds its requests.
    const auto flash = FlashAfter(raw, {{0, kMain}});
    cases.push_back({"family B raw, two drives",
                     Firmware("PRB-641"),
                     raw,
                     {SweepDrive("TB10"), SweepDrive("TB15")},
                     {flash, flash},
                     30s});
  }
  return cases;
}

// Runs the case's program with the injection, if any; positions receives
// the update run's requests.
Verdict RunCase(const UpdateCase& c, const std::optional<Injection>& injection,
                std::vector<Position>* positions = nullptr) {
  InjectedRun run(c.firmwareBuild, c.slot, c.drives, c.defaultTimeout,
                  injection);
  ProgramRig& rig = run.rig;
  RunObserver observer(rig);
  OracleWatch oracle(rig, c.firmwareBuild, c.slot, run.scenario);
  std::vector<DriveExpectation> queued;
  for (std::size_t t = 0; t < c.flash.size(); ++t) {
    queued.push_back({static_cast<std::uint8_t>(t), &c.flash[t]});
  }
  Verdict verdict;
  try {
    rig.Start();
    if (rig.window.QuitCount() != 0 ||
        rig.State().scan.UpdateQueue.count != c.drives.size()) {
      // The faults strike only once the run has begun.
      verdict.ending = "scan";
      verdict.violations.push_back("the scan did not queue every drive");
      return verdict;
    }
    const std::size_t firstBox = rig.window.Messages().size();
    oracle.NoteClick();
    rig.ClickUpdate();
    verdict = CheckUpdateRun(rig, observer, c.firmwareBuild.revision, queued,
                             rig.RunStart(), firstBox);
  } catch (const std::exception& error) {
    verdict.ending = "exception";
    verdict.violations.push_back(Crashed(error));
    oracle.NoteException(error);
  }
  oracle.Judge(verdict);
  verdict.took = rig.clock.Now();
  if (positions != nullptr)
    *positions = Positions(rig.layer.Records(), rig.RunStart());
  return verdict;
}

TEST(UpdateSweep, EveryFaultAtEveryRequest) {
  Tally total;
  std::ostringstream perCase;
  for (const UpdateCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<Position> positions;
    const Verdict baseline = RunCase(c, std::nullopt, &positions);
    ASSERT_EQ(baseline.ending, "success");
    ASSERT_TRUE(baseline.violations.empty()) << baseline.violations.front();
    total.Add(c.name + ", no fault", baseline);
    const Tally tally = SweepCase(
        c.name, positions,
        [&](const Injection& injection) { return RunCase(c, injection); },
        total);
    perCase << "  " << c.name << ": " << positions.size() << " requests, "
            << tally.Runs() << " runs, " << tally.Violations()
            << " violations\n";
  }
  std::cout << total.Summary("update sweep") << perCase.str()
            << "  every run judged by the safety oracle as well\n";
  EXPECT_EQ(total.Violations(), 0) << total.FirstViolations(100);
}

}  // namespace
}  // namespace burnlet::testing::sweep
