// Reading the hardware id: only an id the drive sent counts, whatever an
// earlier reply left in the data area, and a zero byte 126 is settled by a
// second read into a filled area.
#include "commands/hardware_id_read.h"

#include <gtest/gtest.h>

#include <optional>

#include "commands/commands.h"
#include "short_replies.h"
#include "sim/core/entry_points.h"
#include "sim/core/virtual_drive.h"
#include "transport_rig.h"

namespace burnlet::testing {
namespace {

constexpr std::uint8_t kOther[] = {0x44, 0x55, 0x66};

sim::Fault ReadFails(std::uint32_t occurrence) {
  sim::Fault fault;
  fault.commandPrefix = {0xF3, 0x0F, 0x02};
  fault.occurrence = occurrence;
  fault.status = sim::kStatusError;
  fault.sense = {0x70, 0, 0x04};
  return fault;
}

TEST(ReadHardwareId, CountsOnlyAnIdTheDriveSent) {
  struct Case {
    const char* name;
    HardwareId id;
    std::uint8_t byte127;
    // Bytes of the first and second read that arrive.
    std::size_t firstKept;
    std::size_t secondKept;
    std::vector<sim::Fault> faults;
    std::optional<HardwareId> expected;
    std::size_t reads;
  };
  const HardwareId id = {0x11, 0x22, 0x33};
  const HardwareId zeroLast = {0x11, 0x22, 0x00};
  const std::vector<Case> cases = {
      {"whole", id, 0, 128, 128, {}, id, 1},
      {"cut after byte 126", id, 0, 127, 127, {}, id, 1},
      {"zero byte 126, read again", zeroLast, 0, 128, 128, {}, zeroLast, 2},
      {"zero byte 126, byte 127 set",
       zeroLast,
       0x01,
       128,
       128,
       {},
       zeroLast,
       1},
      {"cut before byte 126", id, 0, 126, 126, {}, std::nullopt, 2},
      {"no data", id, 0, 0, 0, {}, std::nullopt, 2},
      {"zero byte 126, second read cut",
       zeroLast,
       0,
       128,
       100,
       {},
       std::nullopt,
       2},
      {"reads disagree", id, 0, 0, 128, {}, std::nullopt, 2},
      {"first read fails", id, 0, 128, 128, {ReadFails(1)}, std::nullopt, 1},
      {"second read fails",
       zeroLast,
       0,
       128,
       128,
       {ReadFails(2)},
       std::nullopt,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::DriveConfig other;
    other.SetHardwareId(kOther[0], kOther[1], kOther[2]);
    other.vendorRead[127] = 0x5A;
    sim::Scenario scenario = TwoDrives(other);
    sim::DriveConfig& drive = *scenario.adapters[0].devices[1].drive;
    drive.SetHardwareId(c.id[0], c.id[1], c.id[2]);
    drive.vendorRead[127] = c.byte127;
    drive.faults = c.faults;
    TransportRig rig(scenario);
    ShortReplies cuts(sim::BindEntryPoints(*rig.layer),
                      [&rig] { return rig.transport.CommandBuffer(); });
    rig.transport.SetEntryPoints(cuts.EntryPoints());
    cuts.Cut(3, {0xF3, 0x0F, 0x02}, 1, c.firstKept);
    cuts.Cut(3, {0xF3, 0x0F, 0x02}, 2, c.secondKept);
    // Another drive's reply, with its id, fills the area first.
    ASSERT_TRUE(CmdVendorRead(rig.transport, kHardwareIdSelector));
    rig.drives.CurrentDrive = 1;
    const std::size_t before = rig.ExecuteRecords().size();
    const auto read = ReadHardwareId(rig.transport, [&rig] {
      return CmdVendorRead(rig.transport, kHardwareIdSelector);
    });
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(rig.ExecuteRecords().size() - before, c.reads);
  }
}

}  // namespace
}  // namespace burnlet::testing
