// Update runs that succeed, on simulated drives: what reaches the flash, in
// which order the drives are taken, the commit's verification, the poll and
// the INQUIRY retries after it, and the run keeping to its own drive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/texts.h"
#include "program_rig.h"
#include "sim/core/sense.h"
#include "sim/core/virtual_drive.h"
#include "update/after_drive.h"

namespace burnlet::testing {
namespace {

using Region = std::pair<std::uint32_t, std::uint32_t>;  // [begin, end)

// The flash holds the image in the regions and its erased fill elsewhere.
void ExpectFlashHolds(const sim::VirtualDrive& drive,
                      const std::vector<std::uint8_t>& slot,
                      const std::vector<Region>& regions) {
  // Each flash byte is checked against the regions: inside one it must equal the slot byte at the
  // same offset, outside every region it must be 0xFF. With region {0, 0x1A0000}, offset 0x19FFFF
  // is compared with slot, and 0x1A0000 must be 0xFF. The slot is indexed only inside a region, so
  // it must reach the end of the last region.
  const auto& flash = drive.Flash();
  std::size_t mismatches = 0;
  for (std::size_t i = 0; i < flash.size(); ++i) {
    bool uploaded = false;
    for (const auto& [begin, end] : regions) uploaded |= i >= begin && i < end;
    const std::uint8_t expected = uploaded ? slot[i] : 0xFF;
    // The post-increment reports only the first five mismatches, at counts 0 to 4, as separate
    // failures. Later ones are only counted, so the final check still sees the full total.
    if (flash[i] != expected && mismatches++ < 5) {
      ADD_FAILURE() << "flash offset 0x" << std::hex << i;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Every command of the run for drive 1 comes before the first for drive 0.
void ExpectDrive1ThenDrive0(const std::vector<std::string>& commands) {
  // The first "t0 inquiry" marks where drive 0's run begins. Every command before it must start
  // with "t1", and every command from it on must start with "t0".
  const auto firstToDrive0 =
      std::find(commands.begin(), commands.end(), "t0 inquiry");
  // ASSERT in a void helper returns from the helper only; the calling test goes on.
  ASSERT_NE(firstToDrive0, commands.end());
  for (auto it = commands.begin(); it != commands.end(); ++it) {
    EXPECT_EQ(it->substr(0, 2), it < firstToDrive0 ? "t1" : "t0");
  }
}

// A drive the carried "TB20" updates without a question; after the commit it
// reports the new revision.
sim::DriveConfig UpdatableDrive() {
  // TB10 against the carried TB20 raises no question, as the TB10 case of RevisionQuestions
  // checks.
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  return drive;
}

// The default length 0x1A0000 is 52 blocks of 0x8000, which is where the 52 writes in later tests
// come from.
FirmwareBuild Family(const std::string& model, std::uint8_t commitMode = 0,
                     std::uint32_t imageLength = 0x1A0000) {
  FirmwareBuild firmwareBuild;
  firmwareBuild.model = model;
  firmwareBuild.commitMode = commitMode;
  firmwareBuild.imageLength = imageLength;
  return firmwareBuild;
}

// Per family this checks which byte ranges reach the flash and how many commits are sent. The C
// build with commitMode 4 also writes 0x1B0000 to 0x1C0000, and it commits twice.
TEST(UpdateRun, EachFamilyLeavesExactlyTheUploadedRangeInFlash) {
  struct Case {
    const char* name;
    FirmwareBuild firmwareBuild;
    std::vector<Region> regions;
    std::uint32_t commits;
  };
  // In the third case the image is 0x1C0000 long, yet only 0x1A0000 is uploaded; the bytes from
  // 0x1A0000 to 0x1C0000 must stay 0xFF.
  const std::vector<Case> cases = {
      {"A", Family("PRA-533"), {{0, 0x1A0000}}, 1},
      {"B raw", Family("PRB-646"), {{0, 0x1A0000}}, 1},
      {"C without second region",
       Family("PRC-751", 0, 0x1C0000),
       {{0, 0x1A0000}},
       1},
      {"C with second region",
       Family("PRC-754", 4, 0x1C0000),
       {{0x1B0000, 0x1C0000}, {0, 0x1A0000}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig(c.firmwareBuild, OneAdapter({UpdatableDrive()}));
    // Answering No makes the restart question the last message box, and the run ends with one
    // quit.
    rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
    rig.StartAndUpdate();
    ExpectFlashHolds(rig.Drive(0), rig.slot, c.regions);
    EXPECT_EQ(rig.Drive(0).Commits(), c.commits);
    EXPECT_EQ(rig.window.Messages().back().text, texts::kRestartQuestion);
    EXPECT_EQ(rig.window.StatusText(), texts::kStatusSuccess);
    // 60 is the top of the 0-60 progress range set at the start of the run.
    EXPECT_EQ(rig.window.Progress().position, 60);
    // The list shows the drive's new revision.
    EXPECT_EQ(rig.window.Items()[0].substr(24), "TB20");
    EXPECT_EQ(rig.window.QuitCount(), 1);
    // No request may be sent after the program quit.
    EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
  }
}

TEST(UpdateRun, OneDriveStepByStep) {
  ProgramRig rig(Family("PRB-644"), OneAdapter({UpdatableDrive()}));
  rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
  rig.StartAndUpdate();
  // The run opens with two INQUIRYs, a stop and a TEST UNIT READY. It ends with the commit, one
  // poll and the final INQUIRY.
  std::vector<std::string> expected = {"t0 inquiry", "t0 inquiry", "t0 stop",
                                       "t0 tur"};
  // 0x1A0000 / 0x8000 = 52 block writes.
  expected.insert(expected.end(), 52, "t0 write");
  expected.insert(expected.end(), {"t0 commit", "t0 tur", "t0 inquiry"});
  EXPECT_EQ(rig.Commands(rig.RunStart()), expected);
  // The window through the run, in order.
  const std::vector<std::string> steps = {
      "update enabled: off",
      "exit enabled: off",
      "system menu: off",
      "timer2: on",
      "list enabled: off",
      "progress enabled: on",
      "select: 0",
      "progress range: 0-60",
      "status: Upload...",
      "progress: 48",
      "progress: 60",
      "status: Update Successful",
      "item 0: LUMETRA DVD-RW PRB644   TB20",
      "select: 0",
      "focus list",
      "timer2: off",
  };
  // Each Find starts at the previous match, so the steps must appear in this order. Other entries
  // may lie between them, and a negative index means the step was not found.
  int at = rig.window.Find("update enabled: off", 0);
  for (const auto& step : steps) {
    SCOPED_TRACE(step);
    at = rig.window.Find(step, at);
    ASSERT_GE(at, 0);
  }
  const auto& box = rig.window.Messages().back();
  EXPECT_EQ(box.caption, std::string(texts::kCaptionRestart));
  // 0x44 is MB_YESNO with MB_ICONINFORMATION.
  EXPECT_EQ(box.style, 0x44u);
  // Even after the run finished, the system menu and Exit are still expected to be off.
  EXPECT_FALSE(rig.window.SystemMenu());
  EXPECT_FALSE(rig.window.ExitEnabled());
}

// With two drives queued, drive 1 is served first and drive 0 after it; both end with the full
// image.
TEST(UpdateRun, DrivesAreTakenFromTheEndOfTheQueue) {
  ProgramRig rig(Family("PRB-644"),
                 OneAdapter({UpdatableDrive(), UpdatableDrive()}));
  rig.StartAndUpdate();
  const auto commands = rig.Commands(rig.RunStart());
  ASSERT_FALSE(commands.empty());
  ExpectDrive1ThenDrive0(commands);
  ExpectFlashHolds(rig.Drive(0), rig.slot, {{0, 0x1A0000}});
  ExpectFlashHolds(rig.Drive(1), rig.slot, {{0, 0x1A0000}});
}

// 0x1A0100 is 52 full blocks plus 0x100 bytes. Only the full blocks are written, at 0, 0x8000 and
// onward up to 51 * 0x8000, so the flash from 0x1A0000 stays 0xFF.
TEST(UpdateRun, PartialLastBlockIsLeftOut) {
  ProgramRig rig(Family("PRA-531", 0, 0x1A0100),
                 OneAdapter({UpdatableDrive()}));
  rig.StartAndUpdate();
  const auto offsets = rig.WriteOffsets(0);
  ASSERT_EQ(offsets.size(), 52u);
  for (std::uint32_t i = 0; i < offsets.size(); ++i) {
    EXPECT_EQ(offsets[i], i * 0x8000u);
  }
  ExpectFlashHolds(rig.Drive(0), rig.slot, {{0, 0x1A0000}});
}

// With commitMode 12 and length 0x1C0000, the second region's two blocks, 0x1B0000 and 0x1B8000,
// come first for each drive, then the 52 blocks from 0.
TEST(UpdateRun, SecondRegionOfEveryQueuedDriveEndsAtImageLength) {
  ProgramRig rig(Family("PRC-752", 12, 0x1C0000),
                 OneAdapter({UpdatableDrive(), UpdatableDrive()}));
  rig.StartAndUpdate();
  for (const std::uint8_t target : {std::uint8_t{0}, std::uint8_t{1}}) {
    SCOPED_TRACE(target);
    const auto offsets = rig.WriteOffsets(target);
    ASSERT_EQ(offsets.size(), 2u + 52u);
    EXPECT_EQ(offsets[0], 0x1B0000u);
    EXPECT_EQ(offsets[1], 0x1B8000u);
    EXPECT_EQ(offsets[2], 0u);
  }
}

// A failed commit counts as success when the drive then reports exactly the
// carried revision.
TEST(UpdateRun, FailedCommitIsJudgedByTheReportedRevision) {
  struct Case {
    const char* revisionAfter;
    bool success;
  };
  // The revision comparison is case-sensitive: "tb20" fails, and so does any other revision such
  // as "TB21".
  for (const Case c :
       {Case{"TB20", true}, Case{"tb20", false}, Case{"TB21", false}}) {
    SCOPED_TRACE(c.revisionAfter);
    sim::DriveConfig drive = UpdatableDrive();
    drive.commit.succeeds = false;
    drive.commit.programs = true;
    drive.commit.revisionAfter = c.revisionAfter;
    ProgramRig rig(Family("PRB-644"), OneAdapter({drive}));
    rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
    rig.StartAndUpdate();
    EXPECT_EQ(rig.window.Logged("message: " + std::string(texts::kError975)),
              !c.success);
    EXPECT_EQ(rig.window.Logged("status: Update Successful"), c.success);
    // The verification INQUIRY comes 3 s after the commit ended.
    const auto commit = rig.Executes(0, 0xF3).back();
    const auto inquiries = rig.Executes(0, 0x12);
    const auto verify =
        std::find_if(inquiries.begin(), inquiries.end(),
                     [&](const auto* r) { return r->seq > commit->seq; });
    ASSERT_NE(verify, inquiries.end());
    // The simulated clock is exact, so the gap must be exactly 3000 ms.
    EXPECT_EQ((*verify)->start - *commit->end, Milliseconds(3000));
  }
}

// Families A and B keep the window responsive while they wait to verify a
// failed commit; family C sleeps without processing messages.
TEST(UpdateRun, WaitBeforeVerificationPumpsOnlyOutsideFamilyC) {
  // Family A is expected to pump twice strictly inside the 3 s after the commit ended, and family
  // C not at all. Pumps at the exact ends are not counted.
  for (const auto& [model, pumps] :
       {std::pair{"PRA-531", 2}, std::pair{"PRC-751", 0}}) {
    SCOPED_TRACE(model);
    sim::DriveConfig drive = UpdatableDrive();
    drive.commit.succeeds = false;
    drive.commit.programs = true;
    ProgramRig rig(Family(model), OneAdapter({drive}));
    std::vector<Milliseconds> pumpTimes;
    rig.window.OnEveryPump([&] { pumpTimes.push_back(rig.clock.Now()); });
    rig.StartAndUpdate();
    ASSERT_TRUE(rig.window.Logged("status: Update Successful"));
    const auto commitEnd = *rig.Executes(0, 0xF3).back()->end;
    const auto during =
        std::count_if(pumpTimes.begin(), pumpTimes.end(), [&](Milliseconds t) {
          return t > commitEnd && t < commitEnd + Milliseconds(3000);
        });
    EXPECT_EQ(during, pumps);
  }
}

// TEST UNIT READY repeats while sense byte 2 is exactly 6, up to the bound.
TEST(UpdateRun, UnitAttentionPoll) {
  // Each case gives the number of unit attentions after the commit, their sense byte 2, and the
  // number of TEST UNIT READYs expected from the commit on. Three attentions with byte 0x06 give 3
  // + 1 = 4 polls. With 0x26 the byte is not exactly 6, so only one poll is sent. With 500
  // attentions the count stops at kMaxUnitAttentionPolls, and the run still ends with INQUIRY and
  // success.
  struct Case {
    std::uint32_t attentions;
    std::uint8_t byte2;
    std::size_t polls;
  };
  const std::vector<Case> cases = {
      {0, 0x06, 1},
      {3, 0x06, 4},
      {3, 0x26, 1},
      {500, 0x06, static_cast<std::size_t>(kMaxUnitAttentionPolls)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attentions);
    sim::DriveConfig drive = UpdatableDrive();
    drive.unitAttentionsAfterCommit = c.attentions;
    drive.unitAttentionByte2 = c.byte2;
    ProgramRig rig(Family("PRB-644"), OneAdapter({drive}));
    rig.StartAndUpdate();
    const auto commands = rig.Commands(rig.RunStart());
    const auto commit =
        std::find(commands.begin(), commands.end(), "t0 commit");
    ASSERT_NE(commit, commands.end());
    // Counting starts at the commit, so the pre-upload TEST UNIT READY is left out.
    EXPECT_EQ(static_cast<std::size_t>(
                  std::count(commit, commands.end(), std::string("t0 tur"))),
              c.polls);
    EXPECT_EQ(commands.back(), "t0 inquiry");
    EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
  }
}

// The INQUIRY after the update: one try, a second's pause, three retries.
TEST(UpdateRun, InquiryRetriesAfterTheUpdate) {
  // INQUIRYs before the final one: two in the scan, brand and capture.
  constexpr std::uint32_t kFinal = 5;
  // Each case gives the number of failing INQUIRYs, whether the list shows TB20 afterwards, and
  // whether the flash-may-error message appears.
  struct Case {
    std::uint32_t failures;
    bool refreshed;
    bool flashMayError;
  };
  const std::vector<Case> cases = {
      {0, true, false},
      {1, false, false},
      {3, false, false},
      {4, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    sim::DriveConfig drive = UpdatableDrive();
    for (std::uint32_t k = 0; k < c.failures; ++k) {
      // The faults hit consecutive INQUIRYs from kFinal on, so k failures fail the first try and
      // the next k - 1 retries.
      drive.faults.push_back(HardwareErrorOn({0x12}, kFinal + k, false));
    }
    ProgramRig rig(Family("PRB-644"), OneAdapter({drive}));
    rig.StartAndUpdate();
    const auto inquiries = rig.Executes(0, 0x12);
    // Retries stop after three. With 4 failures, 5 + 3 = 8 INQUIRYs are sent, all of the last four
    // fail, and only then is kFlashMayError shown.
    ASSERT_EQ(inquiries.size(),
              kFinal + std::min<std::uint32_t>(c.failures, 3));
    // A failed first try is followed by a 1000 ms pause before the first retry.
    if (c.failures > 0) {
      EXPECT_EQ(inquiries[kFinal]->start - *inquiries[kFinal - 1]->end,
                Milliseconds(1000));
    }
    // The list shows TB20 only when the first try succeeded. A later success avoids the error but
    // leaves TB10.
    EXPECT_EQ(rig.window.Items()[0].substr(24), c.refreshed ? "TB20" : "TB10");
    EXPECT_EQ(
        rig.window.Logged("message: " + std::string(texts::kFlashMayError)),
        c.flashMayError);
    EXPECT_EQ(
        rig.window.Logged("message: " + std::string(texts::kRestartQuestion)),
        !c.flashMayError);
  }
}

// A drive reporting revision "BOOT" gets an INQUIRY and then writes straight away, with no stop,
// TEST UNIT READY or eject. Yet 'B' is still stored at index 0 of the scan's revision letters.
TEST(UpdateRun, BootModeSkipsTheChecksButCapturesTheRevision) {
  sim::DriveConfig boot = UpdatableDrive();
  boot.vendor = "ACME";  // would fail the brand check
  boot.revision = "BOOT";
  boot.medium = true;  // would raise the eject question
  ProgramRig rig(Family("PRB-644"), OneAdapter({boot}));
  rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
  rig.StartAndUpdate();
  const auto commands = rig.Commands(rig.RunStart());
  ASSERT_GE(commands.size(), 2u);
  EXPECT_EQ(commands[0], "t0 inquiry");
  EXPECT_EQ(commands[1], "t0 write");
  EXPECT_EQ(rig.State().scan.DriveRevLetters[0], 'B');
  ExpectFlashHolds(rig.Drive(0), rig.slot, {{0, 0x1A0000}});
}

// The brand check ignores case and accepts LUMETRA and VEXA. ACME fails with kBrandMismatch unless
// skipBrandCheck is set, and then one INQUIRY comes before the stop instead of two. If no stop is
// sent, find returns end and all INQUIRYs are counted.
TEST(UpdateRun, BrandCheckInitialsAndItsSkipping) {
  struct Case {
    const char* vendor;
    std::uint8_t skip;
    bool passes;
    std::size_t inquiriesBeforeStop;
  };
  const std::vector<Case> cases = {
      {"LUMETRA", 0, true, 2}, {"lumetra", 0, true, 2}, {"VEXA", 0, true, 2},
      {"vexa", 0, true, 2},    {"ACME", 0, false, 1},   {"ACME", 1, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.vendor) + " skip " + std::to_string(c.skip));
    sim::DriveConfig drive = UpdatableDrive();
    drive.vendor = c.vendor;
    FirmwareBuild firmwareBuild = Family("PRB-644");
    firmwareBuild.skipBrandCheck = c.skip;
    ProgramRig rig(firmwareBuild, OneAdapter({drive}));
    rig.StartAndUpdate();
    EXPECT_EQ(
        rig.window.Logged("message: " + std::string(texts::kBrandMismatch)),
        !c.passes);
    const auto commands = rig.Commands(rig.RunStart());
    const auto stop = std::find(commands.begin(), commands.end(), "t0 stop");
    EXPECT_EQ(static_cast<std::size_t>(std::count(commands.begin(), stop,
                                                  std::string("t0 inquiry"))),
              c.inquiriesBeforeStop);
  }
}

// The downgrade and reinstall questions, only when the second letters agree.
TEST(UpdateRun, RevisionQuestions) {
  // A question is raised only when the second letters agree. TB20 asks about reinstalling, TB25
  // and TB2: ask about downgrading, and TC25 asks nothing.
  struct Case {
    const char* drive;
    const char* question;  // nullptr: none
  };
  const std::vector<Case> cases = {
      {"TB10", nullptr},
      {"TB20", texts::kSameQuestion.data()},
      {"TB25", texts::kOlderQuestion.data()},
      {"TC25", nullptr},
      {"TB2:", texts::kOlderQuestion.data()},  // 10 * 2 + 10 = 30 > 20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive);
    sim::DriveConfig drive = LumetraDrive(c.drive);
    ProgramRig rig(Family("PRB-644"), OneAdapter({drive}));
    rig.StartAndUpdate();
    const auto& messages = rig.window.Messages();
    // The second message box is the one that would hold the revision question.
    ASSERT_GE(messages.size(), 2u);
    if (c.question == nullptr) {
      EXPECT_NE(messages[1].text, texts::kSameQuestion);
      EXPECT_NE(messages[1].text, texts::kOlderQuestion);
    } else {
      EXPECT_EQ(messages[1].text, c.question);
      EXPECT_EQ(messages[1].caption, std::string(texts::kCaptionRavelin));
      EXPECT_EQ(messages[1].style, 0x44u);
    }
    // Yes (the default answer) goes on to the upload.
    EXPECT_TRUE(rig.window.Logged("status: Upload..."));
  }
}

// Only IDYES lets the medium be ejected: any other result of the eject
// question (a box that failed returns 0, -1 or IDOK) ends the run before
// the drive is touched.
TEST(UpdateRun, MediumIsEjectedOnlyOnYes) {
  // kIdOk, 0 and -1 stand for the other results a message box can return.
  for (const int answer : {kIdYes, kIdNo, kIdOk, 0, -1}) {
    SCOPED_TRACE(answer);
    sim::DriveConfig drive = UpdatableDrive();
    drive.medium = true;
    ProgramRig rig(Family("PRB-644"), OneAdapter({drive}));
    rig.window.Answer(std::string(texts::kEjectQuestion), answer);
    rig.StartAndUpdate();
    EXPECT_TRUE(
        rig.window.Logged("message: " + std::string(texts::kEjectQuestion)));
    const auto commands = rig.Commands(rig.RunStart());
    if (answer == kIdYes) {
      // After the run's two INQUIRYs, Yes leads to stop, TEST UNIT READY and eject, and the update
      // then succeeds.
      ASSERT_GE(commands.size(), 5u);
      EXPECT_EQ(
          std::vector<std::string>(commands.begin() + 2, commands.begin() + 5),
          (std::vector<std::string>{"t0 stop", "t0 tur", "t0 eject"}));
      EXPECT_FALSE(rig.Drive(0).MediumPresent());
      EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
    } else {
      // Any other answer leaves the medium in place, writes nothing and quits once.
      EXPECT_TRUE(rig.Drive(0).MediumPresent());
      EXPECT_TRUE(rig.WriteOffsets(0).empty());
      EXPECT_EQ(rig.window.QuitCount(), 1);
      EXPECT_FALSE(rig.window.Logged("status: Update Successful"));
    }
  }
}

// A change of the drive list during a run cannot redirect its commands, and
// the list is disabled for the run.
TEST(UpdateRun, ListChangeDuringTheRunDoesNotRedirectCommands) {
  // Every pump selects the other drive and fires the change handler. Commands must still go to
  // drive 1 and then drive 0, and both must receive the full image.
  ProgramRig rig(Family("PRB-644"),
                 OneAdapter({UpdatableDrive(), UpdatableDrive()}));
  rig.Start();
  // At every pump of the run the user picks the other drive.
  rig.window.OnEveryPump([&] {
    const int other = rig.State().drives.CurrentDrive == 0 ? 1 : 0;
    rig.window.UserSelects(other);
    rig.program.cbDrvChange();
  });
  rig.ClickUpdate();
  EXPECT_FALSE(rig.window.ListEnabled());
  const auto commands = rig.Commands(rig.RunStart());
  ExpectDrive1ThenDrive0(commands);
  ExpectFlashHolds(rig.Drive(0), rig.slot, {{0, 0x1A0000}});
  ExpectFlashHolds(rig.Drive(1), rig.slot, {{0, 0x1A0000}});
}

// Five clicks on the revision field during a run neither enable Update nor
// let a second run start.
TEST(UpdateRun, NoSecondRunWhileOneIsUnderWay) {
  // On the third pump after the run starts, the revision field is clicked five times and then the
  // flash button once. requestsBefore above RunStart shows the run was already sending, and equal
  // counts show the button sent nothing. Update must never be re-enabled after the run started,
  // and only one commit may reach the drive.
  ProgramRig rig(Family("PRB-644"), OneAdapter({UpdatableDrive()}));
  rig.Start();
  std::size_t requestsBefore = 0;
  std::size_t requestsAfter = 0;
  rig.window.OnPump(rig.window.PumpCount() + 3, [&] {
    for (int i = 0; i < 5; ++i) rig.program.eUpdateClick();
    requestsBefore = rig.Requests();
    rig.program.bbFlashClick();
    requestsAfter = rig.Requests();
  });
  rig.ClickUpdate();
  EXPECT_GT(requestsBefore, rig.RunStart());
  EXPECT_EQ(requestsAfter, requestsBefore);
  const int runStart = rig.window.Find("update enabled: off");
  EXPECT_LT(rig.window.Find("update enabled: on", runStart), 0);
  EXPECT_EQ(rig.Drive(0).Commits(), 1u);
  EXPECT_EQ(rig.window.QuitCount(), 1);
}

// The program ended from outside while the run waits: nothing more is sent
// and nothing more is shown.
TEST(UpdateRun, NothingIsSentAfterTheProgramEndedDuringAWait) {
  // Exit is clicked at the second pump of the run. Some requests went out first, none after the
  // quit, no message box appeared and nothing was committed. One library is expected to be freed.
  ProgramRig rig(Family("PRB-644"), OneAdapter({UpdatableDrive()}));
  rig.Start();
  rig.window.OnPump(rig.window.PumpCount() + 2,
                    [&] { rig.program.btnExitClick(); });
  const auto messagesBefore = rig.window.Messages().size();
  rig.ClickUpdate();
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
  EXPECT_GT(rig.Requests(), rig.RunStart());
  EXPECT_EQ(rig.window.Messages().size(), messagesBefore);
  EXPECT_EQ(rig.Drive(0).Commits(), 0u);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
}

}  // namespace
}  // namespace burnlet::testing
