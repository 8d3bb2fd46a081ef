// The build step on files: what it writes when nothing is refused, and each
// refusal, with the field, value and limit it names and no blob left behind.
#include "embedder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "demo_image.h"
#include "embedder_rig.h"
#include "packer.h"
#include "test_images.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// Most firmware here is the demo image, which the project's own builds and
// tests are allowed to carry: Run gives the option that allows it, and
// RunAsABuilder runs the command line as a drive maker types it.
class Embedder : public testing::EmbedderRig {
 protected:
  Embedder() : EmbedderRig("burnlet-embedder-") {}

  int Run(std::vector<std::string> args) {
    args.push_back("--allow-demo-image");
    return EmbedderRig::Run(args);
  }
  int RunAsABuilder(const std::vector<std::string>& args) {
    return EmbedderRig::Run(args);
  }
};

TEST_F(Embedder, WritesMarkerSlotAndDescriptorBackToBack) {
  const auto image = MakeDemoImage(kDemoImageMinLength);
  const fs::path firmware = dir_.Write("demo.bin", image);
  const fs::path blob = dir_ / "blob.bin";
  ASSERT_EQ(Run({"--firmware",
                 firmware.string(),
                 "--model",
                 "PRA-533",
                 "--revision",
                 "tB07",
                 "--skip-brand-check",
                 "1",
                 "--commit-mode",
                 "0x0C",
                 "--image-start",
                 "0x20",
                 "--image-length",
                 "0x100000",
                 "--block-size",
                 "4096",
                 "--timeout-seconds",
                 "0x12C",
                 "--reserved25",
                 "0xCAFEF00D",
                 "--reserved29",
                 "0x99",
                 "--out",
                 blob.string()}),
            0)
      << err_.str();

  const auto bytes = testing::TestDir::Read(blob);
  ASSERT_EQ(bytes.size(), kBlobSize);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "[[[-->");
  const auto slot = bytes.begin() + 6;
  EXPECT_TRUE(std::equal(image.begin(), image.end(), slot));
  EXPECT_TRUE(std::all_of(slot + static_cast<std::ptrdiff_t>(image.size()),
                          slot + kImageSlotSize,
                          [](std::uint8_t b) { return b == 0; }));
  const std::vector<std::uint8_t> descriptor(slot + kImageSlotSize,
                                             bytes.end());
  const std::vector<std::uint8_t> expected = {
      0x01, 0x0C, 0,    0,    'P',  'R',  'A',  '-',  '5',  '3',  '3',
      0,    't',  'B',  '0',  '7',  0,    0x00, 0x20, 0x00, 0x10, 0x00,
      0x00, 0x10, 0x00, 0xCA, 0xFE, 0xF0, 0x0D, 0x99, 0x01, 0x2C};
  EXPECT_EQ(descriptor, expected);
}

