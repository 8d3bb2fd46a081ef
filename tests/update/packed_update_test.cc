// Packed builds: the start-up scan picks the drive's entry and its revision
// number; the update selects it again, decodes it, tests the decoded image
// and uploads from it. A decode that fails, or an entry that decodes to less
// than is checked and uploaded, counts as a failed checksum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "program_rig.h"
#include "sim/core/virtual_drive.h"
#include "update/model_families.h"
#include "update/run_context.h"

namespace burnlet::testing {
namespace {

sim::DriveConfig DriveWithId(const HardwareId& id,
                             const std::string& revision = "TB10") {
  sim::DriveConfig drive = LumetraDrive(revision);
  drive.SetHardwareId(id[0], id[1], id[2]);
  drive.commit.revisionAfter = "TB20";
  return drive;
}

// A stream whose first block's length tree holds one code of two bits, an
// incomplete code: the decoder's table construction fails on it.
std::vector<std::uint8_t> BrokenStream() {
  return {0x00, 0x01, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00};
}

// Two variants with their own images and revision digits.
std::vector<PackedVariant> TwoVariants() {
  return {{kIdOne, {'3', '3'}, MainImage(1), {}, 0},
          {kIdTwo, {'4', '5'}, MainImage(2), {}, 0}};
}

void ExpectFlashHoldsMain(const sim::VirtualDrive& drive,
                          const std::vector<std::uint8_t>& image) {
  const auto& flash = drive.Flash();
  EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
  EXPECT_TRUE(std::all_of(flash.begin() + static_cast<long>(image.size()),
                          flash.end(),
                          [](std::uint8_t b) { return b == 0xFF; }));
}

TEST(PackedScan, DriveMatchingTheSecondEntryTakesItsRevisionNumber) {
  const auto slot = MakePackedSlot(TwoVariants());
  ProgramRig rig({}, OneAdapter({DriveWithId(kIdTwo)}), slot);
  rig.Start();
  EXPECT_EQ(rig.State().scan.PackedMode, kPackedModePacked);
  EXPECT_EQ(rig.State().scan.UpdateQueue.count, 1);
  EXPECT_EQ(rig.State().scan.ImageRevNumber, 45);
  const std::uint32_t firstPacked = (std::uint32_t{slot[26]} << 24) |
                                    (std::uint32_t{slot[27]} << 16) |
                                    (std::uint32_t{slot[28]} << 8) | slot[29];
  EXPECT_EQ(rig.State().packedSelection.readOffset, 96 + firstPacked);
  EXPECT_EQ(rig.State().scan.HardwareId, kIdTwo);
}

TEST(PackedScan, NoMatchingEntryEndsTheProgram) {
  ProgramRig rig({}, OneAdapter({DriveWithId(kIdNone)}),
                 MakePackedSlot(TwoVariants()));
  rig.Start();
  const auto& box = rig.window.Messages().back();
  EXPECT_EQ(box.text, texts::kDeviceNotMatch);
  EXPECT_EQ(box.caption, std::nullopt);
  EXPECT_EQ(box.style, 0u);
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_EQ(rig.State().scan.UpdateQueue.count, 0);
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
}

// Each drive gets the image of its own entry, whichever entry that is.
TEST(PackedUpdate, EachDriveGetsItsOwnEntrysImage) {
  const auto variants = TwoVariants();
  ProgramRig rig({}, OneAdapter({DriveWithId(kIdTwo), DriveWithId(kIdOne)}),
                 MakePackedSlot(variants));
  rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
  rig.StartAndUpdate();
  EXPECT_TRUE(rig.window.Logged("status: Update Successful"));
  ExpectFlashHoldsMain(rig.Drive(0), variants[1].image);
  ExpectFlashHoldsMain(rig.Drive(1), variants[0].image);
  // One vendor read per drive in the run, before its upload.
  const auto commands = rig.Commands(rig.RunStart());
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "t0 read"), 1);
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "t1 read"), 1);
  EXPECT_EQ(rig.decoderOut.str(), "");
}

