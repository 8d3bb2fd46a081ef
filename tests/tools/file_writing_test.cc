// The tools' file writing: an output is put in place whole or not at all, a
// file standing at a temporary name is never taken, and a failure says why
// and leaves what stood at the output's name as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_dir.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FileWriting : public ::testing::Test {
 protected:
  // The names in the folder, to see that nothing was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TestDir dir_{"burnlet-file-writing-"};
};

TEST_F(FileWriting, ReplacesTheOldFileWhole) {
  const fs::path out = dir_.Write("out.bin", {9, 9, 9, 9, 9});
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileWhole(out, bytes), std::nullopt);
  EXPECT_EQ(testing::TestDir::Read(out), bytes);
  EXPECT_EQ(Names(), std::vector<std::string>{"out.bin"});
}

// The read-back and its check come before the rename: when they fail, the
// old file is still there and the new one is gone.
TEST_F(FileWriting, AFailedReadBackLeavesTheOldFile) {
  const Bytes old = {9, 9, 9};
  const fs::path out = dir_.Write("out.bin", old);
  Bytes seen;
  const auto check = [&seen](std::span<const std::uint8_t> written) {
    seen.assign(written.begin(), written.end());
    return false;
  };
  const Bytes bytes = {1, 2, 3, 4};
  EXPECT_EQ(WriteFileWhole(out, bytes, check),
            std::string(texts::kReasonReadBack));
  EXPECT_EQ(seen, bytes) << "the check is given the bytes as read back";
  EXPECT_EQ(testing::TestDir::Read(out), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"out.bin"});
}

// Files at the first temporary names, such as ones a killed run left, are
// passed over untouched; the next free name is taken and gone afterwards.
TEST_F(FileWriting, NeverTakesAFileAtATemporaryName) {
  const Bytes leftover = {7, 7};
  dir_.Write("t0", leftover);
  dir_.Write("t1", leftover);
  const auto names = [](unsigned attempt) {
    return "t" + std::to_string(attempt);
  };
  const fs::path out = dir_ / "out.bin";
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileWhole(out, bytes, {}, names), std::nullopt);
  EXPECT_EQ(testing::TestDir::Read(out), bytes);
  EXPECT_EQ(testing::TestDir::Read(dir_ / "t0"), leftover);
  EXPECT_EQ(testing::TestDir::Read(dir_ / "t1"), leftover);
  EXPECT_EQ(Names(), (std::vector<std::string>{"out.bin", "t0", "t1"}));
}

TEST_F(FileWriting, TemporaryNamesAreShortAndDiffer) {
  EXPECT_EQ(TemporaryName(0x0123ABCDu), "~bl0123abcd.tmp");
  // Two writes in a row use different names: one that a write could not
  // remove (and so left behind) is never met again by the next.
  std::vector<std::string> used;
  const Bytes bytes = {1};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(WriteFileWhole(dir_ / "out.bin", bytes,
                             [&](std::span<const std::uint8_t>) {
                               for (const std::string& name : Names()) {
                                 if (name != "out.bin") used.push_back(name);
                               }
                               return true;
                             }),
              std::nullopt);
  }
  ASSERT_EQ(used.size(), 2u);
  EXPECT_NE(used[0], used[1]);
  EXPECT_EQ(used[0].size(), 15u);
}

// Each failure says why, in the system's words where it has some, and
// leaves nothing behind.
TEST_F(FileWriting, AFailureSaysWhyAndLeavesNothing) {
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileWhole(dir_ / "missing" / "out.bin", bytes),
            "No such file or directory");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(WriteFileWhole(dir_ / "folder", bytes),
            std::string(texts::kReasonFolder));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_EQ(Names(), std::vector<std::string>{"folder"});
}

#ifndef _WIN32
// An output name as long as the file system allows (255 bytes here) is
// written: the temporary name beside it costs nothing of it.
TEST_F(FileWriting, TakesTheLongestNameTheSystemTakes) {
  const fs::path out = dir_ / std::string(255, 'n');
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileWhole(out, bytes), std::nullopt);
  EXPECT_EQ(testing::TestDir::Read(out), bytes);
}

// Something that is not a file at the output's name is not replaced.
TEST_F(FileWriting, NeverReplacesWhatIsNotAFile) {
  const Bytes bytes = {1, 2, 3};
  EXPECT_EQ(WriteFileWhole("/dev/null", bytes),
            std::string(texts::kReasonNotAFile));
}
#endif

}  // namespace
}  // namespace burnlet
