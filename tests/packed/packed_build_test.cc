// Packed builds: the build step embeds a packed image whose entries unpack to
// checked images, so that the program sees a packed slot, and refuses one
// with an entry that could not be flashed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/big_endian.h"
#include "demo_image.h"
#include "descriptor_values.h"
#include "embedder.h"
#include "image/firmware.h"
#include "image/firmware_check.h"
#include "packer.h"
#include "sample_images.h"
#include "stream_builder.h"
#include "test_dir.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

constexpr HardwareId kFirstId = {0x0A, 0x1B, 0x2C};
constexpr HardwareId kSecondId = {0x0A, 0x1B, 0x2D};

std::vector<std::uint8_t> Demo() { return MakeDemoImage(kMainImageSize); }

// The demo image with some bytes changed and its checksum word set again.
std::vector<std::uint8_t> OtherImage() {
  auto image = Demo();
  for (std::size_t k = 0x1000; k < 0x1100; ++k) image[k] ^= 0x5A;
  SealChecksum(image);
  return image;
}

// How well the images are packed plays no part here: the quick parse.
constexpr pack::EncoderOptions kQuick = {.optimalPasses = 0};

std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& first) {
  return pack::PackImages(
      std::vector<pack::RawEntry>{{first, kFirstId, {'3', '4'}}}, kQuick);
}

// The demo image packed for kFirstId, made once: most cases edit a copy.
const std::vector<std::uint8_t>& PackedDemo() {
  static const std::vector<std::uint8_t> packed = Packed(Demo());
  return packed;
}

std::vector<std::uint8_t> Packed(const std::vector<std::uint8_t>& first,
                                 const std::vector<std::uint8_t>& second) {
  return pack::PackImages(
      std::vector<pack::RawEntry>{{first, kFirstId, {'3', '4'}},
                                  {second, kSecondId, {'3', '5'}}},
      kQuick);
}

std::vector<std::uint8_t> AsSlot(std::vector<std::uint8_t> bytes) {
  bytes.resize(kImageSlotSize, 0);
  return bytes;
}

std::optional<std::string> Check(const std::vector<std::uint8_t>& packed) {
  const auto slot = AsSlot(packed);
  return CheckFirmware(EncodeDescriptor(DescriptorValues{}),
                       ImageSlotView(slot.data(), kImageSlotSize));
}

void PutBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at,
                    std::uint32_t value) {
  for (int k = 3; k >= 0; --k, value >>= 8) {
    bytes[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
  }
}

// An entry (for kFirstId) whose compressed data is the given stream.
std::vector<std::uint8_t> EntryWithStream(std::vector<std::uint8_t> stream) {
  auto packed = PackedDemo();
  packed.resize(48);
  PutBigEndian32(packed, 26, static_cast<std::uint32_t>(stream.size()));
  packed.insert(packed.end(), stream.begin(), stream.end());
  return packed;
}

TEST(PackedBuildTest, CheckAcceptsEntriesThatUnpackToCheckedImages) {
  EXPECT_EQ(Check(PackedDemo()), std::nullopt);
  EXPECT_EQ(Check(Packed(Demo(), OtherImage())), std::nullopt);
}

TEST(PackedBuildTest, CheckRefusesEntriesThatCouldNotBeFlashed) {
  const auto demo = Demo();

  auto badChecksum = demo;
  badChecksum[0x2345] ^= 0x01;
  auto truncated = demo;
  truncated.resize(kChecksumRange);  // passes the checksum, short of 0x1A0000
  auto countFault = PackedDemo();
  countFault[48 + 2] = 0xFF;  // length-tree count 31
  auto dataPastSlot = PackedDemo();
  PutBigEndian32(dataPastSlot, 26, 0x200000);
  auto tooLarge = PackedDemo();
  PutBigEndian32(tooLarge, 20, 0x200000 - 254);
  // A second header cut off by the slot's end.
  auto cutHeader = AsSlot(PackedDemo());
  PutBigEndian32(cutHeader, 26, 0x200000 - 48 - 20);
  cutHeader[kImageSlotSize - 1] = 0x01;
  // A second entry whose digits (behind a marker at header byte 47) lie past
  // the slot's end.
  auto digitsPastSlot = AsSlot(PackedDemo());
  PutBigEndian32(digitsPastSlot, 26, 0x200000 - 96);
  std::copy_n(PackedDemo().begin(), 48, digitsPastSlot.end() - 48);
  PutBigEndian32(digitsPastSlot, kImageSlotSize - 48 + 26, 0);
  digitsPastSlot[kImageSlotSize - 1] = 0xA3;

  struct Case {
    const char* what;
    std::vector<std::uint8_t> packed;
    std::string mentions;
  };
  // Cut off after its header: the zeros behind it in the slot decode to
  // zeros, which pass the checksum; most of its data is left unread.
  auto cutOff = AsSlot(PackedDemo());
  std::fill(cutOff.begin() + 48, cutOff.end(), 0);

  const Case cases[] = {
      {"data cut off after the header", cutOff,
       "Packed entry 1 does not unpack: it ends with more than 8 of its "
       "PackedSize bytes unread"},
      {"image fails the checksum", Packed(badChecksum),
       "Packed entry 1 unpacks to an image that fails the checksum"},
      {"second image fails the checksum", Packed(demo, badChecksum),
       "Packed entry 2 unpacks to an image that fails the checksum"},
      {"table fault",
       EntryWithStream(samples::StreamBuilder()
                           .BlockCount(1)
                           .SingleLengthTree(3)
                           .Bits(1, 9)
                           .Bytes()),
       "Packed entry 1 does not unpack: Bad table (2)."},
      {"count fault", countFault,
       "Packed entry 1 does not unpack: a count in its compressed data "
       "overfills a table."},
      {"entry smaller than the upload", Packed(truncated),
       "Packed entry 1 unpacks to 0x19FFFC bytes, but the update checks and "
       "uploads the unpacked image up to offset 0x1A0000"},
      {"decoded size too large", tooLarge,
       "Packed entry 1 unpacks to 0x1FFF02 bytes"},
      {"data past the slot", dataPastSlot,
       "Packed entry 1 has a PackedSize of 0x200000 from offset 0x30"},
      {"second header past the slot", cutHeader,
       "Packed entry 2 starts at offset 0x1FFFEC"},
      {"second entry's digits past the slot", digitsPastSlot,
       "Packed entry 2 keeps its revision digits past the end"},
  };
  for (const Case& c : cases) {
    const auto refusal = Check(c.packed);
    ASSERT_TRUE(refusal.has_value()) << c.what;
    EXPECT_NE(refusal->find(c.mentions), std::string::npos)
        << c.what << ": " << *refusal;
  }
}

class PackedBuildStep : public ::testing::Test {
 protected:
  // The entries are made from the demo image, which the project's own
  // builds and tests are allowed to carry.
  int Embed(const fs::path& firmware, const fs::path& blob) {
    const std::vector<std::string> args = {
        "--firmware", firmware.string(), "--model",           "PRB-644",
        "--out",      blob.string(),     "--allow-demo-image"};
    const std::vector<std::string_view> views(args.begin(), args.end());
    return RunEmbedder(views, out_, err_);
  }

  testing::TestDir dir_{"burnlet-packed-build-"};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(PackedBuildStep, EmbedsAPackedImageTheProgramRecognises) {
  const auto packed = Packed(Demo(), OtherImage());
  const fs::path blob = dir_ / "blob.bin";
  ASSERT_EQ(Embed(dir_.Write("packed.bin", packed), blob), 0) << err_.str();

  std::ifstream in(blob, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), kBlobSize);
  const std::span<const std::uint8_t> slot(bytes.data() + kImageMarker.size(),
                                           kImageSlotSize);
  EXPECT_TRUE(HasPackedSignature(slot));
  EXPECT_TRUE(std::equal(packed.begin(), packed.end(), slot.begin()));

  // The carried slot gives each drive its own image.
  const pack::Unpacked second = pack::UnpackEntry(slot, 2);
  EXPECT_TRUE(second.checksumOk);
  EXPECT_TRUE(second.image == OtherImage());
}

TEST_F(PackedBuildStep, RefusesAPackedImageThatCouldNotBeFlashed) {
  auto badChecksum = Demo();
  badChecksum[0x100] ^= 0x80;
  const fs::path blob = dir_ / "blob.bin";
  EXPECT_EQ(Embed(dir_.Write("packed.bin", Packed(Demo(), badChecksum)), blob),
            1);
  EXPECT_NE(err_.str().find("Packed entry 2"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(blob));
}

}  // namespace
}  // namespace burnlet
