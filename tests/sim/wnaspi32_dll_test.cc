// The Windows build of the simulated layer, loaded with LoadLibraryA under
// Wine: both entry points answer a scenario, a delayed request completes in
// real time, a commit writes the drive's flash file, and the record file
// holds one JSON object per request. The execute requests use the
// program's own request structure, so its layout is checked on the real
// 32-bit ABI as well.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "aspi/aspi_request.h"
#include "ports/aspi_entry_points.h"
#include "sim/win32/dll_loader.h"

namespace burnlet::sim::win32 {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenario = R"({
  "adapters": [{"max_targets": 8, "devices": [
    {"target": 0, "type": 0},
    {"target": 3, "drive": {"vendor": "VEXA", "revision": "KB21",
                            "flash_size": 4096, "latency_ms": 300,
                            "commit": {"revision_after": "KB22"}}}]}]})";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class WnaspiDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / "burnlet_wnaspi32_test";
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "scenario.json") << kScenario;
    SetEnvironment("BURNLET_SIM_SCENARIO", (dir_ / "scenario.json").string());
    SetEnvironment("BURNLET_SIM_RECORD", (dir_ / "record.jsonl").string());
    // A Unix path, as a shell script under Wine would give it.
    SetEnvironment("BURNLET_SIM_FLASH_DIR", BURNLET_UNIX_DIR);
    flashFile_ = fs::path(WindowsPath(BURNLET_UNIX_DIR)) / "a0t3.bin";
    fs::remove(flashFile_);
  }

  // Polls the status byte as the program does, for at most 5 s.
  static std::uint8_t Poll(AspiRequest& r) {
    for (int i = 0; i < 500; ++i) {
      const std::uint8_t status = std::atomic_ref<std::uint8_t>(r.status).load(
          std::memory_order_acquire);
      if (status != 0) return status;
      SleepMilliseconds(10);
    }
    return 0;
  }
  static std::uint8_t Run(SendCommandFn send, AspiRequest& r) {
    send(&r);
    return Poll(r);
  }

  AspiRequest Request(std::uint8_t flags, std::uint32_t length,
                      std::initializer_list<std::uint8_t> cdb) {
    AspiRequest r{};
    r.commandCode = kAspiExecuteCommand;
    r.target = 3;
    r.flags = flags;
    r.bufferLength = length;
    r.bufferAddress =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(buffer_));
    r.senseLength = 14;
    r.cdbLength = 12;
    std::copy(cdb.begin(), cdb.end(), r.cdb);
    return r;
  }

  fs::path dir_;
  fs::path flashFile_;
  std::uint8_t buffer_[4096] = {};
};

TEST_F(WnaspiDllTest, AnswersTheProgramsRequests) {
  static_assert(sizeof(void*) == 4, "runs on the 32-bit Windows build");
  LoadedLibrary dll(BURNLET_SIM_DLL);
  ASSERT_TRUE(dll.Loaded()) << BURNLET_SIM_DLL;
  const auto support =
      reinterpret_cast<GetSupportInfoFn>(dll.Entry("GetASPI32SupportInfo"));
  const auto send =
      reinterpret_cast<SendCommandFn>(dll.Entry("SendASPI32Command"));
  ASSERT_NE(support, nullptr);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(support(), 0x0101u);

  std::uint8_t query[256] = {};
  query[0] = kAspiGetDeviceType;
  query[8] = 3;
  EXPECT_EQ(send(query), 1u);
  EXPECT_EQ(query[10], 5);

  // The drive takes 300 ms: the call returns first, the status comes later.
  AspiRequest inquiry = Request(kFlagsDataIn, 36, {0x12, 0, 0, 0, 36});
  EXPECT_EQ(send(&inquiry), 0u);
  EXPECT_EQ(inquiry.status, 0);
  EXPECT_EQ(Poll(inquiry), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer_) + 8, 4), "VEXA");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer_) + 32, 4), "KB21");

  std::memset(buffer_, 0x5A, 16);
  AspiRequest write = Request(kFlagsDataOut, 16,
                              {0xF3, 0x0F, 0x82, 0, 0, 0, 0x01, 0x00, 0, 16});
  EXPECT_EQ(Run(send, write), 1);
  AspiRequest commit = Request(kFlagsNoData, 0, {0xF3, 0x0F, 0x80, 0});
  EXPECT_EQ(Run(send, commit), 1);

  const std::string flash = ReadAll(flashFile_);
  ASSERT_EQ(flash.size(), 4096u);
  EXPECT_EQ(static_cast<std::uint8_t>(flash[0xFF]), 0xFF);
  EXPECT_EQ(flash.substr(0x100, 16), std::string(16, '\x5A'));
  EXPECT_EQ(static_cast<std::uint8_t>(flash[0x110]), 0xFF);

  // No medium: a check condition with 14 sense bytes.
  AspiRequest tur = Request(kFlagsNoData, 0, {0x00});
  EXPECT_EQ(Run(send, tur), 4);
  EXPECT_EQ(tur.sense[2], 0x02);
  EXPECT_EQ(tur.sense[12], 0x3A);

  std::ifstream record(dir_ / "record.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(record, line);) {
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0]["kind"], "device_type");
  EXPECT_EQ(lines[1]["kind"], "execute");
  EXPECT_EQ(lines[1]["cdb"], "120000002400000000000000");
  EXPECT_EQ(lines[1]["status"], 1);
  EXPECT_GE(lines[1]["end_ms"].get<int>() - lines[1]["start_ms"].get<int>(),
            250);
  EXPECT_EQ(lines[2]["direction"], "out");
  EXPECT_EQ(lines[2]["length"], 16);
  EXPECT_EQ(lines[4]["sense"], "700002000000000A000000003A00");
}

}  // namespace
}  // namespace burnlet::sim::win32
