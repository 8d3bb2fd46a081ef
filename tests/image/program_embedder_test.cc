// burnlet-embed --into: a built program file's firmware replaced in a copy.
// The program files here are small PE files (pe_fixture.h) whose data is
// stand-in code bytes around the blob the build step writes, with marker
// copies that carry no firmware, as a real program has (its code names the
// marker), and whose resources hold the version strings a template has.
#include "program_embedder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "burnlet_version.h"
#include "embedder.h"
#include "embedder_rig.h"
#include "pe_fixture.h"
#include "test_images.h"
#include "version_fields.h"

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

// The version strings a template carries, each at its reserved width.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::vector<std::pair<std::string, std::string>> TemplateStrings(
    std::string version = std::string(kReleaseVersion)) {
  return {{"CompanyName", Padded("", kMakerWidth)},
          {"FileDescription", Padded("Template", kDescriptionWidth)},
          {"ProductName", Padded("Burnlet", kProductWidth)},
          {"ProductVersion", version}};
}

class IntoProgram : public testing::EmbedderRig {
 protected:
  IntoProgram() : EmbedderRig("burnlet-into-") {}

  // A blob as the build step writes it, for the given image and values.
  Bytes Blob(const Bytes& image, const DescriptorValues& values) {
    const fs::path firmware = dir_.Write("blob-source.bin", image);
    EXPECT_TRUE(ImageChecksumRule(image));
    const fs::path blob = dir_ / "blob.bin";
    EmbedRequest request{firmware, values, blob, {}, {}, {}, false};
    EXPECT_EQ(EmbedFirmware(request), std::nullopt);
    return testing::TestDir::Read(blob);
  }

  // The template's blob: the marker, then zeros.
  static Bytes TemplateBlob() {
    Bytes blob(kBlobSize, 0);
    std::copy(kImageMarker.begin(), kImageMarker.end(), blob.begin());
    return blob;
  }

  // Code with a marker copy in it, the blob, more code with a marker copy.
  static Bytes Code(const Bytes& blob) {
    const Bytes code(4096, 0x90);
    return Concat({code, Marker(), code, blob, code, Marker(), code});
  }

  // A program file of an odd length (one byte behind its sections).
  static testing::PeFixture Program(
      const Bytes& blob,
      std::vector<std::pair<std::string, std::string>> strings =
          TemplateStrings()) {
    auto fixture = testing::MakePeFixture(Code(blob), strings);
    fixture.bytes.push_back(0x5A);
    return fixture;
  }
};

