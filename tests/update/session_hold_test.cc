// While a drive is written, Windows may not end the session and the system
// may not sleep: from the drive's first block write until its after-drive
// steps end, across both regions of family C. The hold is released before
// the restart question, and before the error box when the run ends inside
// it. A critical end is never refused. Systems that lack the functions
// that keep the system awake or give the shutdown screen a reason are
// still held off through the answers.
#include <gtest/gtest.h>

#include "common/texts.h"
#include "program_rig.h"

namespace burnlet::testing {
namespace {

sim::DriveConfig UpdatableDrive() {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  return drive;
}

FirmwareBuild Build(const std::string& model, std::uint32_t imageLength) {
  FirmwareBuild build;
  build.model = model;
  build.imageLength = imageLength;
  return build;
}

// What the program answered at the pumps of a run, with the number of
// requests the layer had seen by then.
struct Answers {
  std::vector<std::size_t> refusedAt;
  std::vector<std::size_t> allowedAt;
  bool refusedCritical = false;
  bool suspendDeniedWhileRefusing = true;
};

// The layer index of the first write and of the last request to target 0.
std::pair<std::size_t, std::size_t> WrittenSpan(const ProgramRig& rig) {
  const auto& records = rig.layer.Records();
  std::size_t first = records.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind != sim::RequestKind::Execute) continue;
    const std::string name = CommandName(records[i].cdb);
    if (name == "write" && first == records.size()) first = i;
    last = i;
  }
  return {first, last};
}

TEST(SessionHold, RefusesTheSessionEndOnlyWhileADriveIsWritten) {
  struct Case {
    const char* name;
    FirmwareBuild build;
  };
  for (const Case& c : {Case{"family B", Build("PRB-644", 0x1A0000)},
                        Case{"family C", Build("PRC-751", 0x1C0000)}}) {
    SCOPED_TRACE(c.name);
    ProgramRig rig(c.build, OneAdapter({UpdatableDrive()}));
    rig.Start();
    Answers answers;
    rig.window.OnEveryPump([&] {
      const bool mayEnd = rig.program.FormQueryEndSession(false);
      (mayEnd ? answers.allowedAt : answers.refusedAt)
          .push_back(rig.Requests());
      if (!rig.program.FormQueryEndSession(true)) {
        answers.refusedCritical = true;
      }
      if (!mayEnd && rig.program.FormQuerySuspend()) {
        answers.suspendDeniedWhileRefusing = false;
      }
    });
    bool heldAtQuestion = true;
    rig.window.OnMessage(std::string(texts::kRestartQuestion), [&] {
      heldAtQuestion = !rig.program.FormQueryEndSession(false);
    });
    rig.ClickUpdate();
    ASSERT_TRUE(rig.window.Logged("status: Update Successful"));
    const auto [firstWrite, lastCommand] = WrittenSpan(rig);
    ASSERT_FALSE(answers.refusedAt.empty());
    // Refused only after the first write reached the drive, up to its last
    // command (the final INQUIRY); allowed before and after.
    for (const std::size_t at : answers.refusedAt) {
      EXPECT_GT(at, firstWrite);
      EXPECT_LE(at, lastCommand + 1);
    }
    for (const std::size_t at : answers.allowedAt) {
      EXPECT_TRUE(at <= firstWrite || at > lastCommand) << at;
    }
    EXPECT_FALSE(answers.refusedCritical);
    EXPECT_TRUE(answers.suspendDeniedWhileRefusing);
    EXPECT_FALSE(heldAtQuestion);
    // Kept awake and named on the shutdown screen for the same time.
    EXPECT_EQ(rig.host.KeepAwakeCalls(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(rig.host.KeptAwake());
    EXPECT_FALSE(rig.window.ShutdownBlockReason().has_value());
    EXPECT_TRUE(rig.window.Logged("shutdown block reason: " +
                                  std::string(texts::kShutdownBlockReason)));
  }
}

// A run that ends inside the time (an upload error, a failed commit)
// releases it before its error box.
TEST(SessionHold, IsReleasedBeforeTheErrorBox) {
  struct Case {
    const char* name;
    sim::Fault fault;
    bool commitFails;
    std::string_view error;
  };
  const std::vector<Case> cases = {
      {"upload error", HardwareErrorOn({0xF3, 0x0F, 0x82}, 7), false,
       texts::kError911},
      {"failed commit", {}, true, texts::kError975},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::DriveConfig drive = UpdatableDrive();
    if (c.commitFails) {
      drive.commit.succeeds = false;
      drive.commit.revisionAfter = "TB10";
    } else {
      drive.faults.push_back(c.fault);
    }
    ProgramRig rig(Build("PRB-644", 0x1A0000), OneAdapter({drive}));
    bool heldAtError = true;
    rig.window.OnMessage(std::string(c.error), [&] {
      heldAtError = !rig.program.FormQueryEndSession(false) ||
                    rig.host.KeptAwake() ||
                    rig.window.ShutdownBlockReason().has_value();
    });
    rig.StartAndUpdate();
    ASSERT_TRUE(rig.window.Logged("message: " + std::string(c.error)));
    EXPECT_FALSE(heldAtError);
    EXPECT_EQ(rig.host.KeepAwakeCalls(), (std::vector<bool>{true, false}));
  }
}

// 95 and NT 4.0 lack SetThreadExecutionState, 95 to XP the shutdown
// screen's reason: the run goes on, and the answers still hold the session.
TEST(SessionHold, WorksWithoutTheLaterFunctions) {
  ProgramRig rig(Build("PRB-644", 0x1A0000), OneAdapter({UpdatableDrive()}));
  rig.host.SetKeepAwakeMissing(true);
  rig.window.SetShutdownBlockReasonMissing(true);
  rig.Start();
  int refused = 0;
  rig.window.OnEveryPump([&] {
    if (!rig.program.FormQueryEndSession(false)) ++refused;
  });
  rig.ClickUpdate();
  EXPECT_GT(refused, 0);
  EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
  EXPECT_EQ(rig.host.KeepAwakeCalls(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(rig.program.FormQueryEndSession(false));
}

}  // namespace
}  // namespace burnlet::testing
