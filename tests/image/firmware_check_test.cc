// The checks that refuse a descriptor and slot that could not be flashed
// safely, and accept the ones that can.
#include "image/firmware_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "demo_image.h"
#include "descriptor_values.h"
#include "packer.h"
#include "test_images.h"

namespace burnlet {
namespace {

using testing::RawSlot;
using testing::SlotStartingWith;
using testing::SlotView;

// Encodes the values into descriptor bytes and runs CheckFirmware over them and the slot. The
// result is the refusal message, or nullopt when the pair is accepted.
std::optional<std::string> Check(const DescriptorValues& values,
                                 const std::vector<std::uint8_t>& slot) {
  const auto descriptor = EncodeDescriptor(values);
  return CheckFirmware(descriptor, SlotView(slot));
}

// Starts from the default values and changes only the model, to the family C model PRC-752, and
// the two numbers that decide whether a second region is uploaded. Every other field keeps its
// default.
DescriptorValues FamilyC(std::uint64_t commitMode, std::uint64_t imageLength) {
  DescriptorValues v;
  v.modelName = "PRC-752";
  v.commitMode = commitMode;
  v.imageLength = imageLength;
  return v;
}

// A full raw slot whose family C reference bytes hold the reference byte.
std::vector<std::uint8_t> FamilyCSlot(std::uint8_t mainReference = 0,
                                      std::uint8_t secondReference = 0) {
  // The slot is sealed after both reference bytes are written, so the checksum holds whatever they
  // are set to. A case with a wrong reference byte then reaches the reference refusal and not the
  // checksum refusal.
  auto slot = RawSlot(kImageSlotSize);
  slot[kMainRegionReferenceOffset] = mainReference;
  slot[kSecondRegionReferenceOffset] = secondReference;
  SealChecksum(slot);
  return slot;
}

// One refusal case: the values and slot handed to Check, and the pieces the refusal message must
// contain.
struct Refusal {
  std::string name;
  DescriptorValues values;
  std::vector<std::uint8_t> slot;
  // The field, its value and the limit, as the message must name them.
  std::vector<std::string> mentions;
};

TEST(CheckFirmware, RefusesWhatCouldNotBeFlashedSafely) {
  const auto raw = RawSlot();
  // Flipping one bit inside the checksummed range leaves the raw checksum failing, with every
  // other field at its default.
  auto badChecksum = raw;
  badChecksum[0x1234] ^= 0x40;
  const auto packed = SlotStartingWith("KOT PRB643 VX ");

  // Builds default values with one change applied, so each case names only the field it is about.
  auto with = [](std::function<void(DescriptorValues&)> change) {
    DescriptorValues v;
    change(v);
    return v;
  };
  const std::vector<Refusal> refusals = {
      {"model of no family",
       with([](auto& v) { v.modelName = "PRX-999"; }),
       raw,
       {"ModelName \"PRX-999\"", "PRA-531 to PRA-536", "PRC-754"}},
      {"model in lower case",
       with([](auto& v) { v.modelName = "prb-644"; }),
       raw,
       {"ModelName \"prb-644\"", "no model family"}},
      {"block size 0",
       with([](auto& v) { v.blockSize = 0; }),
       raw,
       {"BlockSize 0x0", "1 to 65535"}},
      {"region past the slot",
       with([](auto& v) {
         // An ImageStart of 0x8000 and a length of 0x200000 end at 0x208000, which is 0x8000 past
         // the slot's 0x200000. The message must name both fields, the end and the limit.
         v.imageStart = 0x10000 - 0x8000;
         v.imageLength = 0x1F8000 + 0x8000;
       }),
       raw,
       {"ImageStart 0x8000", "ImageLength 0x200000", "0x208000", "0x200000"}},
      {"no whole block",
       with([](auto& v) { v.imageLength = 0x7FFF; }),
       raw,
       {"ImageLength 0x7FFF", "BlockSize 0x8000"}},
      {"family C second region at its start",
       FamilyC(4, 0x1B0000),
       raw,
       {"ImageLength 0x1B0000", "CommitMode 4", "above 0x1B0000"}},
      {"family C second region before its start",
       FamilyC(12, 0x1A0000),
       raw,
       {"ImageLength 0x1A0000", "CommitMode 12", "above 0x1B0000"}},
      {"family C second region shorter than a block",
       FamilyC(1, 0x1B7FFF),
       RawSlot(0x1B7FFF),
       {"ImageLength 0x1B7FFF", "0x1B8000"}},
      {"family C second region past the slot",
       FamilyC(9, 0x200001),
       RawSlot(0x200000),
       {"ImageLength 0x200001", "0x200000"}},
      {"packed image for family A",
       with([](auto& v) { v.modelName = "PRA-531"; }),
       packed,
       {"ModelName \"PRA-531\"", "PRB-641 to PRB-646", "packed"}},
      {"packed image for family C",
       FamilyC(0, 0x1A0000),
       packed,
       {"ModelName \"PRC-752\"", "packed"}},
      {"no time for the commit",
       with([](auto& v) { v.timeoutSeconds = 0; }),
       raw,
       {"TimeoutSeconds 0", "at least 1"}},
      // 59 blocks of 0x7000 end at 0x19D000: the rest of the image would
      // never be sent.
      {"whole blocks stop short of the image's end",
       with([](auto& v) { v.blockSize = 0x7000; }),
       raw,
       {"BlockSize 0x7000", "0x19D000", "0x1A0000"}},
      // A second region of two whole blocks: only the main one is partial.
      {"family C main region with a partial block",
       [] {
         // The main region of 0x1A0000 holds 59 whole blocks of 0x7000 and a remainder. The second
         // region, from 0x1B0000 to 0x1BE000, is 0xE000, exactly two blocks, so only the main
         // region can cause the refusal.
         auto v = FamilyC(4, 0x1BE000);
         v.blockSize = 0x7000;
         return v;
       }(),
       FamilyCSlot(),
       {"BlockSize 0x7000", "0x19D000", "0x1A0000"}},
      // The second region must be whole blocks, though it lies past the
      // image the checksum protects: every byte of it is meant for the
      // drive, and its last partial block would never be written.
      {"family C second region with a partial block",
       FamilyC(4, 0x1C4000),
       FamilyCSlot(),
       {"BlockSize 0x8000", "from 0x1B0000 to 0x1C4000", "bytes 0x1C0000"}},
      {"family C second region with a partial block of another size",
       [] {
         // The second region is 0x10000 long: two blocks of 0x6800 reach 0x1BD000, and the last
         // 0x3000 bytes would never be written.
         auto v = FamilyC(9, 0x1C0000);
         v.blockSize = 0x6800;
         return v;
       }(),
       FamilyCSlot(),
       {"BlockSize 0x6800", "from 0x1B0000 to 0x1C0000", "bytes 0x1BD000"}},
      {"family C reference byte of the main region",
       FamilyC(0, 0x1A0000),
       FamilyCSlot(0x44),
       {"0x19FFEE", "0x44", "Error 979"}},
      {"family C reference byte of the second region",
       FamilyC(4, 0x1C0000),
       FamilyCSlot(0, 0x01),
       {"0x1B0017", "0x1", "Error 978"}},
      {"raw image failing the checksum",
       DescriptorValues{},
       badChecksum,
       {"checksum", "0x19FFFA", "must add up to 0"}},
      {"13 of the 14 signature bytes: a raw image",
       DescriptorValues{},
       SlotStartingWith("KOT PRB643 VX"),
       {"checksum"}},
  };
  // ASSERT_TRUE ends the test at the first case that is accepted. Every mention is still searched
  // separately, so a message lacking several pieces reports each of them.
  for (const Refusal& r : refusals) {
    const auto message = Check(r.values, r.slot);
    ASSERT_TRUE(message.has_value()) << r.name;
    for (const std::string& mention : r.mentions) {
      EXPECT_NE(message->find(mention), std::string::npos)
          << r.name << ": \"" << mention << "\" missing in: " << *message;
    }
  }
}

TEST(CheckFirmware, AcceptsWhatCanBeFlashed) {
  auto with = [](std::function<void(DescriptorValues&)> change) {
    DescriptorValues v;
    change(v);
    return v;
  };
  // A packed image made by the packer from the demo image.
  const auto demo = MakeDemoImage(kMainImageSize);
  auto packed = pack::PackImages(
      std::vector<pack::RawEntry>{{demo, {0x01, 0x02, 0x03}, {'3', '4'}}});
  packed.resize(kImageSlotSize, 0);
  ASSERT_FALSE(ImageChecksumRule(packed));
  const std::vector<std::pair<std::string, DescriptorValues>> accepted = {
      {"the default build", DescriptorValues{}},
      {"every family A model", with([](auto& v) { v.modelName = "PRA-536"; })},
      {"last block ends at the slot's end", with([](auto& v) {
         // An ImageStart of 0x8000 plus a length of 0x1F8000 ends at exactly 0x200000, the last
         // byte the slot allows.
         v.imageStart = 0x8000;
         v.imageLength = 0x1F8000;
       })},
      {"a remainder past the slot is never sent",
       with([](auto& v) { v.imageLength = 0x200000 + 0x7FFF; })},
      {"one whole block", with([](auto& v) { v.imageLength = 0x8000; })},
      // 27 blocks of 0xFFFF reach past the image's end at 0x1A0000.
      {"largest block size", with([](auto& v) {
         // 27 blocks of 0xFFFF end at 0x1AFFE5, inside the length of 0x1B0000, so every block is
         // whole.
         v.blockSize = 0xFFFF;
         v.imageLength = 0x1B0000;
       })},
      {"a block size that divides the image",
       with([](auto& v) { v.blockSize = 0x6800; })},
      {"a partial block past the image's end",
       with([](auto& v) { v.imageLength = 0x1A0100; })},
      {"family C without a second region", FamilyC(0, 0)},
      {"family C second region of one block", FamilyC(5, 0x1B8000)},
      {"family C second region of whole blocks of another size",
       [] {
         // The second region's 0xD000 is two blocks of 0x6800, and the main region's 0x1A0000 is
         // 64 of them.
         auto v = FamilyC(1, 0x1BD000);
         v.blockSize = 0x6800;
         return v;
       }()},
      {"family C second region up to the slot's end", FamilyC(4, 0x200000)},
      {"family C main region from the highest ImageStart", with([](auto& v) {
         // ImageStart is a two-byte field, so 0xFFFF is the largest value it can hold.
         v.modelName = "PRC-751";
         v.imageStart = 0xFFFF;
       })},
  };
  // Every accepted case shares one slot whose checksum holds and whose family C reference bytes
  // are 0. Only the descriptor values differ.
  const auto raw = FamilyCSlot();
  for (const auto& [name, values] : accepted) {
    EXPECT_EQ(Check(values, raw), std::nullopt) << name;
  }
  EXPECT_EQ(Check(DescriptorValues{}, packed), std::nullopt)
      << "a packed image's raw checksum does not apply";
}

TEST(CheckFirmware, ChecksumRefusalGivesTheWordThatWouldHold) {
  auto slot = RawSlot();
  // Changing the high byte of the checksum word makes the sum fail while the rest of the image
  // stays intact.
  slot[kChecksumWordOffset] ^= 0x12;
  const auto message = Check(DescriptorValues{}, slot);
  ASSERT_TRUE(message.has_value());
  // "...; 0xABCD there would make the sum 0."
  const auto end = message->find(" there would make");
  ASSERT_NE(end, std::string::npos) << *message;
  const auto begin = message->rfind("0x", end);
  const auto word =
      std::stoul(message->substr(begin + 2, end - begin - 2), nullptr, 16);
  slot[kChecksumWordOffset] = static_cast<std::uint8_t>(word >> 8);
  slot[kChecksumWordOffset + 1] = static_cast<std::uint8_t>(word);
  EXPECT_EQ(Check(DescriptorValues{}, slot), std::nullopt);
}

TEST(CheckBlockSize, RefusesZeroAndWhatTheCommandBufferCannotCarry) {
  EXPECT_EQ(CheckBlockSize(1), std::nullopt);
  EXPECT_EQ(CheckBlockSize(0xFFFF), std::nullopt);
  // 0x10000 is one past the 16-bit maximum, and 0x100000000 is one past 32 bits. Both would read
  // as 0 if cut to 16 bits, so each must be refused on its full value.
  for (std::uint64_t size : {0ull, 0x10000ull, 0x100000000ull}) {
    const auto message = CheckBlockSize(size);
    ASSERT_TRUE(message.has_value()) << size;
    EXPECT_NE(message->find("BlockSize " + HexNumber(size)), std::string::npos)
        << *message;
    EXPECT_NE(message->find("65535"), std::string::npos) << *message;
  }
}

TEST(UploadedRegions, FollowTheFamilyAndWholeBlocks) {
  struct Case {
    std::string name;
    DescriptorValues values;
    std::vector<ImageRegion> regions;
  };
  // Starting at 0x100, 52 whole blocks end at 0x100 + 0x1A0000, and the 0x100 remainder is not
  // uploaded.
  DescriptorValues partial;
  partial.imageStart = 0x100;
  partial.imageLength = 0x1A0100;  // 52 whole blocks and a remainder
  // A model of no family yields no regions at all.
  DescriptorValues none;
  none.modelName = "PRZ-000";
  const std::vector<Case> cases = {
      {"family B", partial, {{0x100, 0x100 + 52 * 0x8000}}},
      {"family C, main region only", FamilyC(0, 0x1C0000), {{0, 0x1A0000}}},
      {"family C, second region first",
       FamilyC(4, 0x1C0000),
       {{0x1B0000, 0x1C0000}, {0, 0x1A0000}}},
      {"family C, whole blocks of both regions",
       [] {
         // Each region is cut to whole blocks of 0x7000. The second region, 0x10000 long, gives
         // two blocks ending at 0x1BE000, and the main region gives 59 blocks ending at 0x19D000.
         auto v = FamilyC(4, 0x1C0000);
         v.blockSize = 0x7000;
         return v;
       }(),
       {{0x1B0000, 0x1BE000}, {0, 0x19D000}}},
      {"no family", none, {}},
  };
  for (const Case& c : cases) {
    const auto bytes = EncodeDescriptor(c.values);
    // ConvertImageNumbers must come before UploadedRegions, because until it runs the start,
    // length and block size read 0.
    FirmwareDescriptor d(bytes);
    d.ConvertImageNumbers();
    EXPECT_EQ(UploadedRegions(d), c.regions) << c.name;
  }
}

TEST(FillIn, ReplacesPlaceholdersInOrder) {
  EXPECT_EQ(FillIn("{} and {}.", {"one", "two"}), "one and two.");
  EXPECT_EQ(FillIn("no placeholder", {"unused"}), "no placeholder");
  // A placeholder with no argument left is replaced by nothing, and arguments beyond the
  // placeholders are ignored.
  EXPECT_EQ(FillIn("{}{}", {"a"}), "a");
  EXPECT_EQ(HexNumber(0), "0x0");
  EXPECT_EQ(HexNumber(0x1A0000), "0x1A0000");
  EXPECT_EQ(HexNumber(0xFFFFFFFFFFFFFFFFull), "0xFFFFFFFFFFFFFFFF");
}

}  // namespace
}  // namespace burnlet
