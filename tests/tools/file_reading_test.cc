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
// with the same bytes are two. (A program file is among them: on Windows the
// C run-time's stat gives one .exe file different modes under a short and a
// longer name.)
TEST_F(FileReading, TellsOneFileUnderTwoNames) {
  const fs::path file = dir_.Write("fw.bin", {1, 2, 3});
  const fs::path program = dir_.Write("x.exe", {4, 5});
  const fs::path twin = dir_.Write("twin.bin", {1, 2, 3});
  fs::create_directory(dir_ / "sub");
  fs::create_hard_link(file, dir_ / "hard.bin");
  std::vector<std::pair<fs::path, fs::path>> same = {
      {dir_ / "." / "fw.bin", file},
      {dir_ / "sub" / ".." / "fw.bin", file},
      {dir_ / "hard.bin", file},
      {dir_ / "." / "x.exe", program},
      {dir_ / "sub" / ".." / "x.exe", program},
      // Relative names, as a builder types them (see the folder change).
      {fs::path(".") / "x.exe", "x.exe"}};
#ifdef _WIN32
  same.push_back({dir_ / "FW.BIN", file});
  same.push_back({fs::path(dir_.path().wstring() + L"\\.\\fw.bin"), file});
  same.push_back({fs::path(L".\\X.EXE"), "x.exe"});
#else
  fs::create_symlink("fw.bin", dir_ / "link.bin");
  same.push_back({dir_ / "link.bin", file});
#endif
  const fs::path here = fs::current_path();
  fs::current_path(dir_.path());
  for (const auto& [name, input] : same) {
    EXPECT_TRUE(SameFile(name, input)) << name;
    const auto refusal = OutputIsAnInput(name, {&twin, &input});
    EXPECT_NE(refusal.value_or("").find("is the same file as the input"),
              std::string::npos)
        << name;
  }
  fs::current_path(here);
  EXPECT_FALSE(SameFile(twin, file));
  EXPECT_FALSE(SameFile(dir_ / "new.bin", file));
  EXPECT_EQ(OutputIsAnInput(dir_ / "new.bin", {&file, &twin}), std::nullopt);
}

}  // namespace
}  // namespace burnlet
