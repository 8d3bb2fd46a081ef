// burnlet-embed --into: a built program file's firmware replaced in a copy.
// The program files here are made of stand-in code bytes around the blob the
// build step writes, with marker copies that carry no firmware, as a real
// program has (its code names the marker).
#include "program_embedder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "embedder.h"
#include "embedder_rig.h"
#include "test_images.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes Marker() { return {kImageMarker.begin(), kImageMarker.end()}; }

// A firmware file: an image of the given length whose checksum holds.
Bytes Image(std::size_t length = kMainImageSize, std::uint32_t seed = 1) {
  Bytes slot = testing::RawSlot(length, seed);
  slot.resize(std::max(length, kChecksumRange));
  return slot;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

class IntoProgram : public testing::EmbedderRig {
 protected:
  IntoProgram() : EmbedderRig("burnlet-into-") {}

  // A blob as the build step writes it, for the given image and values.
  Bytes Blob(const Bytes& image, const DescriptorValues& values) {
    const fs::path firmware = dir_.Write("blob-source.bin", image);
    EXPECT_TRUE(ImageChecksumRule(image));
    const fs::path blob = dir_ / "blob.bin";
    EmbedRequest request{firmware, values, blob, {}};
    EXPECT_EQ(EmbedFirmware(request), std::nullopt);
    return testing::TestDir::Read(blob);
  }

  // Code with a marker copy in it, the blob, more code with a marker copy.
  Bytes Program(const Bytes& blob) {
    const Bytes code(4096, 0x90);
    return Concat({code, Marker(), code, blob, code, Marker(), code});
  }
};

TEST_F(IntoProgram, ReplacesOnlyTheSlotAndDescriptorInANewFile) {
  const Bytes program = Program(Blob(testing::RawSlot(), {}));
  const fs::path input = dir_.Write("burnlet.exe", program);
  const Bytes image = Image(kMainImageSize, 7);
  const fs::path firmware = dir_.Write("fw.bin", image);

  ASSERT_EQ(
      Run({"--into", input.string(), "--out", (dir_ / "updater.exe").string(),
           "--firmware", firmware.string(), "--model", "PRB-643", "--revision",
           "TB12"}),
      0)
      << err_.str();
  EXPECT_NE(out_.str().find("Made "), std::string::npos) << out_.str();

  DescriptorValues values;
  values.modelName = "PRB-643";
  values.revision = "TB12";
  const Bytes expected = Program(Blob(image, values));
  EXPECT_EQ(testing::TestDir::Read(dir_ / "updater.exe"), expected);
  EXPECT_EQ(testing::TestDir::Read(input), program) << "the input changed";
}

// The program file must hold exactly one slot whose firmware passes the
// check; anything else is refused, naming what was found, and whatever
// stood at the output's name is still there, byte for byte.
TEST_F(IntoProgram, RefusesAProgramWithoutExactlyOneSlot) {
  const Bytes blob = Blob(testing::RawSlot(), {});
  auto damagedBlob = blob;
  damagedBlob[6 + 0x100] ^= 0x01;  // the image checksum no longer holds
  const Bytes code(100, 0x90);
  struct Case {
    const char* name;
    Bytes program;
    const char* says;
  };
  const Case cases[] = {
      {"no marker", Bytes(3 * kImageSlotSize, 0x90), "holds no firmware slot"},
      {"markers only", Program({}), "holds no firmware slot"},
      {"damaged firmware", Program(damagedBlob),
       "holds no usable firmware slot"},
      {"two slots", Concat({code, blob, code, blob, code}),
       "holds 2 firmware slots (markers at file offsets 0x64, "},
  };
  const fs::path firmware = dir_.Write("fw.bin", Image());
  const Bytes earlier = {1, 2, 3};
  for (const Case& c : cases) {
    const fs::path input = dir_.Write("in.exe", c.program);
    dir_.Write("out.exe", earlier);
    EXPECT_EQ(
        Run({"--into", input.string(), "--out", (dir_ / "out.exe").string(),
             "--firmware", firmware.string()}),
        1)
        << c.name;
    EXPECT_NE(err_.str().find(c.says), std::string::npos)
        << c.name << ": " << err_.str();
    EXPECT_EQ(testing::TestDir::Read(dir_ / "out.exe"), earlier) << c.name;
    EXPECT_EQ(testing::TestDir::Read(input), c.program) << c.name;
  }
}

// A file far larger than any program is refused by its size, before a byte
// of it is read (a 32-bit tool could not hold it).
TEST_F(IntoProgram, RefusesAFileTooLargeToBeAProgram) {
#ifdef _WIN32
  constexpr std::uintmax_t kSize = 0x4000001;
#else
  constexpr std::uintmax_t kSize = std::uintmax_t{5} << 30;  // sparse
#endif
  const fs::path huge = dir_.Write("huge.exe", {});
  fs::resize_file(huge, kSize);
  const fs::path firmware = dir_.Write("fw.bin", Image());
  EXPECT_EQ(Run({"--into", huge.string(), "--out", (dir_ / "out.exe").string(),
                 "--firmware", firmware.string()}),
            1);
  EXPECT_NE(err_.str().find("The program file " + huge.string() + " is " +
                            std::to_string(kSize) + " bytes"),
            std::string::npos)
      << err_.str();
  EXPECT_FALSE(fs::exists(dir_ / "out.exe"));
}

// The build step's refusals hold here too, through the same checks; the
// inputs are never written, even when named as the output, and an updater
// made earlier at the output's name survives a refused run byte for byte.
TEST_F(IntoProgram, KeepsTheBuildStepsRefusalsAndNeverWritesTheInputs) {
  const Bytes program = Program(Blob(testing::RawSlot(), {}));
  const fs::path input = dir_.Write("burnlet.exe", program);
  const Bytes image = Image();
  const fs::path firmware = dir_.Write("fw.bin", image);
  const fs::path shortFile = dir_.Write("short.bin", Image(kChecksumRange));
  const std::string out = (dir_ / "out.exe").string();
  ASSERT_EQ(Run({"--into", input.string(), "--out", out, "--firmware",
                 firmware.string(), "--revision", "TB10"}),
            0)
      << err_.str();
  const Bytes yesterdays = testing::TestDir::Read(out);
  struct Case {
    std::vector<std::string> extra;
    const char* says;
  };
  const Case cases[] = {
      {{"--firmware", firmware.string(), "--revision", "T134", "--out", out},
       "Revision \"T134\" is refused"},
      {{"--firmware", firmware.string(), "--revision", "tb1", "--out", out},
       "Revision \"tb1\" is refused"},
      {{"--firmware", (dir_ / "missing.bin").string(), "--out", out},
       "Cannot read the firmware file"},
      {{"--firmware", firmware.string(), "--model", "PRX-100", "--out", out},
       "belongs to no model family"},
      {{"--firmware", shortFile.string(), "--out", out},
       "would be uploaded as zeros"},
      {{"--firmware", firmware.string(), "--out", input.string()},
       "is the same file as"},
      {{"--firmware", firmware.string(), "--out", firmware.string()},
       "is the same file as"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--into", input.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Run(args), 1) << c.says;
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
    EXPECT_EQ(testing::TestDir::Read(out), yesterdays) << c.says;
  }
  EXPECT_EQ(testing::TestDir::Read(input), program);
  EXPECT_EQ(testing::TestDir::Read(firmware), image);

  // --into makes a program file: it needs somewhere to write it.
  EXPECT_EQ(Run({"--into", input.string(), "--firmware", firmware.string()}),
            2);
}

}  // namespace
}  // namespace burnlet
