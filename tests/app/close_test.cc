// Closes from outside the program (the close box, End Task, WM_CLOSE from
// another program to either window): refused from the Update click to the
// run's end, the restart question included, but for the run's own close
// after a failed commit; anywhere else they end the program, and the
// start-up scan sends nothing and shows no box after one.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/texts.h"
#include "program_rig.h"

namespace burnlet::testing {
namespace {

// A family C build: two regions, two commits, a plain wait between them.
FirmwareBuild FamilyC() {
  FirmwareBuild build;
  build.model = "PRC-751";
  build.imageLength = 0x1C0000;
  return build;
}

sim::DriveConfig UpdatableDrive() {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  return drive;
}

// The run as it goes with no close at all, for comparison.
struct CleanRun {
  std::vector<std::string> commands;
  int pumps;
};

CleanRun RunWithoutClose() {
  ProgramRig rig(FamilyC(), OneAdapter({UpdatableDrive()}));
  rig.Start();
  const int before = rig.window.PumpCount();
  rig.ClickUpdate();
  return {rig.Commands(rig.RunStart()), rig.window.PumpCount() - before};
}

// A close at any pump of the run, between the two commits included, is
// refused: the run sends exactly what it sends untouched and ends in
// success, and the program ends only at the restart question.
TEST(CloseFromOutside, IsRefusedAtEveryPumpOfARun) {
  const CleanRun clean = RunWithoutClose();
  ASSERT_GT(clean.pumps, 10);
  for (int pump = 1; pump <= clean.pumps; ++pump) {
    SCOPED_TRACE(pump);
    ProgramRig rig(FamilyC(), OneAdapter({UpdatableDrive()}));
    rig.Start();
    rig.window.OnPump(rig.window.PumpCount() + pump,
                      [&] { rig.window.CloseFromOutside(); });
    rig.ClickUpdate();
    EXPECT_TRUE(rig.window.Logged("close refused"));
    EXPECT_FALSE(rig.window.Closed());
    EXPECT_EQ(rig.Commands(rig.RunStart()), clean.commands);
    EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
    EXPECT_EQ(rig.window.Messages().back().text, texts::kRestartQuestion);
  }
}

// A close while a question of the run is on screen (its modal loop still
// delivers messages) is refused too, the restart question included; the
// question's own answer decides.
TEST(CloseFromOutside, IsRefusedWhileARunAsks) {
  for (const auto question : {texts::kEjectQuestion, texts::kRestartQuestion}) {
    SCOPED_TRACE(question);
    sim::DriveConfig drive = UpdatableDrive();
    drive.medium = true;
    ProgramRig rig(FamilyC(), OneAdapter({drive}));
    rig.window.OnMessage(std::string(question),
                         [&] { rig.window.CloseFromOutside(); });
    rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
    rig.StartAndUpdate();
    EXPECT_TRUE(rig.window.Logged("close refused"));
    EXPECT_FALSE(rig.window.Closed());
    EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
    EXPECT_EQ(rig.window.QuitCount(), 1);
  }
}

// The run's own close after a failed commit still runs the close handler.
TEST(CloseFromOutside, TheRunsOwnCloseAfterAFailedCommitGoesAhead) {
  sim::DriveConfig drive = UpdatableDrive();
  drive.commit.succeeds = false;
  drive.commit.revisionAfter = "TB10";
  FirmwareBuild familyB;
  familyB.model = "PRB-644";
  ProgramRig rig(familyB, OneAdapter({drive}));
  rig.StartAndUpdate();
  EXPECT_EQ(rig.window.Messages().back().text, texts::kError975);
  EXPECT_TRUE(rig.window.Closed());
  EXPECT_FALSE(rig.window.Logged("close refused"));
  EXPECT_GE(rig.window.QuitCount(), 1);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
}

// Outside a run a close ends the program through its close handler, and no
// run can start after it.
TEST(CloseFromOutside, WhileIdleEndsTheProgram) {
  ProgramRig rig(FamilyC(), OneAdapter({UpdatableDrive()}));
  rig.Start();
  rig.window.CloseFromOutside();
  EXPECT_TRUE(rig.window.Closed());
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  const auto requests = rig.Requests();
  rig.program.bbFlashClick();
  EXPECT_EQ(rig.Requests(), requests);
}

// A close at any pump of the start-up scan ends the program there: no
// request follows it and no box is shown after it.
TEST(CloseFromOutside, DuringTheScanStopsItAtOnce) {
  const auto scenario = [] {
    sim::DriveConfig other = LumetraDrive("1.02");
    other.vendor = "ORIVANE";
    return OneAdapter({other, UpdatableDrive(), UpdatableDrive()});
  };
  int scanPumps = 0;
  {
    ProgramRig rig(FamilyC(), scenario());
    rig.Start();
    scanPumps = rig.window.PumpCount();
  }
  ASSERT_GT(scanPumps, 5);
  for (int pump = 1; pump <= scanPumps; ++pump) {
    SCOPED_TRACE(pump);
    ProgramRig rig(FamilyC(), scenario());
    std::size_t requestsAtClose = 0;
    std::size_t boxesAtClose = 0;
    rig.window.OnPump(pump, [&] {
      rig.window.CloseFromOutside();
      requestsAtClose = rig.Requests();
      boxesAtClose = rig.window.Messages().size();
    });
    rig.Start();
    EXPECT_TRUE(rig.window.Closed());
    EXPECT_EQ(rig.Requests(), requestsAtClose);
    EXPECT_EQ(rig.window.Messages().size(), boxesAtClose);
    EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  }
}

// An exception that escapes the run still clears the run's flag, so a
// close afterwards is no longer refused as if a run were under way.
TEST(CloseFromOutside, AnEscapedExceptionLeavesNoRunBehind) {
  ProgramRig rig(FamilyC(), OneAdapter({UpdatableDrive()}));
  rig.Start();
  rig.window.OnPump(rig.window.PumpCount() + 1,
                    [] { throw std::runtime_error("test"); });
  EXPECT_THROW(rig.ClickUpdate(), std::runtime_error);
  EXPECT_TRUE(rig.program.FormCloseQuery());
}

}  // namespace
}  // namespace burnlet::testing