// Queued in boot mode without a match, the drive finds no entry in the run.
TEST(PackedUpdate, NoEntryForTheDriveInTheRun) {
  ProgramRig rig({}, OneAdapter({DriveWithId(kIdNone, "BOOT")}),
                 MakePackedSlot(TwoVariants()));
  rig.StartAndUpdate();
  const auto& box = rig.window.Messages().back();
  EXPECT_EQ(box.text, texts::kDeviceNotMatch);
  EXPECT_EQ(box.caption, std::nullopt);
  EXPECT_EQ(box.style, 0u);
  EXPECT_FALSE(rig.window.SystemMenu());
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_TRUE(rig.WriteOffsets(0).empty());
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
}

// A slot the start-up check would refuse is refused by the run as well,
// before anything is sent.
TEST(PackedUpdate, RunRefusesASlotWithAnUnsoundEntry) {
  auto badChecksum = MainImage(3);
  badChecksum[0x1234] ^= 0x01;
  ProgramRig rig({}, OneAdapter({DriveWithId(kIdOne)}),
                 MakePackedSlot({{kIdOne, {'3', '3'}, badChecksum, {}, 0}}));
  rig.RunScanOnly();
  ASSERT_EQ(rig.State().scan.UpdateQueue.count, 1);
  rig.ClickUpdate();
  EXPECT_EQ(rig.Requests(), rig.RunStart());
  EXPECT_EQ(
      rig.window.Messages().back().text.rfind(texts::kDescriptorRefused, 0),
      0u);
  EXPECT_EQ(rig.window.QuitCount(), 1);
}

// The per-drive decode and test on their own: an image that fails the
// checksum, an entry that decodes to less than is uploaded, and a decode that
// fails while the buffer still holds an earlier drive's good image. Each
// ends the run with "Checksum error!" before any block is sent.
TEST(PackedUpdate, DecodeForDriveRefusesUnsoundImages) {
  auto badChecksum = MainImage(3);
  badChecksum[0x1234] ^= 0x01;
  // Covers the checked range, not the 0x1A0000 bytes uploaded.
  auto shortImage = MakeRawSlot(4);
  shortImage.resize(kChecksumRange);
  struct Case {
    const char* name;
    std::vector<PackedVariant> variants;
    std::vector<sim::DriveConfig> drives;
    // Drives decoded in this order; only the last must fail.
    std::vector<std::uint8_t> order;
    bool decoderFault;
  };
  const std::vector<Case> cases = {
      {"checksum fails",
       {{kIdOne, {'3', '3'}, badChecksum, {}, 0}},
       {DriveWithId(kIdOne)},
       {0},
       false},
      {"entry shorter than the upload",
       {{kIdOne, {'3', '3'}, shortImage, {}, 0}},
       {DriveWithId(kIdOne)},
       {0},
       false},
      {"decoder fault after a good decode",
       {{kIdOne, {'3', '3'}, MainImage(1), {}, 0},
        {kIdTwo,
         {'4', '5'},
         {},
         BrokenStream(),
         static_cast<std::uint32_t>(kMainImageSize)}},
       {DriveWithId(kIdTwo), DriveWithId(kIdOne)},
       {1, 0},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig({}, OneAdapter(c.drives), MakePackedSlot(c.variants));
    rig.RunScanOnly();
    ASSERT_EQ(rig.window.QuitCount(), 0);
    rig.State().descriptor.ConvertImageNumbers();
    RunContext run(rig.State());
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      run.drive = c.order[i];
      const bool last = i + 1 == c.order.size();
      EXPECT_EQ(DecodeForDrive(run), !last);
    }
    const auto& box = rig.window.Messages().back();
    EXPECT_EQ(box.text, texts::kChecksumError);
    EXPECT_EQ(box.caption, std::nullopt);
    EXPECT_EQ(box.style, 0u);
    EXPECT_EQ(rig.window.QuitCount(), 1);
    EXPECT_EQ(rig.decoderOut.str().find("Bad table") != std::string::npos,
              c.decoderFault);
    if (c.decoderFault) {
      // What the failed decode left would have passed the checksum.
      EXPECT_TRUE(ImageChecksumRule(rig.State().DecodedImage));
    }
  }
}

}  // namespace
}  // namespace burnlet::testing
