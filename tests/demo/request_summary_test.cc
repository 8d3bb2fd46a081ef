// The record summed up by drive.
#include "request_summary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace burnlet::demo {
namespace {

constexpr const char* kRecord = R"(
{"seq":1,"kind":"adapter_inquiry","adapter":0,"target":0,"lun":0,"status":1,"sense":"","start_ms":0,"end_ms":0}
{"seq":2,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"120000002400000000000000","direction":"in","length":36,"status":1,"sense":"","start_ms":0,"end_ms":0}
{"seq":3,"kind":"execute","adapter":1,"target":0,"lun":0,"cdb":"F30F00000000000000000000","direction":"in","length":0,"status":4,"sense":"70000500000000000000000020","start_ms":1,"end_ms":1}
{"seq":4,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"F30F82000001000080000000","direction":"out","length":32768,"status":1,"sense":"","start_ms":2,"end_ms":2}
{"seq":5,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"F30F82000000000080000000","direction":"out","length":32768,"status":1,"sense":"","start_ms":2,"end_ms":2}
{"seq":6,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"F30F82001F00000080000000","direction":"out","length":32768,"status":4,"sense":"70000500000000000000000021","start_ms":2,"end_ms":2}
{"seq":7,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"F30F80040000000000000000","direction":"none","length":0,"status":1,"sense":"","start_ms":100,"end_ms":4100}
{"seq":8,"kind":"execute","adapter":0,"target":3,"lun":0,"cdb":"1B0000000200000000000000","direction":"none","length":0,"status":1,"sense":"","start_ms":4200,"end_ms":4200}
{"seq":9,"kind":"execute","adapter":1,"target":0,"lun":0,"cdb":"F30F80000000000000000000","direction":"none","length":0,"status":0,"sense":"","start_ms":5000,"end_ms":null}
{"error":"scenario.json: unknown field \"colour\""}
)";

TEST(SummarizeRecord, SumsUpEachDrive) {
  std::istringstream record(kRecord);
  const RecordSummary summary = SummarizeRecord(record);
  EXPECT_EQ(summary.layerError, "scenario.json: unknown field \"colour\"");
  ASSERT_EQ(summary.drives.size(), 2u);

  const DriveActivity& a0t3 = summary.drives[0];
  EXPECT_EQ(a0t3.adapter, 0);
  EXPECT_EQ(a0t3.target, 3);
  ASSERT_EQ(a0t3.commands.size(), 2u);
  EXPECT_EQ(a0t3.commands[0].name, "INQUIRY");
  EXPECT_EQ(a0t3.commands[1].name, "eject");
  EXPECT_EQ(a0t3.blocksWritten, 2u);
  EXPECT_EQ(a0t3.blocksRefused, 1u);
  EXPECT_EQ(a0t3.bytesWritten, 0x10000u);
  EXPECT_EQ(a0t3.writtenFrom, 0u);
  EXPECT_EQ(a0t3.writtenTo, 0x18000u);
  ASSERT_EQ(a0t3.commits.size(), 1u);
  EXPECT_EQ(a0t3.commits[0].mode, 4);
  EXPECT_EQ(a0t3.commits[0].status, 1);
  EXPECT_EQ(a0t3.commits[0].milliseconds, 4000);

  const DriveActivity& a1t0 = summary.drives[1];
  ASSERT_EQ(a1t0.commands.size(), 1u);
  EXPECT_EQ(a1t0.commands[0].name, "vendor probe");
  EXPECT_EQ(a1t0.commands[0].sent, 1);
  EXPECT_EQ(a1t0.commands[0].failed, 1);
  EXPECT_EQ(a1t0.blocksWritten, 0u);
  ASSERT_EQ(a1t0.commits.size(), 1u);
  EXPECT_FALSE(a1t0.commits[0].milliseconds.has_value());
}

TEST(SummarizeRecord, RefusesALineThatIsNoRecord) {
  std::istringstream notJson("{\"seq\":1,\"kind\":\"execute\"\n");
  EXPECT_THROW(SummarizeRecord(notJson), std::runtime_error);
  std::istringstream noCdb(
      R"({"seq":1,"kind":"execute","adapter":0,"target":0,"status":1})");
  EXPECT_THROW(SummarizeRecord(noCdb), std::runtime_error);
}

}  // namespace
}  // namespace burnlet::demo
