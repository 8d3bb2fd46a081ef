// An exception that escapes during a run: after its box (shown by the real
// window) the program ends cleanly, with the run's flag cleared and the
// system menu back, and the ASPI library is released only once no worker
// thread is left running. Outside a run the program carries on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/texts.h"
#include "program_rig.h"

namespace burnlet::testing {
namespace {

sim::DriveConfig SlowCommitDrive() {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  drive.commit.duration = std::chrono::seconds(20);
  return drive;
}

FirmwareBuild FamilyB() {
  FirmwareBuild build;
  build.model = "PRB-644";
  return build;
}

// An exception from the run itself ends the program after its box.
TEST(ExceptionEnd, AnExceptionOutOfTheRunEndsTheProgram) {
  ProgramRig rig(FamilyB(), OneAdapter({SlowCommitDrive()}));
  rig.Start();
  rig.window.OnPump(rig.window.PumpCount() + 1,
                    [] { throw std::runtime_error("broken"); });
  EXPECT_THROW(rig.ClickUpdate(), std::runtime_error);
  ASSERT_EQ(rig.window.QuitCount(), 0);
  // What the real window does after the box.
  rig.program.EndAfterException();
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_TRUE(rig.window.SystemMenu());
  EXPECT_TRUE(rig.program.FormCloseQuery());
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  EXPECT_EQ(rig.host.OpenThreads(), 0);
  EXPECT_TRUE(rig.program.FormQueryEndSession(false));
  EXPECT_FALSE(rig.host.KeptAwake());
}

// An exception in a handler that a pump runs during the commit (the worker
// thread still out with its request) ends the program at once, but keeps
// the library until the worker has ended; nothing more is sent.
TEST(ExceptionEnd, ALibraryInUseByTheWorkerIsReleasedAfterIt) {
  ProgramRig rig(FamilyB(), OneAdapter({SlowCommitDrive()}));
  rig.Start();
  bool thrown = false;
  std::size_t freedAtEnd = 99;
  bool keptAwakeAfter = true;
  rig.window.OnEveryPump([&] {
    if (thrown || rig.Drive(0).Commits() == 0) return;
    thrown = true;
    // The real window catches it, shows the box and then calls this.
    rig.program.EndAfterException();
    freedAtEnd = rig.host.FreedLibraries().size();
    keptAwakeAfter = rig.host.KeptAwake();
  });
  const auto requestsBefore = rig.Requests();
  rig.ClickUpdate();
  ASSERT_TRUE(thrown);
  EXPECT_EQ(freedAtEnd, 0u);
  EXPECT_FALSE(keptAwakeAfter);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  EXPECT_EQ(rig.host.OpenThreads(), 0);
  EXPECT_GT(rig.Requests(), requestsBefore);
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
  EXPECT_FALSE(rig.window.Logged("status: Update Successful"));
}

// Outside a run an exception's box is all: the program goes on.
TEST(ExceptionEnd, OutsideARunTheProgramCarriesOn) {
  ProgramRig rig(FamilyB(), OneAdapter({SlowCommitDrive()}));
  rig.Start();
  rig.program.EndAfterException();
  EXPECT_EQ(rig.window.QuitCount(), 0);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 0u);
}

}  // namespace
}  // namespace burnlet::testing
