// Every way an update run fails: the message with its caption and buttons,
// whether the system menu is put back, whether the window is closed, and
// that the program ends with nothing sent after it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/refusal_texts.h"
#include "common/texts.h"
#include "image/firmware.h"
#include "image/firmware_check.h"
#include "program_rig.h"
#include "sim/core/sense.h"
#include "sim/core/virtual_drive.h"

namespace burnlet::testing {
namespace {

struct Failure {
  const char* name;
  // Changes the firmware, the drives and the answers from the defaults: one
  // family B drive "TB10" that takes "TB20".
  std::function<void(FirmwareBuild&, std::vector<sim::DriveConfig>&)> setup;
  std::string answerNoTo;  // empty: every question answered Yes
  std::function<void(std::vector<std::uint8_t>&)> changeSlot;
  // Changes the drives between the scan and the click on Update.
  std::function<void(ProgramRig&)> afterScan;
  std::string_view text;
  std::optional<std::string_view> caption;
  std::uint32_t style;
  bool putBack;
  bool closed;
};

void RunFailure(const Failure& f) {
  FirmwareBuild firmwareBuild;
  std::vector<sim::DriveConfig> drives = {LumetraDrive("TB10")};
  if (f.setup) f.setup(firmwareBuild, drives);
  auto slot = MakeRawSlot();
  if (f.changeSlot) f.changeSlot(slot);
  ProgramRig rig(firmwareBuild, OneAdapter(drives), slot);
  if (!f.answerNoTo.empty()) rig.window.Answer(f.answerNoTo, kIdNo);
  rig.Start();
  ASSERT_EQ(rig.window.QuitCount(), 0) << "the scan ended the program";
  ASSERT_TRUE(rig.window.UpdateEnabled());
  if (f.afterScan) f.afterScan(rig);
  const auto boxesBefore = rig.window.Messages().size();
  rig.ClickUpdate();

  const auto& boxes = rig.window.Messages();
  ASSERT_GT(boxes.size(), boxesBefore);
  const auto& box = boxes.back();
  EXPECT_EQ(box.text, f.text);
  EXPECT_EQ(box.caption,
            f.caption ? std::optional<std::string>(*f.caption) : std::nullopt);
  EXPECT_EQ(box.style, f.style);
  EXPECT_EQ(rig.window.SystemMenu(), f.putBack);
  EXPECT_EQ(rig.window.Closed(), f.closed);
  // Closing runs the close handler, which ends the program a second time.
  EXPECT_EQ(rig.window.QuitCount(), f.closed ? 2 : 1);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
  EXPECT_FALSE(
      rig.window.Logged("message: " + std::string(texts::kRestartQuestion)));
  EXPECT_FALSE(rig.window.UpdateEnabled());
  EXPECT_FALSE(rig.window.ExitEnabled());
}

void SetModel(FirmwareBuild& firmwareBuild, const char* model,
              std::uint8_t mode = 0, std::uint32_t length = 0x1A0000) {
  firmwareBuild.model = model;
  firmwareBuild.commitMode = mode;
  firmwareBuild.imageLength = length;
}

TEST(UpdateFailures, EveryMessageOfTheFailureTable) {
  using Drives = std::vector<sim::DriveConfig>;
  const auto none = std::nullopt;
  const std::string_view ravelin = texts::kCaptionRavelin;
  const std::vector<Failure> failures = {
      {"empty queue", [](FirmwareBuild&, Drives& d) { d[0].revision = "TB45"; },
       "", nullptr, nullptr, texts::kDeviceNotMatch, none, 0x00, false, false},
      {"brand", [](FirmwareBuild&, Drives& d) { d[0].vendor = "ACME"; }, "",
       nullptr, nullptr, texts::kBrandMismatch, ravelin, 0x40, true, false},
      // The brand INQUIRY fails; the revision capture's names the maker.
      {"brand, on the capture",
       [](FirmwareBuild&, Drives& d) {
         d[0].vendor = "ACME";
         d[0].faults.push_back(HardwareErrorOn({0x12}, 3));
       },
       "", nullptr, nullptr, texts::kBrandMismatch, ravelin, 0x40, true, false},
      // The drive reports another series by the time Update is pressed.
      {"series", nullptr, "", nullptr,
       [](ProgramRig& rig) { rig.Drive(0).SetRevision("XA10"); },
       texts::kSeriesMismatch, ravelin, 0x40, true, false},
      // The capture INQUIRY fails: no revision to judge, nothing written.
      {"revision unreadable",
       [](FirmwareBuild&, Drives& d) {
         d[0].faults.push_back(HardwareErrorOn({0x12}, 4));
       },
       "", nullptr, nullptr, texts::kRevisionUnreadable, ravelin, 0x40, true,
       false},
      {"older, No", [](FirmwareBuild&, Drives& d) { d[0].revision = "TB25"; },
       std::string(texts::kOlderQuestion), nullptr, nullptr,
       texts::kOlderQuestion, ravelin, 0x44, true, false},
      {"same, No", [](FirmwareBuild&, Drives& d) { d[0].revision = "TB20"; },
       std::string(texts::kSameQuestion), nullptr, nullptr,
       texts::kSameQuestion, ravelin, 0x44, true, false},
      {"medium, No", [](FirmwareBuild&, Drives& d) { d[0].medium = true; },
       std::string(texts::kEjectQuestion), nullptr, nullptr,
       texts::kEjectQuestion, ravelin, 0x44, false, false},
      {"write",
       [](FirmwareBuild&, Drives& d) {
         d[0].faults.push_back(HardwareErrorOn({0xF3, 0x0F, 0x82}, 7));
       },
       "", nullptr, nullptr, texts::kError911, none, 0x00, true, false},
      {"family A commit",
       [](FirmwareBuild& s, Drives& d) {
         SetModel(s, "PRA-536");
         d[0].commit.succeeds = false;
       },
       "", nullptr, nullptr, texts::kError972, none, 0x00, true, true},
      {"family B commit",
       [](FirmwareBuild&, Drives& d) { d[0].commit.succeeds = false; }, "",
       nullptr, nullptr, texts::kError975, none, 0x00, true, true},
      {"family C second region commit",
       [](FirmwareBuild& s, Drives& d) {
         SetModel(s, "PRC-753", 9, 0x1C0000);
         d[0].commit.succeeds = false;
       },
       "", nullptr, nullptr, texts::kError977, none, 0x00, true, true},
      {"family C main commit",
       [](FirmwareBuild& s, Drives& d) {
         SetModel(s, "PRC-753", 0);
         d[0].commit.succeeds = false;
       },
       "", nullptr, nullptr, texts::kError977, none, 0x00, true, true},
      {"no answer after the update",
       [](FirmwareBuild&, Drives& d) {
         d[0].faults.push_back(HardwareErrorOn({0x12}, 5, true));
       },
       "", nullptr, nullptr, texts::kFlashMayError, none, 0x00, true, false},
  };
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name);
    RunFailure(f);
  }
}

