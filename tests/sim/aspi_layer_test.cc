// The simulated layer against raw request blocks: discovery answers,
// time-outs, delayed completion with the status written last, check
// conditions, faults, the flash and commit behaviour, and the record.
#include "sim/core/aspi_layer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "sim/core/entry_points.h"
#include "sim/core/virtual_clock.h"
#include "tests/sim/request_blocks.h"

namespace burnlet::sim {
namespace {

using std::chrono::milliseconds;
using testing::DiscoveryBlock;
using testing::ExecuteBlock;
using testing::TimeoutBlock;

constexpr std::uint8_t kIn = 0x08;
constexpr std::uint8_t kOut = 0x10;
constexpr std::uint8_t kNone = 0x00;

class AspiLayerTest : public ::testing::Test {
 protected:
  // Adapter 0: a disk at target 0, the drive at target 3.
  static Scenario MakeScenario(const DriveConfig& drive) {
    Scenario s;
    s.adapters.resize(1);
    s.adapters[0].maxTargets = 16;
    s.adapters[0].devices.push_back({0, 0, 0, std::nullopt});
    s.adapters[0].devices.push_back({3, 0, 5, drive});
    return s;
  }

  void Load(const Scenario& s) {
    layer_.reset();
    layer_ = std::make_unique<SimulatedAspiLayer>(clock_, s);
    layer_->RegisterBuffer(buffer_.data(), buffer_.size());
  }
  void Load(const DriveConfig& drive) { Load(MakeScenario(drive)); }

  std::uint32_t Send(ExecuteBlock& b) {
    return layer_->SendCommand(b.bytes.data());
  }
  ExecuteBlock Block(std::uint8_t flags, std::uint32_t length,
                     std::initializer_list<std::uint8_t> cdb) {
    return ExecuteBlock(0, 3, flags, buffer_.data(), length, cdb);
  }
  void SetTimeout(std::uint32_t halfSeconds) {
    TimeoutBlock t(0, 3, halfSeconds);
    ASSERT_EQ(layer_->SendCommand(t.bytes.data()), 1u);
  }
  VirtualDrive& Drive() { return *layer_->Drive(0, 3); }

