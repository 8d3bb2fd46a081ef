// The burnlet-pack command line on files: pack, list and unpack, and what
// each refuses.
#include "pack_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "packer.h"
#include "sample_images.h"
#include "stream_builder.h"
#include "test_dir.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Firmware(std::uint32_t seed) {
  return samples::FirmwareLikeImage(0x1A0000, seed);
}

class PackCommand : public ::testing::Test {
 protected:
  std::string Write(const std::string& name,
                    const std::vector<std::uint8_t>& bytes) {
    return dir_.Write(name, bytes).string();
  }

  std::vector<std::uint8_t> Read(const std::string& name) {
    return testing::TestDir::Read(dir_ / name);
  }

  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  int Run(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    out_.str("");
    err_.str("");
    return pack::RunPacker(views, out_, err_);
  }

  testing::TestDir dir_{"burnlet-pack-"};
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(PackCommand, PacksListsAndUnpacksTwoEntries) {
  const auto first = Firmware(1);
  const auto second = Firmware(2);
  ASSERT_EQ(Run({"pack", Path("fw.pk"), Write("a.bin", first), "0a1B2c", "34",
                 Write("b.bin", second), "0A1B2D", "07"}),
            0)
      << err_.str();

  ASSERT_EQ(Run({"list", Path("fw.pk")}), 0) << err_.str();
  const std::string listing = out_.str();
  EXPECT_NE(listing.find("entry 1 at 0x0: hardware id 0A1B2C, revision "
                         "number 34"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("entry 2 at 0x"), std::string::npos) << listing;
  EXPECT_NE(listing.find("hardware id 0A1B2D, revision number 7"),
            std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("no drive"), std::string::npos) << listing;

  ASSERT_EQ(Run({"unpack", Path("fw.pk"), "2", Path("b.out")}), 0)
      << err_.str();
  EXPECT_EQ(Read("b.out"), second);
  ASSERT_EQ(Run({"unpack", Path("fw.pk"), "1", Path("a.out")}), 0);
  EXPECT_EQ(Read("a.out"), first);
}

TEST_F(PackCommand, PackRefusesWhatTheUpdaterCouldNotUse) {
  const std::string good = Write("good.bin", Firmware(1));
  auto bad = Firmware(1);
  bad[0x3000] ^= 0x10;
  const std::string badChecksum = Write("bad.bin", bad);
  const std::string shortImage =
      Write("short.bin", std::vector<std::uint8_t>(0x1000, 0));
  const std::string huge =
      Write("huge.bin", std::vector<std::uint8_t>(0x200000, 0));
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string mentions;
  };
  const Case cases[] = {
      {{"pack", Path("o"), badChecksum, "0A1B2C", "34"},
       1,
       "fails the checksum"},
      {{"pack", Path("o"), shortImage, "0A1B2C", "34"}, 1, "shorter than"},
      {{"pack", Path("o"), huge, "0A1B2C", "34"}, 1, "must fit 0x200000"},
      {{"pack", Path("o"), good, "0A1B2", "34"}, 1, "not six hex digits"},
      {{"pack", Path("o"), good, "0A1B2G", "34"}, 1, "not six hex digits"},
      {{"pack", Path("o"), good, "0A1B2C", "3x"}, 1, "not two decimal digits"},
      {{"pack", Path("o"), good, "0A1B2C", "34", good, "0a1b2c", "35"},
       1,
       "Both images are for hardware id 0A1B2C"},
      {{"pack", Path("o"), Path("missing.bin"), "0A1B2C", "34"},
       1,
       "Cannot read"},
      {{"pack", Path("o"), good, "0A1B2C"}, 2, "Usage"},
      {{"unpack", Path("o"), "3", Path("x")}, 1, "not 1 or 2"},
      {{"list", good}, 1, "not a packed image"},
      {{"frobnicate"},
       2,
       "Unknown command frobnicate: \"burnlet-pack --help\""},
      {{"--frobnicate"},
       2,
       "Unknown option --frobnicate: \"burnlet-pack --help\""},
  };
  // What stood at the output's name before a refusal is still there after.
  const std::vector<std::uint8_t> earlier = {1, 2, 3};
  for (const Case& c : cases) {
    Write("o", earlier);
    EXPECT_EQ(Run(c.args), c.code) << c.mentions;
    EXPECT_NE(err_.str().find(c.mentions), std::string::npos) << err_.str();
    EXPECT_EQ(Read("o"), earlier) << c.mentions;
  }
}

// An output is never written over an input: not when it names the input
// itself, nor through another name for the same file. The input is still
// there, byte for byte, and nothing else is written.
TEST_F(PackCommand, NeverWritesOverAnInput) {
  const auto image = Firmware(6);
  const std::string fw = Write("fw.bin", image);
  ASSERT_EQ(Run({"pack", Path("fw.pk"), fw, "0A1B2C", "34"}), 0) << err_.str();
  const auto packed = Read("fw.pk");
  fs::create_directory(dir_ / "sub");
  std::error_code noLink;
  fs::create_hard_link(dir_ / "fw.bin", dir_ / "hard.bin", noLink);
  ASSERT_FALSE(noLink) << noLink.message();
  const std::string dot = (dir_ / "." / "fw.bin").string();
  const std::string up = (dir_ / "sub" / ".." / "fw.bin").string();
  const std::vector<std::vector<std::string>> commands = {
      {"pack", fw, fw, "0A1B2C", "34"},
      {"pack", dot, fw, "0A1B2C", "34"},
      {"pack", up, fw, "0A1B2C", "34"},
      {"pack", Path("hard.bin"), fw, "0A1B2C", "34"},
      {"pack", fw, Write("other.bin", Firmware(7)), "0A1B2C", "34", fw,
       "0A1B2D", "35"},
      {"unpack", Path("fw.pk"), "1", Path("fw.pk")},
      {"unpack", Path("fw.pk"), "1", (dir_ / "." / "fw.pk").string()},
  };
  const auto before = std::distance(fs::directory_iterator(dir_.path()), {});
  for (const auto& command : commands) {
    EXPECT_EQ(Run(command), 1) << command[1];
    EXPECT_NE(err_.str().find("is the same file as the input"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Read("fw.bin"), image) << command[1];
    EXPECT_EQ(Read("fw.pk"), packed) << command[1];
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), before);
}

// A packed file cut off anywhere is refused by list and unpack with the
// message burnlet-embed gives it; none is listed from the zeros that would
// stand for its missing bytes.
TEST_F(PackCommand, ListAndUnpackRefuseACutOffFile) {
  const auto whole = pack::PackImages(
      std::vector<pack::RawEntry>{{Firmware(8), {1, 2, 3}, {'3', '4'}},
                                  {Firmware(9), {1, 2, 4}, {'3', '5'}}});
  struct Cut {
    std::size_t size;
    std::string says;
  };
  const Cut cuts[] = {
      {14,
       "Packed entry 1 starts at offset 0x0: its 48-byte header runs past "
       "the end of the firmware file"},
      {48, "Packed entry 1 has a PackedSize of"},
      {1000, "Packed entry 1 has a PackedSize of"},
      {whole.size() - 1, "Packed entry 2 has a PackedSize of"},
  };
  for (const Cut& cut : cuts) {
    Write("cut.pk", {whole.begin(),
                     whole.begin() + static_cast<std::ptrdiff_t>(cut.size)});
    const std::string size = std::to_string(cut.size) + " bytes";
    EXPECT_EQ(Run({"list", Path("cut.pk")}), 1) << cut.size;
    EXPECT_NE(err_.str().find(cut.says), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(size), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "") << cut.size;
    EXPECT_EQ(Run({"unpack", Path("cut.pk"), "1", Path("cut.out")}), 1);
    EXPECT_NE(err_.str().find(cut.says), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(Path("cut.out")));
  }
}

// A write that fails says why, in the system's words, and leaves nothing.
TEST_F(PackCommand, AFailedWriteSaysWhy) {
  const std::string fw = Write("fw.bin", Firmware(10));
  const std::string out = (dir_ / "missing" / "fw.pk").string();
  EXPECT_EQ(Run({"pack", out, fw, "0A1B2C", "34"}), 1);
  EXPECT_NE(
      err_.str().find("Cannot write " + out + ": No such file or directory."),
      std::string::npos)
      << err_.str();
}

TEST_F(PackCommand, UnpackReportsWhatTheUpdaterWouldRefuse) {
  // Packed directly, past the tool's own checks: an image that fails the
  // checksum, and an entry whose stream has a table fault.
  auto bad = Firmware(3);
  bad[0x10] ^= 0x01;
  auto packed = pack::PackImages(
      std::vector<pack::RawEntry>{{bad, {1, 2, 3}, {'1', '2'}}},
      {.optimalPasses = 0});
  Write("bad.pk", packed);
  EXPECT_EQ(Run({"unpack", Path("bad.pk"), "1", Path("bad.out")}), 1);
  EXPECT_NE(err_.str().find("fails the checksum"), std::string::npos);
  EXPECT_EQ(Read("bad.out"), bad) << "written for inspection";

  packed.resize(48);
  const auto stream = samples::StreamBuilder()
                          .BlockCount(1)
                          .SingleLengthTree(3)
                          .Bits(1, 9)
                          .Bytes();
  packed.insert(packed.end(), stream.begin(), stream.end());
  constexpr std::size_t kPackedSizeField = 26;  // big-endian, 4 bytes
  std::fill_n(packed.begin() + kPackedSizeField, 4, std::uint8_t{0});
  packed[kPackedSizeField + 3] = static_cast<std::uint8_t>(stream.size());
  Write("fault.pk", packed);
  EXPECT_EQ(Run({"unpack", Path("fault.pk"), "1", Path("fault.out")}), 1);
  // The decoder's fault, on a line of its own, first.
  EXPECT_EQ(err_.str().rfind("Bad table (2)\nEntry 1 does not unpack", 0), 0u)
      << err_.str();
  EXPECT_FALSE(fs::exists(Path("fault.out")));

  EXPECT_EQ(Run({"unpack", Path("fault.pk"), "2", Path("none.out")}), 1);
  EXPECT_NE(err_.str().find("has no entry 2"), std::string::npos);
}

// An entry whose DecodedSize is too small for the checksum is one the
// updater gives to no drive: unpack says so, as list does, and writes nothing
// that could pass for a good image (a 0- or 1-byte image has no words to
// fail the checksum with).
TEST_F(PackCommand, UnpackRefusesAnEntryNoDriveIsGiven) {
  const auto packed = pack::PackImages(
      std::vector<pack::RawEntry>{{Firmware(4), {1, 2, 3}, {'1', '2'}}},
      {.optimalPasses = 0});
  for (const std::uint8_t decodedSize : {std::uint8_t{0}, std::uint8_t{1}}) {
    auto damaged = packed;
    constexpr std::size_t kDecodedSizeField = 20;  // big-endian, 4 bytes
    std::fill_n(damaged.begin() + kDecodedSizeField, 4, std::uint8_t{0});
    damaged[kDecodedSizeField + 3] = decodedSize;
    Write("tiny.pk", damaged);

    ASSERT_EQ(Run({"list", Path("tiny.pk")}), 0) << err_.str();
    EXPECT_NE(out_.str().find("no drive is given it"), std::string::npos)
        << out_.str();
    EXPECT_EQ(Run({"unpack", Path("tiny.pk"), "1", Path("tiny.out")}), 1)
        << "DecodedSize " << int{decodedSize};
    EXPECT_NE(err_.str().find("no drive is given it"), std::string::npos)
        << err_.str();
    EXPECT_EQ(out_.str().find("checksum holds"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("tiny.out")));
  }
}

// A folder named as a file is refused with a message, never an exception.
TEST_F(PackCommand, AFolderGivenAsAFileIsRefused) {
  fs::create_directory(dir_ / "folder");
  const std::vector<std::vector<std::string>> commands = {
      {"list", Path("folder")},
      {"unpack", Path("folder"), "1", Path("o")},
      {"pack", Path("o"), Path("folder"), "0A1B2C", "34"},
  };
  for (const auto& command : commands) {
    EXPECT_EQ(Run(command), 1) << command[0];
    EXPECT_NE(err_.str().find("Cannot read the firmware file"),
              std::string::npos)
        << err_.str();
  }
  Write("fw.bin", Firmware(5));
  EXPECT_EQ(Run({"pack", Path("folder"), Path("fw.bin"), "0A1B2C", "34"}), 1);
  EXPECT_NE(err_.str().find("Cannot write"), std::string::npos) << err_.str();
}

}  // namespace
}  // namespace burnlet