// A commit error shows its message, closes the window (whose close handler
// ends the program), puts the system menu back and ends the program again.
TEST(UpdateFailures, CommitErrorOrder) {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.succeeds = false;
  ProgramRig rig({}, OneAdapter({drive}));
  rig.StartAndUpdate();
  const int message =
      rig.window.Find("message: " + std::string(texts::kError975));
  ASSERT_GE(message, 0);
  const std::vector<std::string> expected = {"close", "quit", "system menu: on",
                                             "quit"};
  const auto& log = rig.window.Log();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(message) + 2 + 4);
  EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()), expected);
}

// Family C's second region commit fails at once: no wait, no verification.
TEST(UpdateFailures, SecondRegionCommitIsNotVerified) {
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.succeeds = false;
  drive.commit.programs = true;
  drive.commit.revisionAfter = "TB20";
  FirmwareBuild firmwareBuild;
  SetModel(firmwareBuild, "PRC-752", 1, 0x1C0000);
  ProgramRig rig(firmwareBuild, OneAdapter({drive}));
  rig.StartAndUpdate();
  EXPECT_EQ(rig.Commands(rig.RunStart()).back(), "t0 commit");
  EXPECT_TRUE(rig.window.Logged("message: " + std::string(texts::kError977)));
}

// A build the start-up check would refuse never gets a run either: the run
// refuses before anything is sent, so nothing is left half-flashed. The scan
// runs here without that check.
TEST(UpdateFailures, InconsistentDescriptorIsRefusedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    FirmwareBuild firmwareBuild;
    std::string reason;
    std::function<void(std::vector<std::uint8_t>&)> changeSlot = nullptr;
  };
  auto firmwareBuild = [](const char* model, std::uint8_t mode,
                          std::uint16_t start, std::uint32_t length,
                          std::uint16_t block, std::uint16_t timeout = 60) {
    FirmwareBuild s;
    s.model = model;
    s.commitMode = mode;
    s.imageStart = start;
    s.imageLength = length;
    s.blockSize = block;
    s.timeoutSeconds = timeout;
    return s;
  };
  const std::vector<Case> cases = {
      {"model in no family", firmwareBuild("PRX-999", 0, 0, 0x1A0000, 0x8000),
       FillIn(texts::kRefuseModel, {"PRX-999"})},
      {"block size 0", firmwareBuild("PRB-644", 0, 0, 0x1A0000, 0),
       FillIn(texts::kRefuseBlockSize, {"0x0"})},
      {"range past the slot",
       firmwareBuild("PRA-531", 0, 0x8000, 0x1FC000, 0x4000),
       FillIn(texts::kRefuseRegionPastSlot,
              {"0x8000", "0x1FC000", "0x4000", "0x204000"})},
      {"family C second region empty",
       firmwareBuild("PRC-751", 4, 0, 0x1B0000, 0x8000),
       FillIn(texts::kRefuseSecondRegionShort, {"0x1B0000", "4"})},
      {"family C second region past the slot",
       firmwareBuild("PRC-751", 12, 0, 0x210000, 0x8000),
       FillIn(texts::kRefuseSecondRegionPastSlot, {"0x210000"})},
      {"no time for the commit",
       firmwareBuild("PRB-644", 0, 0, 0x1A0000, 0x8000, 0),
       std::string(texts::kRefuseTimeout)},
      {"whole blocks stop short of the image",
       firmwareBuild("PRB-644", 0, 0, 0x1A0000, 0x7000),
       FillIn(texts::kRefusePartialBlock,
              {"0x7000", "0x0", "0x1A0000", "0x19D000", "0x1A0000"})},
      // The run would upload two of the second region's blocks, commit,
      // flash the main region and report success, never writing the last
      // 0x4000 bytes of the second region.
      {"family C second region with a partial last block",
       firmwareBuild("PRC-751", 4, 0, 0x1C4000, 0x8000),
       FillIn(texts::kRefusePartialBlock,
              {"0x8000", "0x1B0000", "0x1C4000", "0x1C0000", "0x1C4000"})},
      // The run would upload and commit the second region, then stop at
      // the main region's reference check.
      {"family C reference byte of the main region",
       firmwareBuild("PRC-751", 5, 0, 0x1C0000, 0x8000),
       FillIn(texts::kRefuseReferenceByte, {"0x19FFEE", "0x1", "979"}),
       [](std::vector<std::uint8_t>& slot) {
         slot[0x19FFEE] = 1;
         SealChecksum(slot);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto slot = MakeRawSlot();
    if (c.changeSlot) c.changeSlot(slot);
    ProgramRig rig(c.firmwareBuild, OneAdapter({LumetraDrive("TB10")}), slot);
    rig.RunScanOnly();
    ASSERT_EQ(rig.State().scan.UpdateQueue.count, 1);
    rig.ClickUpdate();
    EXPECT_EQ(rig.Requests(), rig.RunStart());
    const auto& box = rig.window.Messages().back();
    EXPECT_EQ(box.text, std::string(texts::kDescriptorRefused) + c.reason);
    EXPECT_EQ(box.caption, std::string(texts::kCaptionRavelin));
    EXPECT_EQ(box.style, 0x40u);
    EXPECT_TRUE(rig.window.SystemMenu());
    EXPECT_EQ(rig.window.QuitCount(), 1);
    EXPECT_FALSE(rig.window.Logged("status: Update Successful"));
  }
}

// The program's start-up check holds family C's second region to whole
// blocks too, although it lies past the image the checksum protects: such a
// program file is refused before any drive is looked for.
TEST(UpdateFailures, PartialSecondRegionIsRefusedAtStartUp) {
  struct Case {
    std::uint32_t imageLength;
    std::uint16_t blockSize;
    std::string reason;
  };
  const Case cases[] = {
      {0x1C4000, 0x8000,
       FillIn(texts::kRefusePartialBlock,
              {"0x8000", "0x1B0000", "0x1C4000", "0x1C0000", "0x1C4000"})},
      {0x1C0000, 0x6800,
       FillIn(texts::kRefusePartialBlock,
              {"0x6800", "0x1B0000", "0x1C0000", "0x1BD000", "0x1C0000"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    FirmwareBuild build;
    build.model = "PRC-752";
    build.commitMode = 4;
    build.imageLength = c.imageLength;
    build.blockSize = c.blockSize;
    ProgramRig rig(build, OneAdapter({LumetraDrive("TB10")}));
    rig.Start();
    ASSERT_FALSE(rig.window.Messages().empty());
    EXPECT_EQ(rig.window.Messages().back().text,
              std::string(texts::kFirmwareIntegrityFailed) + c.reason);
    EXPECT_EQ(rig.Requests(), 0u);
    EXPECT_EQ(rig.window.QuitCount(), 1);
  }
}

}  // namespace
}  // namespace burnlet::testing