  VirtualClock clock_;
  std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(65536, 0);
  std::unique_ptr<SimulatedAspiLayer> layer_;
};

TEST_F(AspiLayerTest, SupportInfoCountsAdaptersOrFollowsScenario) {
  Scenario s = MakeScenario({});
  s.adapters.resize(2);
  Load(s);
  EXPECT_EQ(layer_->GetSupportInfo(), 0x0102u);
  s.supportInfo = 0x0201;
  Load(s);
  EXPECT_EQ(layer_->GetSupportInfo(), 0x0201u);
}

TEST_F(AspiLayerTest, AnswersDiscoveryRequests) {
  Scenario s = MakeScenario({});
  s.adapters.push_back({});
  s.adapters[1].inquiryStatus = 0x04;
  Load(s);
  struct Case {
    std::uint8_t code, adapter, target;
    std::uint32_t status;
    std::size_t offset;
    std::uint8_t value;
  };
  const Case cases[] = {
      {0, 0, 0, 0x01, 45, 16},  // adapter inquiry: maximum targets
      {0, 0, 0, 0x01, 8, 2},    // and the adapter count
      {0, 1, 0, 0x04, 45, 0},   // an adapter whose inquiry fails
      {0, 2, 0, 0x81, 45, 0},   // no such adapter
      {1, 0, 0, 0x01, 10, 0},   // a disk
      {1, 0, 3, 0x01, 10, 5},   // the CD/DVD drive
      {1, 0, 4, 0x82, 10, 0},   // nothing at target 4
      {1, 2, 0, 0x81, 10, 0},   // no such adapter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.code} << "/" << int{c.adapter}
                                      << "/" << int{c.target});
    DiscoveryBlock b(c.code, c.adapter, c.target);
    EXPECT_EQ(layer_->SendCommand(b.bytes.data()), c.status);
    EXPECT_EQ(b.bytes[1], c.status);
    EXPECT_EQ(b.bytes[c.offset], c.value);
  }
  ASSERT_EQ(layer_->Records().size(), std::size(cases));
  EXPECT_EQ(layer_->Records()[5].kind, RequestKind::DeviceType);
  EXPECT_EQ(layer_->Records()[5].target, 3);
}

TEST_F(AspiLayerTest, KeepsTimeoutsPerTargetInHalfSeconds) {
  Scenario s = MakeScenario({});
  Load(s);
  TimeoutBlock t(0, 3, 120);
  EXPECT_EQ(layer_->SendCommand(t.bytes.data()), 1u);
  EXPECT_EQ(layer_->TargetTimeout(0, 3), milliseconds(60000));
  EXPECT_FALSE(layer_->TargetTimeout(0, 0).has_value());
  EXPECT_EQ(layer_->Records().back().timeoutHalfSeconds, 120u);

  TimeoutBlock get(0, 0, 14, 0x00);
  EXPECT_EQ(layer_->SendCommand(get.bytes.data()), 0xE0u);
  TimeoutBlock badAdapter(5, 0, 14);
  EXPECT_EQ(layer_->SendCommand(badAdapter.bytes.data()), 0x81u);

  s.setTimeoutStatus = 0x04;
  Load(s);
  TimeoutBlock refused(0, 3, 14);
  EXPECT_EQ(layer_->SendCommand(refused.bytes.data()), 0x04u);
  EXPECT_EQ(refused.bytes[1], 0x04);
  EXPECT_FALSE(layer_->TargetTimeout(0, 3).has_value());
}

TEST_F(AspiLayerTest, InstantInquiryFillsTheBuffer) {
  DriveConfig d;
  d.vendor = "VEXA";
  d.product = "RW-642";
  d.revision = "KB21";
  Load(d);
  auto b = Block(kIn, 36, {0x12, 0, 0, 0, 36});
  EXPECT_EQ(Send(b), 1u);
  EXPECT_EQ(b.Status(), 1);
  const std::string text(buffer_.begin() + 8, buffer_.begin() + 36);
  EXPECT_EQ(text, "VEXA    RW-642          KB21");
  EXPECT_EQ(buffer_[0], 5);
  EXPECT_EQ(b.Sense()[0], 0xEE);  // no check condition, no sense written
}

TEST_F(AspiLayerTest, DelayedRequestEndsWhenTheClockGetsThere) {
  DriveConfig d;
  d.latency = milliseconds(1500);
  Load(d);
  clock_.AdvanceTo(milliseconds(100));
  auto b = Block(kIn, 36, {0x12, 0, 0, 0, 36});
  EXPECT_EQ(Send(b), 0u);
  EXPECT_EQ(b.Status(), 0);
  EXPECT_EQ(buffer_[8], 0);
  EXPECT_EQ(layer_->PendingRequests(), 1u);
  clock_.AdvanceTo(milliseconds(1599));
  EXPECT_EQ(b.Status(), 0);
  clock_.AdvanceTo(milliseconds(1600));
  EXPECT_EQ(b.Status(), 1);
  EXPECT_EQ(buffer_[8], 'L');
  const RequestRecord& r = layer_->Records().back();
  EXPECT_EQ(r.start, milliseconds(100));
  EXPECT_EQ(r.end, milliseconds(1600));
}

TEST_F(AspiLayerTest, CheckConditionWritesAtMostTheSenseAskedFor) {
  Load(DriveConfig{});  // no medium
  auto b = Block(kNone, 0, {0x00});
  EXPECT_EQ(Send(b), 4u);
  EXPECT_EQ(b.Sense()[0], 0x70);
  EXPECT_EQ(b.Sense()[2], 0x02);
  EXPECT_EQ(b.Sense()[12], 0x3A);
  EXPECT_EQ(b.Sense()[13], 0x00);
  EXPECT_EQ(b.Sense()[14], 0xEE);  // 14 bytes asked for, 18 in the area
  EXPECT_EQ(layer_->Records().back().sense.size(), 14u);
}

TEST_F(AspiLayerTest, TimeoutAbortsAStillRunningRequest) {
  struct Case {
    bool enforce;
    std::uint8_t abortStatus;
    std::uint32_t halfSeconds;
    std::optional<Duration> scenarioDefault;
    std::uint8_t expected;
    milliseconds endsAt;
  };
  const Case cases[] = {
      {true, 0x02, 2, std::nullopt, 0x02, milliseconds(1000)},
      {true, 0x04, 2, std::nullopt, 0x04, milliseconds(1000)},
      {true, 0x02, 0, milliseconds(3000), 0x02, milliseconds(3000)},
      {true, 0x02, 10, std::nullopt, 0x01, milliseconds(5000)},  // 5 s = T
      {false, 0x02, 2, std::nullopt, 0x01, milliseconds(5000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.halfSeconds);
    DriveConfig d;
    d.commit.duration = milliseconds(5000);
    d.commit.revisionAfter = "TA11";
    Scenario s = MakeScenario(d);
    s.enforceTimeouts = c.enforce;
    s.timeoutStatus = c.abortStatus;
    s.defaultTimeout = c.scenarioDefault;
    Load(s);
    if (c.halfSeconds != 0) SetTimeout(c.halfSeconds);
    const auto start = clock_.Now();
    auto b = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
    EXPECT_EQ(Send(b), 0u);
    clock_.AdvanceTo(start + c.endsAt - milliseconds(1));
    EXPECT_EQ(b.Status(), 0);
    clock_.AdvanceTo(start + c.endsAt);
    EXPECT_EQ(b.Status(), c.expected);
    EXPECT_EQ(layer_->Records().back().end, start + c.endsAt);
    // The drive goes on with its commit whatever the host was told.
    clock_.AdvanceTo(start + milliseconds(5000));
    EXPECT_EQ(Drive().Revision(), "TA11");
    EXPECT_EQ(b.Status(), c.expected);
  }
}

TEST_F(AspiLayerTest, CommitProgramsStagedBlocksByOffset) {
  DriveConfig d;
  d.flashSize = 64;
  d.commit.revisionAfter = "TA11";
  Load(d);
  std::fill(buffer_.begin(), buffer_.begin() + 8, std::uint8_t{0xA5});
  auto write = Block(kOut, 8, {0xF3, 0x0F, 0x82, 0, 0, 0, 0, 16, 0, 8});
  EXPECT_EQ(Send(write), 1u);
  EXPECT_EQ(Drive().Flash()[16], 0xFF);  // staged, not yet programmed
  EXPECT_EQ(Drive().Staged().count(16), 1u);

  auto past = Block(kOut, 8, {0xF3, 0x0F, 0x82, 0, 0, 0, 0, 60, 0, 8});
  EXPECT_EQ(Send(past), 4u);  // beyond the flash
  auto mismatch = Block(kOut, 8, {0xF3, 0x0F, 0x82, 0, 0, 0, 0, 0, 0, 4});
  EXPECT_EQ(Send(mismatch), 4u);  // block length differs from the transfer

  auto commit = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
  EXPECT_EQ(Send(commit), 1u);
  const auto& flash = Drive().Flash();
  EXPECT_EQ(flash[15], 0xFF);
  EXPECT_EQ(flash[16], 0xA5);
  EXPECT_EQ(flash[23], 0xA5);
  EXPECT_EQ(flash[24], 0xFF);
  EXPECT_EQ(Drive().Revision(), "TA11");
  auto inquiry = Block(kIn, 36, {0x12, 0, 0, 0, 36});
  Send(inquiry);
  EXPECT_EQ(std::string(buffer_.begin() + 32, buffer_.begin() + 36), "TA11");
}

TEST_F(AspiLayerTest, FailingCommitMayStillProgram) {
  struct Case {
    std::optional<bool> programs;
    const char* revision;
  };
  for (const Case& c : {Case{true, "TA11"}, Case{std::nullopt, "TA10"}}) {
    DriveConfig d;
    d.commit.succeeds = false;
    d.commit.programs = c.programs;
    d.commit.revisionAfter = "TA11";
    Load(d);
    auto commit = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
    EXPECT_EQ(Send(commit), 4u);
    EXPECT_EQ(commit.Sense()[2], 0x04);
    EXPECT_EQ(Drive().Revision(), c.revision);
  }
}

TEST_F(AspiLayerTest, UnitAttentionsFollowACommitThenMediumState) {
  DriveConfig d;
  d.unitAttentionsAfterCommit = 2;
  d.unitAttentionByte2 = 0x26;
  d.medium = true;
  Load(d);
  auto commit = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
  Send(commit);
  std::vector<std::uint8_t> byte2;
  for (int i = 0; i < 3; ++i) {
    auto tur = Block(kNone, 0, {0x00});
    const auto status = Send(tur);
    byte2.push_back(status == 1 ? 0 : tur.Sense()[2]);
  }
  EXPECT_EQ(byte2, (std::vector<std::uint8_t>{0x26, 0x26, 0}));

  auto eject = Block(kNone, 0, {0x1B, 0, 0, 0, 2});
  EXPECT_EQ(Send(eject), 1u);
  auto tur = Block(kNone, 0, {0x00});
  EXPECT_EQ(Send(tur), 4u);
  EXPECT_EQ(tur.Sense()[12], 0x3A);
}

TEST_F(AspiLayerTest, DriveWithoutVendorFunctionsRefusesThem) {
  DriveConfig d;
  d.vendorUnique = false;
  Load(d);
  for (int fn : {0x00, 0x02, 0x82, 0x80}) {
    auto b = Block(kNone, 0, {0xF3, 0x0F, static_cast<std::uint8_t>(fn)});
    EXPECT_EQ(Send(b), 4u);
    EXPECT_EQ(b.Sense()[2], 0x05);
  }
}

TEST_F(AspiLayerTest, VendorReadCarriesHardwareId) {
  DriveConfig d;
  d.SetHardwareId(0x11, 0x22, 0x33);
  Load(d);
  auto read = Block(kIn, 128, {0xF3, 0x0F, 0x02, 0, 0, 0, 7, 0, 0x80});
  EXPECT_EQ(Send(read), 1u);
  EXPECT_EQ(buffer_[122], 0x11);
  EXPECT_EQ(buffer_[124], 0x22);
  EXPECT_EQ(buffer_[126], 0x33);
}

TEST_F(AspiLayerTest, FaultsStrikeTheChosenRequests) {
  DriveConfig d;
  d.medium = true;
  Fault nth;
  nth.request = 2;
  nth.status = 0x04;
  nth.sense = {0x70, 0, 0x03};
  Fault secondWriteOn;
  secondWriteOn.commandPrefix = {0xF3, 0x0F, 0x82};
  secondWriteOn.occurrence = 2;
  secondWriteOn.fromOn = true;
  secondWriteOn.status = 0x04;
  Fault slowInquiry;
  slowInquiry.commandPrefix = {0x12};
  slowInquiry.delay = milliseconds(2500);
  d.faults = {nth, secondWriteOn, slowInquiry};
  Load(d);

  auto tur1 = Block(kNone, 0, {0x00});
  EXPECT_EQ(Send(tur1), 1u);
  auto tur2 = Block(kNone, 0, {0x00});
  EXPECT_EQ(Send(tur2), 4u);
  EXPECT_EQ(tur2.Sense()[2], 0x03);
  std::vector<std::uint32_t> writes;
  for (int i = 0; i < 4; ++i) {
    auto w = Block(kOut, 2, {0xF3, 0x0F, 0x82, 0, 0, 0, 0, 0, 0, 2});
    writes.push_back(Send(w));
  }
  EXPECT_EQ(writes, (std::vector<std::uint32_t>{1, 4, 4, 4}));
  auto inquiry = Block(kIn, 36, {0x12, 0, 0, 0, 36});
  const auto start = clock_.Now();
  EXPECT_EQ(Send(inquiry), 0u);
  clock_.AdvanceBy(milliseconds(2500));
  EXPECT_EQ(inquiry.Status(), 1);
  EXPECT_EQ(layer_->Records().back().end, start + milliseconds(2500));
}

// A reply cut short brings only its first bytes, with the drive's own
// status; the rest of the data area keeps what it held, and the record
// tells how many bytes came.
TEST_F(AspiLayerTest, ShortRepliesBringOnlyTheirFirstBytes) {
  struct Case {
    const char* name;
    std::uint32_t keep;
    std::vector<std::uint8_t> cdb;
    std::uint32_t length;
    std::uint32_t arrived;
  };
  const std::vector<std::uint8_t> inquiry = {0x12, 0, 0, 0, 36};
  const std::vector<std::uint8_t> read = {0xF3, 0x0F, 0x02, 0,   0,
                                          0,    7,    0,    0x80};
  const Case cases[] = {
      {"no INQUIRY data", 0, inquiry, 36, 0},
      {"INQUIRY without its revision", 32, inquiry, 36, 32},
      {"INQUIRY but its last byte", 35, inquiry, 36, 35},
      {"INQUIRY whole", 36, inquiry, 36, 36},
      {"more kept than sent", 500, inquiry, 36, 36},
      {"vendor read without byte 126", 126, read, 128, 126},
      {"vendor read but its last byte", 127, read, 128, 127},
  };
  DriveConfig d;
  d.SetHardwareId(0x11, 0x22, 0x33);
  d.vendorRead[127] = 0x44;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.faults.clear();
    Fault cut;
    cut.commandPrefix = {c.cdb[0]};
    cut.replyBytes = c.keep;
    d.faults.push_back(cut);
    Load(d);
    std::fill(buffer_.begin(), buffer_.end(), 0xA5);
    ExecuteBlock b(0, 3, kIn, buffer_.data(), c.length, {});
    std::copy(c.cdb.begin(), c.cdb.end(), b.bytes.begin() + 48);
    EXPECT_EQ(Send(b), 1u);
    EXPECT_EQ(b.Sense()[0], 0xEE);
    EXPECT_EQ(layer_->Records().back().dataIn, c.arrived);
    const bool isInquiry = c.cdb[0] == 0x12;
    for (std::uint32_t i = 0; i < c.length; ++i) {
      if (i >= c.arrived) {
        ASSERT_EQ(buffer_[i], 0xA5) << "byte " << i;
      } else if (isInquiry && i == 8) {
        EXPECT_EQ(buffer_[i], 'L');
      } else if (!isInquiry && i == 126) {
        EXPECT_EQ(buffer_[i], 0x33);
      }
    }
  }
}

// A fault's reply_bytes leaves refusals as they are, and INQUIRY byte 4
// says what the scenario gives while all 36 bytes still come.
TEST_F(AspiLayerTest, ReplyBytesKeepsErrorsAndByteFourIsTheScenarios) {
  DriveConfig d;
  d.vendorUnique = false;
  d.additionalLength = 3;
  Fault cut;
  cut.commandPrefix = {0xF3};
  cut.replyBytes = 0;
  d.faults.push_back(cut);
  Load(d);
  auto read = Block(kIn, 128, {0xF3, 0x0F, 0x02, 0, 0, 0, 7, 0, 0x80});
  EXPECT_EQ(Send(read), 4u);
  EXPECT_EQ(read.Sense()[12], 0x20);
  EXPECT_EQ(layer_->Records().back().dataIn, 0u);
  auto inquiry = Block(kIn, 36, {0x12, 0, 0, 0, 36});
  EXPECT_EQ(Send(inquiry), 1u);
  EXPECT_EQ(buffer_[4], 3);
  EXPECT_EQ(buffer_[35], '0');
  EXPECT_EQ(layer_->Records().back().dataIn, 36u);
}

TEST_F(AspiLayerTest, NeverCompletingRequestEndsOnlyByTimeout) {
  DriveConfig d;
  Fault hang;
  hang.commandPrefix = {0xF3, 0x0F, 0x80};
  hang.neverComplete = true;
  hang.fromOn = true;
  d.faults = {hang};
  Load(d);
  auto commit = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
  EXPECT_EQ(Send(commit), 0u);
  EXPECT_FALSE(clock_.NextEventTime().has_value());
  EXPECT_EQ(layer_->PendingRequests(), 1u);

  SetTimeout(40);  // 20 s
  auto again = Block(kNone, 0, {0xF3, 0x0F, 0x80, 0});
  const auto start = clock_.Now();
  EXPECT_EQ(Send(again), 0u);
  clock_.AdvanceBy(milliseconds(19999));
  EXPECT_EQ(again.Status(), 0);
  clock_.AdvanceBy(milliseconds(1));
  EXPECT_EQ(again.Status(), 0x02);
  EXPECT_EQ(layer_->Records().back().end, start + milliseconds(20000));
}

TEST_F(AspiLayerTest, RefusesBadAddressesAndBlocks) {
  Load(DriveConfig{});
  std::vector<std::uint8_t> stray(64);
  struct Case {
    ExecuteBlock block;
    std::uint32_t status;
  };
  std::vector<Case> cases = {
      {ExecuteBlock(1, 3, kIn, buffer_.data(), 36, {0x12}), 0x81},
      {ExecuteBlock(0, 5, kIn, buffer_.data(), 36, {0x12}), 0x82},
      {ExecuteBlock(0, 3, kIn, nullptr, 36, {0x12}), 0xE0},
      // Longer than the registered buffer.
      {ExecuteBlock(0, 3, kIn, buffer_.data(), 65537, {0x12}), 0xE0},
      // A disk takes no command.
      {ExecuteBlock(0, 0, kIn, buffer_.data(), 36, {0x12, 0, 0, 0, 36}), 0x04},
  };
  if constexpr (sizeof(void*) > 4) {
    // Only a registered buffer can be found from the low 32 address bits.
    cases.push_back({ExecuteBlock(0, 3, kIn, stray.data(), 36, {0x12}), 0xE0});
  }
  cases[0].block.bytes[21] = 12;
  for (Case& c : cases) {
    EXPECT_EQ(layer_->SendCommand(c.block.bytes.data()), c.status);
    EXPECT_EQ(c.block.Status(), c.status);
  }
  ExecuteBlock noCdb(0, 3, kNone, buffer_.data(), 0, {0x00});
  noCdb.bytes[21] = 0;
  EXPECT_EQ(layer_->SendCommand(noCdb.bytes.data()), 0xE0u);
  std::uint8_t unknown[64] = {9};
  EXPECT_EQ(layer_->SendCommand(unknown), 0xE0u);
  EXPECT_EQ(layer_->Records().back().kind, RequestKind::Invalid);
}

TEST_F(AspiLayerTest, RecordLineHoldsTheRequest) {
  DriveConfig d;
  d.latency = milliseconds(40);
  Load(d);
  SetTimeout(14);
  auto tur = Block(kNone, 0, {0x00});
  Send(tur);
  clock_.AdvanceBy(milliseconds(40));
  const auto timeout = nlohmann::json::parse(layer_->Records()[0].ToJsonLine());
  EXPECT_EQ(timeout["kind"], "set_timeout");
  EXPECT_EQ(timeout["timeout_half_seconds"], 14);
  const auto line = layer_->Records()[1].ToJsonLine();
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["seq"], 2);
  EXPECT_EQ(j["kind"], "execute");
  EXPECT_EQ(j["adapter"], 0);
  EXPECT_EQ(j["target"], 3);
  EXPECT_EQ(j["lun"], 0);
  EXPECT_EQ(j["cdb"], "000000000000000000000000");
  EXPECT_EQ(j["direction"], "none");
  EXPECT_EQ(j["length"], 0);
  EXPECT_EQ(j["data_in"], 0);
  EXPECT_EQ(j["status"], 4);
  EXPECT_EQ(j["sense"], "700002000000000A000000003A00");
  EXPECT_EQ(j["start_ms"], 0);
  EXPECT_EQ(j["end_ms"], 40);
}

TEST_F(AspiLayerTest, EntryPointsReachTheBoundLayer) {
  Load(DriveConfig{});
  const AspiEntryPoints entries = BindEntryPoints(*layer_);
  ASSERT_TRUE(entries.Complete());
  EXPECT_EQ(entries.GetASPI32SupportInfo(), 0x0101u);
  DiscoveryBlock b(1, 0, 3);
  EXPECT_EQ(entries.SendASPI32Command(b.bytes.data()), 1u);
  EXPECT_EQ(b.bytes[10], 5);
  layer_.reset();  // a destroyed layer detaches itself
  EXPECT_EQ(CurrentLayer(), nullptr);
  EXPECT_EQ(entries.GetASPI32SupportInfo(), 0u);
}

}  // namespace
}  // namespace burnlet::sim
