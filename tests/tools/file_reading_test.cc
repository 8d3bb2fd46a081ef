// The tools' file reading: the size is looked at before a byte is read, so a
// file larger than the caller takes is refused at once with its true size,
// whatever its size; and the checks that no output names an input.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "file_bytes.h"
#include "same_file.h"
#include "test_dir.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;
using Outcome = FileContents::Outcome;

class FileReading : public ::testing::Test {
 protected:
  testing::TestDir dir_{"burnlet-file-reading-"};
};

TEST_F(FileReading, ReadsAFileUpToTheLimit) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  const fs::path file = dir_.Write("four.bin", bytes);
  const FileContents read = ReadFileBytes(file, 4);
  EXPECT_EQ(read.outcome, Outcome::kRead);
  EXPECT_EQ(read.bytes, bytes);
  const FileContents refused = ReadFileBytes(file, 3);
  EXPECT_EQ(refused.outcome, Outcome::kTooLarge);
  EXPECT_EQ(refused.size, 4u);
  EXPECT_TRUE(refused.bytes.empty());
}

// Sizes a 32-bit build cannot hold in memory (2 to 4 GiB) or in its size
// type (above 4 GiB), as sparse files that take no room on the disk.
TEST_F(FileReading, RefusesAHugeFileByItsTrueSize) {
#ifdef _WIN32
  // The Windows tests run under Wine, whose files may not be sparse; the
  // test command's own Wine cases (tests/tools/windows-tools) take the
  // gigabytes, with files it makes sparse itself.
  const std::uintmax_t sizes[] = {0x200001};
#else
  const std::uintmax_t sizes[] = {std::uintmax_t{3} << 30,
                                  (std::uintmax_t{4} << 30) + 5};
#endif
  for (const std::uintmax_t size : sizes) {
    const fs::path file = dir_.Write("huge.bin", {});
    fs::resize_file(file, size);
    const FileContents read = ReadFileBytes(file, 0x200000);
    EXPECT_EQ(read.outcome, Outcome::kTooLarge) << size;
    EXPECT_EQ(read.size, size);
  }
}

TEST_F(FileReading, SaysWhyAFileCannotBeRead) {
  const FileContents missing = ReadFileBytes(dir_ / "missing.bin", 100);
  EXPECT_EQ(missing.outcome, Outcome::kUnreadable);
  EXPECT_EQ(missing.reason, "No such file or directory");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(ReadFileBytes(dir_ / "folder", 100).reason,
            std::string(texts::kReasonFolder));
}

// Two names of one file are one file, however they are spelt; two files
// with the same bytes are two.
TEST_F(FileReading, TellsOneFileUnderTwoNames) {
  const fs::path file = dir_.Write("fw.bin", {1, 2, 3});
  const fs::path twin = dir_.Write("twin.bin", {1, 2, 3});
  fs::create_directory(dir_ / "sub");
  fs::create_hard_link(file, dir_ / "hard.bin");
  std::vector<fs::path> same = {
      dir_ / "." / "fw.bin", dir_ / "sub" / ".." / "fw.bin", dir_ / "hard.bin"};
#ifdef _WIN32
  same.push_back(dir_ / "FW.BIN");
  same.push_back(fs::path(dir_.path().wstring() + L"\\.\\fw.bin"));
#else
  fs::create_symlink("fw.bin", dir_ / "link.bin");
  same.push_back(dir_ / "link.bin");
#endif
  for (const fs::path& name : same) {
    EXPECT_TRUE(SameFile(name, file)) << name;
    const auto refusal = OutputIsAnInput(name, {&twin, &file});
    ASSERT_TRUE(refusal.has_value()) << name;
    EXPECT_NE(refusal->find("is the same file as the input"),
              std::string::npos);
  }
  EXPECT_FALSE(SameFile(twin, file));
  EXPECT_FALSE(SameFile(dir_ / "new.bin", file));
  EXPECT_EQ(OutputIsAnInput(dir_ / "new.bin", {&file, &twin}), std::nullopt);
}

}  // namespace
}  // namespace burnlet
