// The report over the files a run leaves: the program, the scenario, the
// record and the flash dumps.
#include "demo_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "firmware_files.h"

namespace burnlet::demo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenario = R"({"adapters": [{"devices": [
  {"target": 0, "drive": {"vendor": "LUMETRA", "product": "DVD-RW PRB-644",
                          "revision": "TA31"}},
  {"target": 1, "drive": {"vendor": "ORIVANE", "product": "DVD-ROM",
                          "revision": "1.02", "vendor_unique": false}}]}]})";

// One block written to and committed on target 0; a probe to target 1.
constexpr const char* kRecord = R"(
{"seq":1,"kind":"execute","adapter":0,"target":1,"lun":0,"cdb":"F30F00000000000000000000","direction":"in","length":0,"status":4,"sense":"","start_ms":0,"end_ms":0}
{"seq":2,"kind":"execute","adapter":0,"target":0,"lun":0,"cdb":"F30F82000000000080000000","direction":"out","length":32768,"status":1,"sense":"","start_ms":0,"end_ms":0}
{"seq":3,"kind":"execute","adapter":0,"target":0,"lun":0,"cdb":"F30F80000000000000000000","direction":"none","length":0,"status":1,"sense":"","start_ms":0,"end_ms":2500}
)";

class DemoReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() /
        ("burnlet-demo-report-" +
         std::string(
             ::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "flash");
    slot_ = testing::DemoSlot();
    Write("burnlet.exe", testing::Blob(slot_));
    Write("scenario.json", std::string(kScenario));
    Write("record.jsonl", std::string(kRecord));
  }
  void TearDown() override { fs::remove_all(dir_); }

  template <typename Bytes>
  void Write(const fs::path& name, const Bytes& bytes) {
    std::ofstream file(dir_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(std::data(bytes)),
               static_cast<std::streamsize>(std::size(bytes)));
  }

  // A dump of target 0 that holds the image, with one byte changed at
  // `changed` when given.
  void WriteFlash(std::optional<std::size_t> changed = std::nullopt) {
    std::vector<std::uint8_t> flash(slot_);
    if (changed) flash[*changed] ^= 0x01;
    Write("flash/a0t0.bin", flash);
  }

  ReportOutcome Report() {
    return WriteReport({.program = dir_ / "burnlet.exe",
                        .scenario = dir_ / "scenario.json",
                        .record = dir_ / "record.jsonl",
                        .flashDir = dir_ / "flash"},
                       text_);
  }

  fs::path dir_;
  std::vector<std::uint8_t> slot_;
  std::ostringstream text_;
};

TEST_F(DemoReportTest, TellsWhatEachDriveReceivedAndHolds) {
  WriteFlash();
  const ReportOutcome outcome = Report();
  EXPECT_EQ(outcome.drivesHoldingImage, 1);
  EXPECT_EQ(outcome.drivesOtherwise, 0);
  EXPECT_EQ(outcome.drivesNotInScenario, 0);
  const std::string text = text_.str();
  EXPECT_NE(text.find("Adapter 0, target 0: LUMETRA DVD-RW PRB-644 TA31\n"
                      "    Commands: none\n"
                      "    Blocks written: 1, 32768 bytes in all, covering "
                      "0x0 up to 0x8000\n"
                      "    Commit (mode 0): succeeded after 2.5 s\n"
                      "    Flash: holds the image"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Adapter 0, target 1: ORIVANE DVD-ROM 1.02\n"
                      "    Commands: 1 vendor probe (1 ended in an error)\n"
                      "    Blocks written: none\n"
                      "    Commit: none\n"
                      "    Flash: not touched\n"),
            std::string::npos)
      << text;
}

TEST_F(DemoReportTest, ADriveWrittenToWithoutTheImageCounts) {
  WriteFlash(0x123456);
  const ReportOutcome changed = Report();
  EXPECT_EQ(changed.drivesHoldingImage, 0);
  EXPECT_EQ(changed.drivesOtherwise, 1);
  EXPECT_NE(text_.str().find("does NOT hold the image: it differs at offset "
                             "0x123456"),
            std::string::npos)
      << text_.str();

  fs::remove(dir_ / "flash/a0t0.bin");
  EXPECT_EQ(Report().drivesOtherwise, 1);  // no dump at all
}

// A record line for a drive the scenario does not have is told, with what
// reached it, and counted: such a record was not made against this
// scenario, and nothing about that drive can be judged.
TEST_F(DemoReportTest, ADriveOutsideTheScenarioIsToldAndCounted) {
  WriteFlash();
  Write(
      "record.jsonl",
      std::string(kRecord) +
          R"({"seq":4,"kind":"execute","adapter":1,"target":5,"lun":0,"cdb":"F30F82000000000080000000","direction":"out","length":32768,"status":1,"sense":"","start_ms":0,"end_ms":0})"
          "\n");
  const ReportOutcome outcome = Report();
  EXPECT_EQ(outcome.drivesHoldingImage, 1);
  EXPECT_EQ(outcome.drivesNotInScenario, 1);
  const std::string text = text_.str();
  EXPECT_NE(text.find("  Adapter 1, target 5: NOT a drive of the scenario, "
                      "yet the record holds requests to it\n"
                      "    Commands: none\n"
                      "    Blocks written: 1, 32768 bytes in all"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("the record names 1 drive the scenario does NOT have."),
            std::string::npos)
      << text;
}

TEST_F(DemoReportTest, RefusesInputsThatMakeNoSense) {
  Write("scenario.json", std::string(R"({"adapterz": []})"));
  EXPECT_THROW(Report(), std::runtime_error);
  Write("scenario.json", std::string(kScenario));
  Write("burnlet.exe", std::string("no firmware here"));
  EXPECT_THROW(Report(), std::runtime_error);
}

}  // namespace
}  // namespace burnlet::demo
