// Scenario files: a full example reads into the structures, and each kind
// of mistake is refused with a message that names the field.
#include "sim/core/scenario.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace burnlet::sim {
namespace {

TEST(ScenarioTest, ReadsEveryField) {
  const Scenario s = ParseScenario(R"({
    "support_info": 513, "set_timeout_status": 4, "default_timeout_ms": 30000,
    "enforce_timeouts": false, "timeout_status": 4,
    "adapters": [
      {"max_targets": 16, "inquiry_status": 129,
       "devices": [{"target": 0, "type": 0},
                   {"target": 3, "drive": {
                      "vendor": "VEXA", "product": "RW-642", "revision": "KB21",
                      "additional_length": 4,
                      "vendor_unique": false, "vendor_read": "0102",
                      "hardware_id": [7, 8, 9], "flash_size": 4096,
                      "flash_fill": 0, "medium": true, "latency_ms": 20,
                      "commit": {"duration_ms": 61000, "result": "failure",
                                 "programs": true, "revision_after": "KB22",
                                 "sense": "700004"},
                      "unit_attentions_after_commit": 3,
                      "unit_attention_byte2": 38,
                      "faults": [{"request": 2, "status": 4, "sense": "70 00 02"},
                                 {"command": "F30F82", "occurrence": 3,
                                  "from_on": true, "never_complete": true},
                                 {"command": "12", "delay_ms": 1500},
                                 {"command": "F30F02", "reply_bytes": 126}]}}]}]})");
  EXPECT_EQ(s.supportInfo, 0x201u);
  EXPECT_EQ(s.setTimeoutStatus, 4);
  EXPECT_EQ(s.defaultTimeout, Duration(30000));
  EXPECT_FALSE(s.enforceTimeouts);
  EXPECT_EQ(s.timeoutStatus, 4);
  ASSERT_EQ(s.adapters.size(), 1u);
  const AdapterConfig& a = s.adapters[0];
  EXPECT_EQ(a.maxTargets, 16);
  EXPECT_EQ(a.inquiryStatus, 0x81);
  ASSERT_EQ(a.devices.size(), 2u);
  EXPECT_EQ(a.devices[0].type, 0);
  EXPECT_FALSE(a.devices[0].drive.has_value());
  ASSERT_TRUE(a.devices[1].drive.has_value());
  const DriveConfig& d = *a.devices[1].drive;
  EXPECT_EQ(a.devices[1].type, 5);
  EXPECT_EQ(d.vendor, "VEXA");
  EXPECT_EQ(d.product, "RW-642");
  EXPECT_EQ(d.revision, "KB21");
  EXPECT_EQ(d.additionalLength, 4);
  EXPECT_FALSE(d.vendorUnique);
  EXPECT_EQ(d.vendorRead[0], 1);
  EXPECT_EQ(d.vendorRead[1], 2);
  EXPECT_EQ(d.vendorRead[122], 7);
  EXPECT_EQ(d.vendorRead[124], 8);
  EXPECT_EQ(d.vendorRead[126], 9);
  EXPECT_EQ(d.flashSize, 4096u);
  EXPECT_EQ(d.flashFill, 0);
  EXPECT_TRUE(d.medium);
  EXPECT_EQ(d.latency, Duration(20));
  EXPECT_EQ(d.commit.duration, Duration(61000));
  EXPECT_FALSE(d.commit.succeeds);
  EXPECT_TRUE(d.commit.Programs());
  EXPECT_EQ(d.commit.revisionAfter, "KB22");
  EXPECT_EQ(d.commit.failureSense, (std::vector<std::uint8_t>{0x70, 0, 4}));
  EXPECT_EQ(d.unitAttentionsAfterCommit, 3u);
  EXPECT_EQ(d.unitAttentionByte2, 0x26);
  ASSERT_EQ(d.faults.size(), 4u);
  EXPECT_EQ(d.faults[0].request, 2u);
  EXPECT_EQ(d.faults[0].status, 4);
  EXPECT_EQ(d.faults[0].sense, (std::vector<std::uint8_t>{0x70, 0, 2}));
  EXPECT_EQ(d.faults[1].commandPrefix,
            (std::vector<std::uint8_t>{0xF3, 0x0F, 0x82}));
  EXPECT_EQ(d.faults[1].occurrence, 3u);
  EXPECT_TRUE(d.faults[1].fromOn);
  EXPECT_TRUE(d.faults[1].neverComplete);
  EXPECT_EQ(d.faults[2].delay, Duration(1500));
  EXPECT_EQ(d.faults[3].replyBytes, 126u);
}

TEST(ScenarioTest, DefaultsMakeAnOrdinaryDrive) {
  const Scenario s =
      ParseScenario(R"({"adapters": [{"devices": [{"target": 1}]}]})");
  ASSERT_TRUE(s.adapters[0].devices[0].drive.has_value());
  const DriveConfig& d = *s.adapters[0].devices[0].drive;
  EXPECT_TRUE(d.vendorUnique);
  EXPECT_TRUE(d.commit.succeeds);
  EXPECT_TRUE(d.commit.Programs());
  EXPECT_FALSE(d.medium);
  EXPECT_TRUE(s.enforceTimeouts);
  EXPECT_EQ(s.timeoutStatus, 2);
  EXPECT_EQ(s.adapters[0].maxTargets, 8);
}

struct BadScenario {
  const char* json;
  const char* mentions;
};

TEST(ScenarioTest, RefusesMistakesNamingTheField) {
  const BadScenario cases[] = {
      {R"({"adapter": []})", "unknown field \"adapter\""},
      {R"({"adapters": [{"devices": [{"type": 5}]}]})",
       "\"target\" is missing"},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"revision": "TA100"}}]}]})",
       "adapters[0].devices[0].drive.revision"},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"vendor_read": "0G"}}]}]})",
       "vendor_read"},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"faults": [{"status": 4}]}}]}]})",
       "exactly one of \"request\" and \"command\""},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"faults": [{"request": 1, "status": 4, "delay_ms": 5}]}}]}]})",
       "exactly one of \"status\""},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"faults": [{"request": 1, "status": 1, "reply_bytes": 5}]}}]}]})",
       "\"reply_bytes\""},
      {R"({"adapters": [{"devices": [{"target": 0, "drive": {"faults": [{"request": 0, "status": 4}]}}]}]})",
       "counts from 1"},
      {R"({"adapters": [{"max_targets": 256}]})", "max_targets"},
      {R"({"adapters": [{"devices": [{"target": 2}, {"target": 2}]}]})",
       "used twice"},
      {R"({"adapters": [{"devices": [{"target": 0, "type": 0, "drive": {}}]}]})",
       "only a device of type 5"},
      {R"({"timeout_status": 1})", "timeout_status"},
      {R"({"adapters": [)", "JSON"},
  };
  for (const BadScenario& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ParseScenario(c.json);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
          << e.what();
    }
  }
}

TEST(ScenarioTest, HexRoundTrip) {
  EXPECT_EQ(ParseHex("f3 0F80"), (std::vector<std::uint8_t>{0xF3, 0x0F, 0x80}));
  const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F};
  EXPECT_EQ(ToHex(bytes, 3), "00AB7F");
  EXPECT_THROW(ParseHex("ABC"), std::invalid_argument);
}

}  // namespace
}  // namespace burnlet::sim