// From the template or from an updater made earlier: only the slot, the
// descriptor, the file properties and the checksum change, in a new file.
TEST_F(IntoProgram, MakesAnUpdaterWithItsPropertiesAndChecksum) {
  const Bytes image = Image(kMainImageSize, 7);
  const fs::path firmware = dir_.Write("fw.bin", image);
  DescriptorValues values;
  values.modelName = "PRB-643";
  values.revision = "TB12";
  const Bytes expectedBlob = Blob(image, values);
  const Bytes inputs[] = {TemplateBlob(), Blob(testing::RawSlot(), {})};
  for (const Bytes& blob : inputs) {
    const auto fixture = Program(blob);
    const fs::path input = dir_.Write("burnlet.exe", fixture.bytes);
    const fs::path output = dir_ / "updater.exe";
    fs::remove(output);
    ASSERT_EQ(
        Run({"--into", input.string(), "--out", output.string(), "--firmware",
             firmware.string(), "--model", "PRB-643", "--revision", "TB12",
             "--maker", "Lumetra Devices", "--product", "PRB-643 Updater"}),
        0)
        << err_.str();
    EXPECT_NE(out_.str().find(input.string() + " is Burnlet " +
                              std::string(kReleaseVersion) + ".\n"),
              std::string::npos)
        << out_.str();
    EXPECT_NE(out_.str().find("Made "), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("sign"), std::string::npos) << out_.str();

    const Bytes made = testing::TestDir::Read(output);
    ASSERT_EQ(made.size(), fixture.bytes.size());
    EXPECT_EQ(testing::ValueAt(fixture, made, "FileDescription"),
              Padded("Firmware updater for PRB-643, revision TB12",
                     kDescriptionWidth));
    EXPECT_EQ(testing::ValueAt(fixture, made, "CompanyName"),
              Padded("Lumetra Devices", kMakerWidth));
    EXPECT_EQ(testing::ValueAt(fixture, made, "ProductName"),
              Padded("PRB-643 Updater", kProductWidth));
    EXPECT_EQ(testing::Read32At(made, fixture.checksumField),
              testing::ExpectedChecksum(made, fixture.checksumField));
    // Everything else is the input's, with the new blob in place of the old.
    Bytes expected = Program(expectedBlob).bytes;
    for (const auto& [key, place] : fixture.values) {
      const auto [offset, width] = place;
      std::copy_n(made.begin() + static_cast<std::ptrdiff_t>(offset), 2 * width,
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
    }
    std::copy_n(
        made.begin() + static_cast<std::ptrdiff_t>(fixture.checksumField), 4,
        expected.begin() + static_cast<std::ptrdiff_t>(fixture.checksumField));
    EXPECT_EQ(made, expected);
    EXPECT_EQ(testing::TestDir::Read(input), fixture.bytes)
        << "the input changed";
  }
}

// A signed program: the copy carries no signature (data directory 4 zero,
// the file cut where the table began) and a checksum that holds, and the
// tool says to sign it again; a table that does not end the file is
// refused. The input is never changed.
TEST_F(IntoProgram, TakesTheSignatureOffTheCopy) {
  auto fixture =
      testing::MakePeFixture(Code(TemplateBlob()), TemplateStrings());
  const std::size_t tableAt = fixture.bytes.size();
  const Bytes table(0x208, 0xC3);
  Bytes signedFile = Concat({fixture.bytes, table});
  testing::Put32(signedFile, fixture.certificateEntry,
                 static_cast<std::uint32_t>(tableAt));
  testing::Put32(signedFile, fixture.certificateEntry + 4, 0x208);
  const fs::path input = dir_.Write("signed.exe", signedFile);
  const fs::path firmware = dir_.Write("fw.bin", Image());
  const fs::path output = dir_ / "updater.exe";
  ASSERT_EQ(Run({"--into", input.string(), "--out", output.string(),
                 "--firmware", firmware.string()}),
            0)
      << err_.str();
  EXPECT_NE(out_.str().find("sign " + output.string() + " again"),
            std::string::npos)
      << out_.str();
  const Bytes made = testing::TestDir::Read(output);
  ASSERT_EQ(made.size(), tableAt);
  EXPECT_EQ(testing::Read32At(made, fixture.certificateEntry), 0u);
  EXPECT_EQ(testing::Read32At(made, fixture.certificateEntry + 4), 0u);
  EXPECT_EQ(testing::Read32At(made, fixture.checksumField),
            testing::ExpectedChecksum(made, fixture.checksumField));
  EXPECT_EQ(testing::TestDir::Read(input), signedFile);

  Bytes trailing = Concat({signedFile, Bytes(16, 0x11)});
  const fs::path notAtEnd = dir_.Write("trailing.exe", trailing);
  fs::remove(output);
  EXPECT_EQ(Run({"--into", notAtEnd.string(), "--out", output.string(),
                 "--firmware", firmware.string()}),
            1);
  EXPECT_NE(err_.str().find("does not end the file"), std::string::npos)
      << err_.str();
  EXPECT_FALSE(fs::exists(output));
}

// Only a Burnlet program of the tool's own release with exactly one slot,
// inside a section, whose firmware passes the check (or is the template's
// empty slot) is taken; anything else is refused, naming what was found,
// and whatever stood at the output's name is still there, byte for byte.
TEST_F(IntoProgram, RefusesAnythingButAProgramOfThisRelease) {
  const Bytes blob = Blob(testing::RawSlot(), {});
  auto damagedBlob = blob;
  damagedBlob[6 + 0x100] ^= 0x01;  // the image checksum no longer holds
  auto notQuiteTemplate = TemplateBlob();
  notQuiteTemplate[6 + kImageSlotSize] = 1;  // a descriptor byte
  const Bytes code(100, 0x90);
  auto noVersion = TemplateStrings();
  noVersion.pop_back();
  auto shortMaker = TemplateStrings();
  shortMaker[0].second = "";
  struct Case {
    const char* name;
    Bytes program;
    const char* says;
  };
  const Case cases[] = {
      {"no program", Bytes(3 * kImageSlotSize, 0x90),
       "is not a 32-bit Windows program"},
      {"the build's blob", blob, "is not a 32-bit Windows program"},
      {"no marker",
       testing::MakePeFixture(Bytes(kBlobSize, 0x90), TemplateStrings()).bytes,
       "holds no firmware slot"},
      {"markers only", Program({}).bytes, "holds no firmware slot"},
      {"damaged firmware", Program(damagedBlob).bytes,
       "holds no usable firmware slot"},
      {"zero slot, one descriptor byte", Program(notQuiteTemplate).bytes,
       "holds no usable firmware slot"},
      {"two slots", Program(Concat({code, blob, code, blob, code})).bytes,
       "holds 2 firmware slots (markers at file offsets "},
      {"slot appended to a program", Concat({Program({}).bytes, blob}),
       "lies outside the program's sections"},
      {"another release",
       Program(blob, TemplateStrings("0.9.0+g1234567")).bytes,
       "is from Burnlet 0.9.0+g1234567, but this burnlet-embed is from "
       "Burnlet "},
      {"no version", Program(blob, noVersion).bytes,
       "hold no ProductVersion that can be filled in"},
      {"no room for the maker", Program(blob, shortMaker).bytes,
       "--maker \"ACME\" is 4 characters long: the file properties hold at "
       "most 0."},
  };
  const fs::path firmware = dir_.Write("fw.bin", Image());
  const Bytes earlier = {1, 2, 3};
  for (const Case& c : cases) {
    const fs::path input = dir_.Write("in.exe", c.program);
    dir_.Write("out.exe", earlier);
    EXPECT_EQ(
        Run({"--into", input.string(), "--out", (dir_ / "out.exe").string(),
             "--firmware", firmware.string(), "--maker", "ACME"}),
        1)
        << c.name;
    EXPECT_NE(err_.str().find(c.says), std::string::npos)
        << c.name << ": " << err_.str();
    EXPECT_EQ(testing::TestDir::Read(dir_ / "out.exe"), earlier) << c.name;
    EXPECT_EQ(testing::TestDir::Read(input), c.program) << c.name;
  }
}

// A maker's or product's name longer than the room the template reserves
// is refused, naming the limit, not cut short.
TEST_F(IntoProgram, RefusesANameTooLongForTheProperties) {
  const fs::path input =
      dir_.Write("burnlet.exe", Program(TemplateBlob()).bytes);
  const fs::path firmware = dir_.Write("fw.bin", Image());
  const std::string fits(kMakerWidth, 'M');
  const std::string output = (dir_ / "out.exe").string();
  EXPECT_EQ(Run({"--into", input.string(), "--out", output, "--firmware",
                 firmware.string(), "--maker", fits}),
            0)
      << err_.str();
  fs::remove(output);
  EXPECT_EQ(Run({"--into", input.string(), "--out", output, "--firmware",
                 firmware.string(), "--product", fits + "P"}),
            1);
  EXPECT_NE(err_.str().find(" is " + std::to_string(kMakerWidth + 1) +
                            " characters long: the file properties hold at "
                            "most " +
                            std::to_string(kProductWidth) + "."),
            std::string::npos)
      << err_.str();
  EXPECT_FALSE(fs::exists(output));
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
  const Bytes program = Program(Blob(testing::RawSlot(), {})).bytes;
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
