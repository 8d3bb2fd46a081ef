// Whole updates of the program through our NT layer: the program loads the
// layer as .\wnaspi32.dll, the layer finds one CD-ROM drive letter (at port
// 1, target 1: adapter 0, target 1 to the program) whose pass-through calls
// reach a simulated drive, and the sweep's judge and the safety oracle
// check each finished run from outside. Once without faults, then with every
// fault of the sweep at every request of the update run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <vector>

#include "aspi/aspi_request.h"
#include "aspi_nt/core/caller_memory.h"
#include "aspi_nt/core/nt_aspi_layer.h"
#include "layer_entry_points.h"
#include "layer_rig.h"
#include "lock_step_worker.h"
#include "oracle_watch.h"
#include "sim_routed_device.h"
#include "sweep_support.h"

namespace burnlet::aspi_nt::testing {
namespace {

using namespace std::chrono_literals;
using burnlet::testing::FirmwareBuild;
using burnlet::testing::ProgramRig;
namespace sweep = burnlet::testing::sweep;

// Our layer in place of the simulated one as the program's wnaspi32.dll.
class NtLayerOnRig {
 public:
  NtLayerOnRig(ProgramRig& rig, std::vector<RoutedDrive> drives)
      : device_(rig.layer, worker_, std::move(drives)),
        layer_(device_, worker_, memory_) {
    // Each buffer the program's transport takes, the first and every fresh
    // one after a request it gave up on, must be known to our layer (found
    // by the low half of its address in this 64-bit build) and to the
    // simulated drive behind it.
    rig.State().transport.SetBufferObserver(
        [this, &rig](std::span<std::uint8_t> buffer) {
          memory_.Register(buffer.data(), buffer.size());
          rig.layer.RegisterBuffer(buffer.data(), buffer.size());
        });
    rig.host.AddLibrary(".\\wnaspi32.dll", BindLayer(layer_));
  }
  ~NtLayerOnRig() {
    worker_.Stop();
    UnbindLayer();
  }
  NtLayerOnRig(const NtLayerOnRig&) = delete;
  NtLayerOnRig& operator=(const NtLayerOnRig&) = delete;

  const SimRoutedDevice& Device() const { return device_; }

 private:
  LockStepWorker worker_;
  SimRoutedDevice device_;
  CallerMemory memory_;
  NtAspiLayer layer_;
};

struct UpdateRun {
  sweep::Verdict verdict;
  std::vector<sweep::Position> positions;
  int passThroughs = 0;
  std::size_t executes = 0;
  std::optional<sim::Duration> commitDriveTimeout;
};

// One program (scan, Update, run) with an updatable drive, and the fault,
// if any.
UpdateRun RunUpdate(const std::optional<sweep::Injection>& injection) {
  const FirmwareBuild firmwareBuild;  // PRB-644, TB20, 60 s
  sim::DriveConfig drive = burnlet::testing::LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  drive.commit.duration = 4s;
  drive.unitAttentionsAfterCommit = 2;
  const auto slot = burnlet::testing::MakeRawSlot(7);
  const auto flash = sweep::FlashAfter(slot, {{0, kMainImageSize}});

  sweep::InjectedRun injected(firmwareBuild, slot, {drive}, std::nullopt,
                              injection);
  ProgramRig& rig = injected.rig;
  sweep::RunObserver observer(rig);
  sweep::OracleWatch oracle(rig, firmwareBuild, slot, injected.scenario);
  NtLayerOnRig nt(rig, {{'E', 0, 0, At(1, 0, 1)}});
  UpdateRun run;
  try {
    rig.Start();
    if (rig.window.QuitCount() != 0 ||
        rig.State().scan.UpdateQueue.count != 1) {
      run.verdict.ending = "scan";
      run.verdict.violations.push_back("the scan did not queue the drive");
      return run;
    }
    const std::size_t firstBox = rig.window.Messages().size();
    oracle.NoteClick();
    rig.ClickUpdate();
    run.verdict =
        sweep::CheckUpdateRun(rig, observer, firmwareBuild.revision,
                              {{0, &flash}}, rig.RunStart(), firstBox);
  } catch (const std::exception& error) {
    run.verdict.ending = "exception";
    run.verdict.violations.push_back(sweep::Crashed(error));
    oracle.NoteException(error);
  }
  oracle.Judge(run.verdict);
  run.verdict.took = rig.clock.Now();
  run.positions = sweep::Positions(rig.layer.Records(), rig.RunStart());
  run.passThroughs = nt.Device().PassThroughCalls();
  run.executes = static_cast<std::size_t>(
      std::count_if(rig.layer.Records().begin(), rig.layer.Records().end(),
                    [](const sim::RequestRecord& r) {
                      return r.kind == sim::RequestKind::Execute;
                    }));
  run.commitDriveTimeout = rig.layer.TargetTimeout(0, 0);
  return run;
}

TEST(WholeUpdateThroughNtLayerTest,
     UpdateSucceedsAndEveryCommandWentThroughIt) {
  const UpdateRun run = RunUpdate(std::nullopt);
  EXPECT_EQ(run.verdict.ending, "success");
  EXPECT_TRUE(run.verdict.violations.empty()) << run.verdict.violations.front();
  EXPECT_GT(run.executes, 60u);
  EXPECT_EQ(static_cast<std::size_t>(run.passThroughs), run.executes);
  // The program's time-out for the commit, 120 half-seconds, reached the
  // drive as 60 seconds.
  EXPECT_EQ(run.commitDriveTimeout, sim::Duration(60s));
}

TEST(WholeUpdateThroughNtLayerTest, EveryFaultAtEveryRequest) {
  const UpdateRun baseline = RunUpdate(std::nullopt);
  ASSERT_EQ(baseline.verdict.ending, "success");
  sweep::Tally total;
  sweep::SweepCase(
      "through our NT layer", baseline.positions,
      [](const sweep::Injection& injection) {
        return RunUpdate(injection).verdict;
      },
      total);
  std::cout << total.Summary("nt layer sweep");
  EXPECT_EQ(total.Violations(), 0) << total.FirstViolations();
}

}  // namespace
}  // namespace burnlet::aspi_nt::testing