TEST_F(Embedder, ChecksWithoutWritingWhenNoOutputIsGiven) {
  const fs::path firmware = dir_.Write("demo.bin", MakeDemoImage(0x1A0000));
  EXPECT_EQ(Run({"--firmware", firmware.string()}), 0) << err_.str();
  EXPECT_NE(out_.str().find("nothing refused"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(Embedder, AcceptsAPackedImageForFamilyB) {
  // A packed image is shorter than what it unpacks to.
  const auto demo = MakeDemoImage(0x1A0000);
  const auto packed = pack::PackImages(
      std::vector<pack::RawEntry>{{demo, {0x01, 0x02, 0x03}, {'3', '4'}}});
  const fs::path firmware = dir_.Write("packed.bin", packed);
  EXPECT_EQ(Run({"--firmware", firmware.string(), "--out",
                 (dir_ / "blob.bin").string()}),
            0)
      << err_.str();
}

struct RefusedBuild {
  std::string name;
  std::vector<std::string> args;  // besides --firmware and --out
  std::string file;               // which firmware file
  std::vector<std::string> mentions;
};

// A refusal touches nothing: an earlier build's blob at the output's name is
// still there, byte for byte. (The build itself removes it before it runs
// the step; see build_step_refuses.cmake.)
TEST_F(Embedder, RefusesAndLeavesAnEarlierBlobAsItWas) {
  auto badChecksum = MakeDemoImage(0x1A0000);
  badChecksum[0x1000] ^= 0x01;
  auto tooLarge = MakeDemoImage(0x200000);
  tooLarge.push_back(0xFF);
  auto tooShort = MakeDemoImage(0x1A0000);
  tooShort.resize(kChecksumRange);  // still passes the checksum
  // Cut off inside the range the checksum covers: the zeros behind its end
  // would also fail the checksum, but the file is named as too short.
  auto cutOff = MakeDemoImage(0x1A0000);
  cutOff.resize(0x100000);
  // A packed image cut off after its header: its data would read as zeros.
  auto cutPacked = pack::PackImages(std::vector<pack::RawEntry>{
      {MakeDemoImage(0x1A0000), {0x01, 0x02, 0x03}, {'3', '4'}}});
  cutPacked.resize(48);
  const std::map<std::string, fs::path> files = {
      {"demo", dir_.Write("demo.bin", MakeDemoImage(0x1A0000))},
      {"long demo", dir_.Write("long.bin", MakeDemoImage(0x1C0000))},
      {"bad checksum", dir_.Write("bad-checksum.bin", badChecksum)},
      {"too large", dir_.Write("too-large.bin", tooLarge)},
      {"too short", dir_.Write("too-short.bin", tooShort)},
      {"cut off", dir_.Write("cut-off.bin", cutOff)},
      {"missing", dir_ / "missing.bin"},
      {"empty", dir_.Write("empty.bin", {})},
      {"cut packed", dir_.Write("cut-packed.bin", cutPacked)},
  };
  const std::vector<RefusedBuild> builds = {
      {"model of no family",
       {"--model", "PRB-647"},
       "demo",
       {"ModelName \"PRB-647\"", "PRB-641 to PRB-646"}},
      {"model too long for its field",
       {"--model", "PRB-6440"},
       "demo",
       {"ModelName \"PRB-6440\""}},
      {"block size 0",
       {"--block-size", "0"},
       "demo",
       {"BlockSize 0x0", "1 to 65535"}},
      {"block size 65536",
       {"--block-size", "65536"},
       "demo",
       {"BlockSize 0x10000", "1 to 65535"}},
      {"region past the slot",
       {"--image-start", "0x1000", "--image-length", "0x200000"},
       "demo",
       {"ImageStart 0x1000", "ImageLength 0x200000", "0x201000", "0x200000"}},
      {"family C second region not above its start",
       {"--model", "PRC-753", "--commit-mode", "5", "--image-length",
        "0x1A0000"},
       "long demo",
       {"ImageLength 0x1A0000", "CommitMode 5", "0x1B0000"}},
      {"raw image failing the checksum",
       {},
       "bad checksum",
       {"checksum", "0x19FFFA"}},
      {"image file larger than the slot",
       {},
       "too large",
       {"2097153 bytes", "2097152 (0x200000)"}},
      {"image file shorter than the upload",
       {},
       "too short",
       {"1703932 bytes", "0x1A0000"}},
      {"empty image file", {}, "empty", {"0 bytes", "0x1A0000"}},
      {"image file cut off inside the checksum's range",
       {},
       "cut off",
       {"1048576 bytes", "up to offset 0x1A0000", "uploaded as zeros"}},
      {"image file that is not there",
       {},
       "missing",
       {"Cannot read the firmware file", "missing.bin: "}},
      {"family C second region past the end of the file",
       {"--model", "PRC-753", "--commit-mode", "4", "--image-length",
        "0x1C8000"},
       "long demo",
       {"1835008 bytes", "0x1C8000"}},
      {"packed file cut off after its header",
       {},
       "cut packed",
       {"Packed entry 1", "from offset 0x30",
        "past the end of the firmware file", "48 bytes"}},
      {"no time for the commit",
       {"--timeout-seconds", "0"},
       "demo",
       {"TimeoutSeconds 0", "at least 1"}},
      {"whole blocks stop short of the image",
       {"--block-size", "0x7000"},
       "demo",
       {"BlockSize 0x7000", "0x19D000", "0x1A0000"}},
      // Past the image the start-up check protects, but inside the file.
      {"family C second region's partial block inside the file",
       {"--model", "PRC-753", "--commit-mode", "4", "--image-length",
        "0x1C0000", "--block-size", "0x6800"},
       "long demo",
       {"BlockSize 0x6800", "0x1B0000", "0x1BD000", "0x1C0000"}},
      // The region's whole blocks end where the file does; its partial last
      // block, past the file, is refused all the same.
      {"family C second region's partial block past the end of the file",
       {"--model", "PRC-753", "--commit-mode", "4", "--image-length",
        "0x1C4000"},
       "long demo",
       {"BlockSize 0x8000", "from 0x1B0000 to 0x1C4000", "bytes 0x1C0000"}},
      {"CommitMode too large for its byte",
       {"--commit-mode", "256"},
       "demo",
       {"CommitMode 0x100", "1-byte", "0xFF"}},
      {"SkipBrandCheck too large for its byte",
       {"--skip-brand-check", "0x100"},
       "demo",
       {"SkipBrandCheck 0x100", "0xFF"}},
      {"ImageStart too large for its field",
       {"--image-start", "0x10000"},
       "demo",
       {"ImageStart 0x10000", "2-byte", "0xFFFF"}},
      {"ImageLength too large for its field",
       {"--image-length", "0x100000000"},
       "demo",
       {"ImageLength 0x100000000", "4-byte", "0xFFFFFFFF"}},
      {"TimeoutSeconds too large for its field",
       {"--timeout-seconds", "65536"},
       "demo",
       {"TimeoutSeconds 0x10000", "0xFFFF"}},
      {"reserved number too large",
       {"--reserved25", "0x1FFFFFFFF"},
       "demo",
       {"Reserved25 0x1FFFFFFFF", "0xFFFFFFFF"}},
      {"reserved byte too large",
       {"--reserved29", "300"},
       "demo",
       {"Reserved29 0x12C", "0xFF"}},
      {"revision of three characters",
       {"--revision", "TA3"},
       "demo",
       {"Revision \"TA3\"", "two letters followed by two digits"}},
      {"revision of five characters",
       {"--revision", "TA345"},
       "demo",
       {"Revision \"TA345\""}},
      {"revision with a digit for a letter",
       {"--revision", "T434"},
       "demo",
       {"Revision \"T434\""}},
      {"revision with a letter for a digit",
       {"--revision", "TA3X"},
       "demo",
       {"Revision \"TA3X\""}},
      // After a failed commit the drive's revision is compared with this
      // one, and a reply counts only when its last revision byte is not
      // zero: a revision must end in a letter or digit, never a blank or
      // other sign.
      {"revision ending in a blank",
       {"--revision", "TA3 "},
       "demo",
       {"Revision \"TA3 \""}},
      {"revision ending in a sign",
       {"--revision", "TA3."},
       "demo",
       {"Revision \"TA3.\""}},
  };
  const fs::path blob = dir_ / "blob.bin";
  const std::vector<std::uint8_t> earlier = {1, 2, 3};
  for (const RefusedBuild& build : builds) {
    dir_.Write("blob.bin", earlier);  // an earlier build's blob
    std::vector<std::string> args = {
        "--firmware", files.at(build.file).string(), "--out", blob.string()};
    args.insert(args.end(), build.args.begin(), build.args.end());
    EXPECT_EQ(Run(args), 1) << build.name;
    const std::string err = err_.str();
    EXPECT_EQ(err.rfind("Refused: ", 0), 0u) << build.name << ": " << err;
    for (const std::string& mention : build.mentions) {
      EXPECT_NE(err.find(mention), std::string::npos)
          << build.name << ": \"" << mention << "\" missing in: " << err;
    }
    EXPECT_EQ(testing::TestDir::Read(blob), earlier) << build.name;
  }
}

// The firmware file is never written over, whatever name the output gives
// it; the refusal comes before anything is read or written.
TEST_F(Embedder, NeverWritesOverTheFirmwareFile) {
  const auto image = MakeDemoImage(0x1A0000);
  const fs::path firmware = dir_.Write("fw.bin", image);
  fs::create_directory(dir_ / "sub");
  std::error_code noLink;
  fs::create_hard_link(firmware, dir_ / "hard.bin", noLink);
  ASSERT_FALSE(noLink) << noLink.message();
  std::vector<fs::path> sameFile = {firmware, dir_ / "." / "fw.bin",
                                    dir_ / "sub" / ".." / "fw.bin",
                                    dir_ / "hard.bin"};
#ifdef _WIN32
  // Windows' names ignore letter case and take backslashes.
  sameFile.push_back(dir_ / "FW.BIN");
  sameFile.push_back(fs::path(dir_.path().wstring() + L"\\.\\fw.bin"));
#else
  if (!fs::exists(dir_ / "FW.BIN")) {
    fs::create_symlink("fw.bin", dir_ / "link.bin", noLink);
    if (!noLink) sameFile.push_back(dir_ / "link.bin");
  }
#endif
  for (const fs::path& output : sameFile) {
    EXPECT_EQ(Run({"--firmware", firmware.string(), "--out", output.string()}),
              1)
        << output;
    EXPECT_NE(err_.str().find("is the same file as the input"),
              std::string::npos)
        << err_.str();
    EXPECT_EQ(testing::TestDir::Read(firmware), image) << output;
  }
}

// A write that fails says why, in the system's words.
TEST_F(Embedder, AFailedWriteSaysWhy) {
  const fs::path firmware = dir_.Write("demo.bin", MakeDemoImage(0x1A0000));
  const fs::path out = dir_ / "missing" / "blob.bin";
  EXPECT_EQ(Run({"--firmware", firmware.string(), "--out", out.string()}), 1);
  EXPECT_NE(err_.str().find("Cannot write " + out.string() +
                            ": No such file or directory."),
            std::string::npos)
      << err_.str();
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(Run({"--firmware", firmware.string(), "--out",
                 (dir_ / "folder").string()}),
            1);
  EXPECT_NE(err_.str().find(": it is a folder."), std::string::npos)
      << err_.str();
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

TEST_F(Embedder, RejectsACommandLineItDoesNotUnderstand) {
  const fs::path firmware = dir_.Write("demo.bin", MakeDemoImage(0x1A0000));
  const std::string path = firmware.string();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "Usage"},
      {{"--model", "PRB-644"}, "Usage"},
      {{"--into", path, "--firmware", path}, "Usage"},
      {{"--firmware"},
       "--firmware needs a value: \"burnlet-embed --help\" shows the usage.\n"},
      {{"--firmware", path, "--colour", "blue"},
       "Unknown option --colour: \"burnlet-embed --help\" shows the usage.\n"},
      {{path}, "Unknown option " + path + ": "},
      {{"--firmware", path, "--model", "PRB-643", "--model", "PRB-644"},
       "--model is given twice: give each option once.\n"},
      {{"--firmware", path, "--out", "a.bin", "--firmware", path},
       "--firmware is given twice"},
      {{"--firmware", path, "--block-size", "32k"},
       "--block-size \"32k\" is not a number"},
      {{"--firmware", path, "--image-start", "-1"}, "is not a number"},
      {{"--firmware", path, "--image-length", "0x"}, "is not a number"},
      {{"--firmware", path, "--image-length", "18446744073709551616"},
       "--image-length \"18446744073709551616\" is too large"},
      {{"--firmware", path, "--reserved25", "99999999999999999999999"},
       "--reserved25 \"99999999999999999999999\" is too large"},
      {{"--firmware", path, "--image-start", "0x1FFFFFFFFFFFFFFFF"},
       "is too large"},
      // Without --into the output is the build's blob, never a program.
      {{"--firmware", path, "--out", "MyUpdater.exe"},
       "--out MyUpdater.exe names a program, but without --into"},
      {{"--firmware", path, "--out", "UPDATE.EXE"}, "give the template too"},
      {{"--firmware", path, "--maker", "ACME"},
       "--maker sets a file property of the program that --into makes"},
      {{"--firmware", path, "--out", "a.bin", "--product", "X"},
       "--product sets a file property"},
      {{"--firmware", path, "--allow-demo-image", "yes"},
       "Unknown option yes: "},
  };
  for (const auto& [args, mention] : cases) {
    EXPECT_EQ(RunAsABuilder(args), 2) << mention;
    const std::string err = err_.str();
    EXPECT_NE(err.find(mention), std::string::npos) << err;
    // A fault is told in one line, not with the whole usage.
    if (mention != "Usage") {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

// A refused command line writes nothing, whatever it names.
TEST_F(Embedder, WritesNoProgramNamedOutputWithoutInto) {
  const fs::path firmware = dir_.Write("demo.bin", MakeDemoImage(0x1A0000));
  EXPECT_EQ(RunAsABuilder({"--firmware", firmware.string(), "--out",
                           (dir_ / "MyUpdater.exe").string()}),
            2);
  EXPECT_FALSE(fs::exists(dir_ / "MyUpdater.exe"));
}

// The demo image is firmware for no drive: refused, by the banner every
// demo image carries whatever its length, as a raw file and as what any
// entry of a packed file unpacks to, unless the project's own build allows
// it. Firmware whose banner is overwritten (checksum sealed again) is
// firmware like any other.
TEST_F(Embedder, RefusesTheDemoImageAsFirmware) {
  const auto demo = MakeDemoImage(0x1A0000);
  auto notDemo = demo;
  notDemo[kDemoBannerOffset + 8] = 'X';  // "BURNLET XEMO ..."
  SealChecksum(notDemo);
  const auto packed = [](const std::vector<std::uint8_t>& first,
                         const std::vector<std::uint8_t>& second) {
    return pack::PackImages(
        std::vector<pack::RawEntry>{{first, {0x01, 0x02, 0x03}, {'3', '4'}},
                                    {second, {0x01, 0x02, 0x04}, {'3', '5'}}},
        {.optimalPasses = 0});
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    const char* says;  // nullptr: accepted
  };
  const Case cases[] = {
      {"raw demo", demo,
       "is Burnlet's demo image (it carries \"BURNLET DEMO "
       "FIRMWARE TA34\" at offset 0x40)"},
      {"long raw demo", MakeDemoImage(0x200000), "is Burnlet's demo image"},
      {"demo as entry 1", packed(demo, notDemo),
       "Packed entry 1 of the firmware file"},
      {"demo as entry 2", packed(notDemo, demo),
       "Packed entry 2 of the firmware file"},
      {"banner overwritten", notDemo, nullptr},
      {"packed, banners overwritten", packed(notDemo, notDemo), nullptr},
  };
  for (const Case& c : cases) {
    const fs::path firmware = dir_.Write("fw.bin", c.file);
    const fs::path blob = dir_ / "blob.bin";
    fs::remove(blob);
    const std::vector<std::string> args = {"--firmware", firmware.string(),
                                           "--out", blob.string()};
    if (c.says == nullptr) {
      EXPECT_EQ(RunAsABuilder(args), 0) << c.name << ": " << err_.str();
      continue;
    }
    EXPECT_EQ(RunAsABuilder(args), 1) << c.name;
    EXPECT_NE(err_.str().find(c.says), std::string::npos)
        << c.name << ": " << err_.str();
    EXPECT_FALSE(fs::exists(blob)) << c.name;
    EXPECT_EQ(Run(args), 0) << c.name << " allowed: " << err_.str();
  }
}

TEST_F(Embedder, SaysWhenTheFirmwareFileCannotBeRead) {
  const std::string missing = (dir_ / "missing.bin").string();
  EXPECT_EQ(Run({"--firmware", missing}), 1);
  EXPECT_NE(err_.str().find("Cannot read the firmware file " + missing + ": "),
            std::string::npos)
      << err_.str();
}

}  // namespace
}  // namespace burnlet
