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

namespace burnlet::testing {
namespace {

constexpr HardwareId kIdOne = {0x11, 0x22, 0x33};
constexpr HardwareId kIdTwo = {0x44, 0x55, 0x66};
constexpr HardwareId kIdNone = {0x77, 0x88, 0x99};

// A raw image of the main size that passes the checksum rule.
std::vector<std::uint8_t> Image(std::uint32_t seed) {
  auto image = MakeRawSlot(seed);
  image.resize(kMainImageSize);
  return image;
}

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
  return {{kIdOne, {'3', '3'}, Image(1), {}, 0},
          {kIdTwo, {'4', '5'}, Image(2), {}, 0}};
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

struct PackedFailure {
  const char* name;
  std::vector<PackedVariant> variants;
  std::vector<sim::DriveConfig> drives;
  std::string_view text;
  // Drives that must have received blocks (the others none).
  std::vector<std::uint8_t> written;
  bool decoderFault = false;
};

TEST(PackedUpdate, RefusedImagesAreNeverUploaded) {
  auto badChecksum = Image(3);
  badChecksum[0x1234] ^= 0x01;
  sim::DriveConfig bootDrive = DriveWithId(kIdNone, "BOOT");
  const std::vector<PackedFailure> cases = {
      // Queued in boot mode without a match; the run's own selection fails.
      {"no entry matches",
       TwoVariants(),
       {bootDrive},
       texts::kDeviceNotMatch,
       {}},
      {"checksum fails",
       {{kIdOne, {'3', '3'}, badChecksum, {}, 0}},
       {DriveWithId(kIdOne)},
       texts::kChecksumError,
       {}},
      // Zeros pass the checksum, but the entry is shorter than the checked
      // and uploaded range: the rest would be whatever the buffer held.
      {"entry shorter than the range",
       {{kIdOne, {'3', '3'}, std::vector<std::uint8_t>(0x100000, 0), {}, 0}},
       {DriveWithId(kIdOne)},
       texts::kChecksumError,
       {}},
      // Drive 1 goes first and leaves its good image in the decode buffer;
      // drive 0's entry does not decode and must not pass on that image.
      {"decoder fault after a good decode",
       {{kIdOne, {'3', '3'}, Image(1), {}, 0},
        {kIdTwo,
         {'4', '5'},
         {},
         BrokenStream(),
         static_cast<std::uint32_t>(kMainImageSize)}},
       {DriveWithId(kIdTwo), DriveWithId(kIdOne)},
       texts::kChecksumError,
       {1},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig({}, OneAdapter(c.drives), MakePackedSlot(c.variants));
    rig.Start();
    ASSERT_EQ(rig.State().scan.UpdateQueue.count, c.drives.size());
    rig.ClickUpdate();
    const auto& box = rig.window.Messages().back();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.caption, std::nullopt);
    EXPECT_EQ(box.style, 0u);
    EXPECT_FALSE(rig.window.SystemMenu());
    EXPECT_EQ(rig.window.QuitCount(), 1);
    EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
    EXPECT_EQ(rig.decoderOut.str().find("Bad table") != std::string::npos,
              c.decoderFault);
    for (std::uint8_t t = 0; t < c.drives.size(); ++t) {
      const bool written =
          std::find(c.written.begin(), c.written.end(), t) != c.written.end();
      EXPECT_EQ(rig.WriteOffsets(t).empty(), !written) << "drive " << int{t};
    }
  }
}

}  // namespace
}  // namespace burnlet::testing
