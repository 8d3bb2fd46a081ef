// Request execution on the virtual clock: the request block's layout and
// addressing, the ASPI time-out requests, the wait on the window's thread
// with its sense copy, and the worker thread's slices, progress steps,
// status texts and time-out.
#include "aspi/transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "commands/commands.h"
#include "common/texts.h"
#include "short_replies.h"
#include "transport_rig.h"

namespace burnlet::testing {
namespace {

using std::chrono::milliseconds;

std::string Status(std::string_view text) {
  return "status:" + std::string(text);
}

// --- Layout and addressing -------------------------------------------------

TEST(TransportLayoutTest, FieldsSitAtTheirOffsets) {
  static_assert(offsetof(AspiRequest, status) == 1);
  static_assert(offsetof(AspiRequest, hostAdapter) == 2);
  static_assert(offsetof(AspiRequest, flags) == 3);
  static_assert(offsetof(AspiRequest, target) == 8);
  static_assert(offsetof(AspiRequest, lun) == 9);
  static_assert(offsetof(AspiRequest, bufferLength) == 12);
  static_assert(offsetof(AspiRequest, senseLength) == 20);
  static_assert(offsetof(AspiRequest, cdbLength) == 21);
  static_assert(offsetof(AspiRequest, postProc) == 24);
  static_assert(offsetof(AspiTimeoutRequest, target) == 8);
  static_assert(offsetof(AspiTimeoutRequest, timeout) == 10);

  TransportRig rig;
  rig.drives.DriveTable[1] = 0x0203;  // adapter 2, target 3
  rig.drives.CurrentDrive = 1;
  AspiRequest& r = rig.transport.Request();
  std::memset(&r, 0xCC, sizeof r);  // leftovers of an earlier request
  rig.transport.PrepareCommand();

  std::uint8_t bytes[sizeof(AspiRequest)];
  std::memcpy(bytes, &r, sizeof r);
  const std::uintptr_t buffer =
      reinterpret_cast<std::uintptr_t>(rig.transport.CommandBuffer().data());
  std::uint8_t expected[64] = {};
  expected[0] = 2;
  expected[2] = 2;
  expected[8] = 3;
  for (int i = 0; i < 4; ++i) {
    expected[16 + i] = static_cast<std::uint8_t>(buffer >> (8 * i));
  }
  expected[20] = 14;
  expected[21] = 12;
  EXPECT_EQ(0, std::memcmp(bytes, expected, 64));
  for (std::size_t i = 64; i < sizeof r; ++i) {
    EXPECT_EQ(bytes[i], 0xCC) << "sense byte " << i << " was cleared";
  }
}

TEST(TransportLayoutTest, BufferAddressIsCommandBufferOn32Bit) {
  TransportRig rig;
  rig.transport.PrepareCommand();
  const auto address =
      reinterpret_cast<std::uintptr_t>(rig.transport.CommandBuffer().data());
  if constexpr (sizeof(void*) == 4) {
    EXPECT_EQ(std::uintptr_t{rig.transport.Request().bufferAddress}, address);
  } else {
    EXPECT_EQ(rig.transport.Request().bufferAddress,
              static_cast<std::uint32_t>(address));
  }
}

// A request prepared for one drive keeps its address when CurrentDrive
// changes before it runs.
TEST(TransportTest, RequestIsAddressedWhenPrepared) {
  TransportRig rig;
  rig.drives.CurrentDrive = 1;
  rig.transport.PrepareCommand();
  rig.transport.Request().cdb[0] = 0x12;
  rig.transport.Request().cdb[4] = 36;
  rig.transport.Request().flags = kFlagsDataIn;
  rig.transport.Request().bufferLength = 36;
  rig.drives.CurrentDrive = 0;
  EXPECT_TRUE(rig.transport.ExecuteCommand());
  EXPECT_EQ(rig.ExecuteRecords().at(0).target, 3);
}

// --- ASPI time-outs --------------------------------------------------------

std::vector<std::uint8_t> capturedBlock;
std::uint8_t spyStatus = 1;
extern "C" std::uint32_t CaptureTimeout(void* request) {
  auto* bytes = static_cast<std::uint8_t*>(request);
  capturedBlock.assign(bytes, bytes + sizeof(AspiTimeoutRequest));
  bytes[1] = spyStatus;
  return spyStatus;
}

TEST(TransportTest, TimeoutBlockIsByteExact) {
  struct Case {
    std::uint32_t seconds;
    std::uint32_t halfSeconds;
  };
  // The largest time-outs are held at the field's maximum, never wrapped
  // around to a short one.
  const Case cases[] = {
      {7, 14}, {60, 120}, {0x7FFFFFFF, 0xFFFFFFFE}, {0x80000000, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    TransportRig rig;
    rig.drives.DriveTable[1] = 0x0105;
    rig.drives.CurrentDrive = 1;
    rig.transport.PrepareCommand();
    rig.transport.SetEntryPoints({nullptr, &CaptureTimeout});
    spyStatus = 1;
    EXPECT_TRUE(rig.transport.SetAspiTimeout(c.seconds));
    const std::vector<std::uint8_t> expected = {
        8,
        0,
        1,
        0x10,
        0,
        0,
        0,
        0,
        5,
        0,
        static_cast<std::uint8_t>(c.halfSeconds),
        static_cast<std::uint8_t>(c.halfSeconds >> 8),
        static_cast<std::uint8_t>(c.halfSeconds >> 16),
        static_cast<std::uint8_t>(c.halfSeconds >> 24)};
    EXPECT_EQ(capturedBlock, expected) << c.seconds;
  }
}

TEST(TransportTest, RefusedTimeoutIsShownAndTheRequestStillSent) {
  sim::Scenario s = TwoDrives();
  s.setTimeoutStatus = 0x04;
  TransportRig rig(s);
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(rig.window.events,
            std::vector<std::string>{Status(texts::kStatusTimeoutFail)});
  ASSERT_EQ(rig.Records().size(), 2u);
  EXPECT_EQ(rig.Records()[1].kind, sim::RequestKind::Execute);
}

TEST(TransportTest, FirstWindowThreadRequestSetsSevenSecondsOnce) {
  TransportRig rig;
  rig.drives.CurrentDrive = 1;
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  rig.drives.CurrentDrive = 0;
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  const auto& records = rig.Records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, sim::RequestKind::SetTimeout);
  EXPECT_EQ(records[0].adapter, 0);
  EXPECT_EQ(records[0].target, 3);
  EXPECT_EQ(records[0].lun, 0);
  EXPECT_EQ(records[0].timeoutHalfSeconds, 14u);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(records[i].kind, sim::RequestKind::Execute);
  }
  EXPECT_EQ(rig.layer->TargetTimeout(0, 3), milliseconds(7000));
  EXPECT_FALSE(rig.layer->TargetTimeout(0, 0).has_value());
  EXPECT_EQ(rig.transport.FirstCommandFlag, 0);
}

// --- Window's-thread path --------------------------------------------------

TEST(TransportTest, WaitsForTheStatusThenPumpsOnce) {
  sim::DriveConfig d;
  d.latency = milliseconds(2500);
  TransportRig rig(TwoDrives(d));
  std::vector<milliseconds> pumpTimes;
  rig.window.onPump = [&] { pumpTimes.push_back(rig.clock.Now()); };
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(pumpTimes, std::vector<milliseconds>{milliseconds(2500)});
  EXPECT_EQ(rig.clock.Now(), milliseconds(2500));
  EXPECT_EQ(rig.transport.CommandBuffer()[8], 'L');
}

TEST(TransportTest, RejectedRequestReturnsFalseWithoutWaiting) {
  TransportRig rig;
  rig.drives.DriveTable[0] = 0x0007;  // nothing at target 7
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));
  EXPECT_EQ(rig.ExecuteRecords().at(0).status, 0x82);
  EXPECT_EQ(rig.host.Yields(), 0);
  EXPECT_EQ(rig.host.TotalSleep(), milliseconds(0));
  EXPECT_EQ(rig.window.pumps, 1);
}

TEST(TransportTest, SenseDataFollowsTheLastCheckCondition) {
  sim::DriveConfig d;
  d.medium = false;
  TransportRig rig(TwoDrives(d));
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));  // no medium: 2/3A
  std::array<std::uint8_t, kSenseLength> notReady{};
  notReady[0] = 0x70;
  notReady[2] = 0x02;
  notReady[7] = 0x0A;
  notReady[12] = 0x3A;
  EXPECT_EQ(rig.transport.SenseData(), notReady);

  // A request without a check condition leaves the earlier sense bytes.
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(rig.transport.SenseData(), notReady);

  // The next check condition replaces the 14 bytes the layer writes; the
  // last four of the 18 copied are what the area held before.
  rig.transport.Request().sense[15] = 0x5A;
  EXPECT_FALSE(CmdVendorRead(rig.transport, 9));  // selector 9: refused
  auto illegal = notReady;
  illegal[2] = 0x05;
  illegal[12] = 0x24;
  illegal[15] = 0x5A;
  EXPECT_EQ(rig.transport.SenseData(), illegal);
}

// --- Worker-thread path ----------------------------------------------------

struct WorkerCase {
  const char* name;
  milliseconds duration;
  bool succeeds;
  bool expected;
  std::uint32_t slices;
};

class WorkerPathTest : public ::testing::TestWithParam<WorkerCase> {};

// T = 60, with the layer's own time-out enforcement off, so the request
// ends when its drive does.
TEST_P(WorkerPathTest, SlicesDecideBetweenStatusAndTimeOut) {
  const WorkerCase& c = GetParam();
  sim::DriveConfig d;
  d.commit.duration = c.duration;
  d.commit.succeeds = c.succeeds;
  sim::Scenario s = TwoDrives(d);
  s.enforceTimeouts = false;
  TransportRig rig(s);
  rig.window.bar = {0, 60, 0};
  const auto start = rig.clock.Now();

  EXPECT_EQ(CmdVendorCommit(rig.transport, 0), c.expected);

  // The window's thread sees the worker end in the slice it ends in.
  EXPECT_EQ(rig.clock.Now(), start + c.duration);
  EXPECT_EQ(rig.window.pumps, static_cast<int>(c.slices));
  EXPECT_EQ(rig.window.bar.position,
            static_cast<int>(c.slices <= 60 ? c.slices : c.slices - 61));
  EXPECT_FALSE(rig.window.progressEnabled);
  EXPECT_EQ(rig.host.OpenThreads(), 0);
  std::vector<std::string> expected = {Status(texts::kStatusUpdating)};
  for (std::uint32_t i = 1; i <= c.slices; ++i) {
    if (i <= 60) {
      expected.push_back("pos:" + std::to_string(i));
      expected.push_back(Status(texts::kStatusPleaseWait));
    } else {
      expected.push_back("pos:0");
    }
  }
  expected.push_back(Status(texts::kStatusReload));
  expected.push_back("bar:off");
  if (c.slices > 60) {
    expected.push_back("box:" + std::string(texts::kTimeOut) + "|OK|0");
  }
  EXPECT_EQ(rig.window.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    TimeoutSixty, WorkerPathTest,
    ::testing::Values(
        WorkerCase{"WithinFirstSecond", milliseconds(500), true, true, 0},
        WorkerCase{"FailsWithinFirstSecond", milliseconds(500), false, false,
                   0},
        WorkerCase{"EndsInSlice60", milliseconds(60500), true, true, 60},
        WorkerCase{"FailsInSlice60", milliseconds(60500), false, false, 60},
        WorkerCase{"EndsInSlice61", milliseconds(61500), true, false, 61}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TransportTest, ProgressWrapsToItsMinimum) {
  sim::DriveConfig d;
  d.commit.duration = milliseconds(4500);
  TransportRig rig(TwoDrives(d));
  rig.window.bar = {0, 60, 58};
  EXPECT_TRUE(CmdVendorCommit(rig.transport, 0));
  // At the wrap the status line keeps what it had.
  const std::string wait = Status(texts::kStatusPleaseWait);
  EXPECT_EQ(rig.window.events, (std::vector<std::string>{
                                   Status(texts::kStatusUpdating), "pos:59",
                                   wait, "pos:60", wait, "pos:0", "pos:1", wait,
                                   Status(texts::kStatusReload), "bar:off"}));
}

TEST(TransportTest, LayerTimeoutOfTEndsAHangingCommit) {
  sim::DriveConfig d;
  sim::Fault hang;
  hang.commandPrefix = {0xF3, 0x0F, 0x80};
  hang.neverComplete = true;
  d.faults = {hang};
  TransportRig rig(TwoDrives(d));
  rig.window.bar = {0, 60, 0};
  EXPECT_FALSE(CmdVendorCommit(rig.transport, 0));
  // The worker set T for the drive; the layer aborted at T, within slice 60.
  EXPECT_EQ(rig.layer->TargetTimeout(0, 0), milliseconds(60000));
  EXPECT_EQ(rig.clock.Now(), milliseconds(60000));
  EXPECT_EQ(rig.transport.CommandErrorFlag, 1);
  EXPECT_EQ(rig.window.events.back(), "bar:off");  // no "Time Out" box
}

TEST(TransportTest, WorkerRequestLeavesSenseDataAlone) {
  sim::DriveConfig d;
  d.commit.succeeds = false;
  TransportRig rig(TwoDrives(d));
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));
  const auto before = rig.transport.SenseData();
  EXPECT_FALSE(CmdVendorCommit(rig.transport, 0));
  EXPECT_EQ(rig.ExecuteRecords().back().sense.at(2), 0x04);
  EXPECT_EQ(rig.transport.SenseData(), before);
}

TEST(TransportTest, NoThreadMeansFalseWithNothingElseShown) {
  TransportRig rig;
  rig.host.SetThreadCreationFails(true);
  rig.window.bar = {0, 60, 10};
  EXPECT_FALSE(CmdVendorCommit(rig.transport, 0));
  EXPECT_EQ(rig.window.events,
            std::vector<std::string>{Status(texts::kStatusUpdating)});
  EXPECT_TRUE(rig.window.progressEnabled);
  EXPECT_TRUE(rig.ExecuteRecords().empty());
}

TEST(TransportTest, WorkerSetsTForItsDriveAndOverwritesAFailureText) {
  sim::Scenario s = TwoDrives();
  s.setTimeoutStatus = 0x04;
  TransportRig rig(s);
  rig.transport.SetTimeoutSeconds(90);
  EXPECT_TRUE(CmdVendorCommit(rig.transport, 0));
  ASSERT_GE(rig.window.events.size(), 2u);
  EXPECT_EQ(rig.window.events[0], Status(texts::kStatusTimeoutFail));
  EXPECT_EQ(rig.window.events[1], Status(texts::kStatusUpdating));
  EXPECT_EQ(rig.Records()[0].timeoutHalfSeconds, 180u);
}

// --- Requests that must not reach the layer --------------------------------

TEST(TransportTest, RefusesWhatMustNotBeSent) {
  struct Case {
    const char* name;
    std::function<void(TransportRig&)> arrange;
  };
  const Case cases[] = {
      {"library released",
       [](TransportRig& rig) { rig.transport.ClearEntryPoints(); }},
      {"drive index past the table",
       [](TransportRig& rig) { rig.drives.CurrentDrive = 8; }},
      // Where a complete scan leaves CurrentDrive: the table's entry there
      // is no drive, though it reads as adapter 0, target 0.
      {"drive index past the drives found",
       [](TransportRig& rig) { rig.drives.CurrentDrive = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TransportRig rig;
    c.arrange(rig);
    EXPECT_FALSE(CmdInquiry(rig.transport, 36));
    EXPECT_FALSE(CmdVendorCommit(rig.transport, 0));
    EXPECT_TRUE(rig.Records().empty());
    EXPECT_TRUE(rig.window.events.empty());
  }
  TransportRig rig;
  rig.transport.ClearEntryPoints();
  EXPECT_FALSE(rig.transport.SetAspiTimeout(7));
}

TEST(TransportTest, TransferLongerThanCommandBufferIsNotSent) {
  TransportRig rig;
  rig.transport.PrepareCommand();
  rig.transport.Request().flags = kFlagsDataIn;
  rig.transport.Request().bufferLength = kCommandBufferSize + 1;
  EXPECT_FALSE(rig.transport.ExecuteCommand());
  EXPECT_TRUE(rig.Records().empty());
  rig.transport.Request().bufferLength = kCommandBufferSize;
  rig.transport.Request().cdb[0] = 0x12;
  rig.transport.Request().cdb[4] = 36;
  EXPECT_TRUE(rig.transport.ExecuteCommand());
}

// While other events keep the clock busy, the wait sleeps between polls
// and still sees the request's end within 10 ms.
TEST(TransportTest, LongWaitSleepsAndSeesTheEndPromptly) {
  sim::DriveConfig d;
  d.latency = milliseconds(1000);
  d.medium = true;
  TransportRig rig(TwoDrives(d));
  int unrelated = 0;
  for (int i = 1; i <= 40; ++i) {
    rig.clock.Schedule(milliseconds(i), [&] { ++unrelated; });
  }
  EXPECT_TRUE(CmdTestUnitReady(rig.transport));
  EXPECT_EQ(unrelated, 40);
  EXPECT_GE(rig.clock.Now(), milliseconds(1000));
  EXPECT_LE(rig.clock.Now(), milliseconds(1010));
  EXPECT_GT(rig.host.TotalSleep(), milliseconds(900));
}

// --- Bounded waits ----------------------------------------------------------

sim::Fault LateOrNever(std::uint32_t request,
                       std::optional<milliseconds> delay) {
  sim::Fault fault;
  fault.request = request;
  if (delay) {
    fault.delay = *delay;
  } else {
    fault.neverComplete = true;
  }
  return fault;
}

// With a layer that keeps no time-out, a request on the window's thread is
// given up at its bound and fails. Its block and buffer are left to the
// layer: the first request's late answer (at 40 s) lands in them while the
// second request, in a fresh block, is still running, and neither marks it
// done nor fills its buffer.
TEST(TransportTest, GivenUpRequestFailsAndItsBlockIsNeverReused) {
  sim::DriveConfig d;
  d.faults = {LateOrNever(1, milliseconds(40000)), LateOrNever(2, {})};
  sim::Scenario s = TwoDrives(d);
  s.enforceTimeouts = false;
  TransportRig rig(s);
  rig.transport.FirstCommandFlag = 0;
  const std::uint8_t* firstBuffer = rig.transport.CommandBuffer().data();
  const AspiRequest* firstBlock = &rig.transport.Request();

  EXPECT_FALSE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(rig.clock.Now(), kRequestBound);
  EXPECT_EQ(rig.window.pumps, 1);
  EXPECT_NE(rig.transport.CommandBuffer().data(), firstBuffer);
  EXPECT_NE(&rig.transport.Request(), firstBlock);

  EXPECT_FALSE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(rig.clock.Now(), 2 * kRequestBound);
  ASSERT_EQ(rig.ExecuteRecords().size(), 2u);
  EXPECT_EQ(rig.ExecuteRecords()[0].status, 1);  // answered, but too late
  EXPECT_EQ(firstBlock->status, 1);
  EXPECT_EQ(firstBuffer[8], 'L');
  EXPECT_EQ(rig.transport.CommandBuffer()[8], 0);
  EXPECT_FALSE(rig.transport.SenseFromLastRequest());

  // The drive itself is fine: the next request goes through.
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_EQ(rig.transport.CommandBuffer()[8], 'L');
}

// The worker gives up at T plus its grace when the layer keeps no time-out:
// "Time Out", false, and a fresh block for what follows.
TEST(TransportTest, WorkerGivesUpPastTAndItsGrace) {
  sim::DriveConfig d;
  sim::Fault hang;
  hang.commandPrefix = {0xF3, 0x0F, 0x80};
  hang.neverComplete = true;
  d.faults = {hang};
  sim::Scenario s = TwoDrives(d);
  s.enforceTimeouts = false;
  TransportRig rig(s);
  rig.window.bar = {0, 60, 0};
  const AspiRequest* commitBlock = &rig.transport.Request();

  EXPECT_FALSE(CmdVendorCommit(rig.transport, 0));
  EXPECT_EQ(rig.clock.Now(), std::chrono::seconds(60) + kLongRequestGrace);
  EXPECT_EQ(rig.window.events.back(),
            "box:" + std::string(texts::kTimeOut) + "|OK|0");
  EXPECT_EQ(rig.host.OpenThreads(), 0);
  EXPECT_NE(&rig.transport.Request(), commitBlock);
}

// Which requests carry sense bytes of their own: a check condition does; a
// success, or an error without sense bytes, leaves the earlier ones in
// SenseData but says so.
TEST(TransportTest, TellsFreshSenseFromLeftovers) {
  sim::DriveConfig d;
  sim::Fault bare;
  bare.request = 3;
  bare.status = 0x04;
  d.faults = {bare};
  TransportRig rig(TwoDrives(d));
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));  // no medium: 2/3A
  EXPECT_TRUE(rig.transport.SenseFromLastRequest());
  const auto notReady = rig.transport.SenseData();
  EXPECT_TRUE(CmdInquiry(rig.transport, 36));
  EXPECT_FALSE(rig.transport.SenseFromLastRequest());
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));  // error, no sense bytes
  EXPECT_FALSE(rig.transport.SenseFromLastRequest());
  EXPECT_EQ(rig.transport.SenseData(), notReady);
}

// The one reading of sense that the steps use: the key apart from the flag
// bits beside it, ASC and ASCQ at their fixed-format places, and whether
// the bytes came with the request just sent.
TEST(TransportTest, ReadsSenseTheOneWay) {
  struct Expected {
    bool fromLastRequest;
    std::uint8_t key, flags, asc, ascq;
    bool operator==(const Expected&) const = default;
  };
  sim::DriveConfig d;
  sim::Fault flagged;  // UNIT ATTENTION with the incorrect-length bit
  flagged.request = 2;
  flagged.status = 0x04;
  flagged.sense = {0x70, 0, 0x26, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0x29, 0x01};
  sim::Fault bare;  // an error that brings no sense bytes
  bare.request = 3;
  bare.status = 0x04;
  d.faults = {flagged, bare};
  TransportRig rig(TwoDrives(d));
  const auto reading = [&rig] {
    const SenseReading r = rig.transport.LastSense();
    return Expected{r.fromLastRequest, r.key, r.flags, r.asc, r.ascq};
  };
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));  // no medium: 2/3A/00
  EXPECT_EQ(reading(), (Expected{true, 0x02, 0x00, 0x3A, 0x00}));
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));
  EXPECT_EQ(reading(), (Expected{true, 0x06, 0x20, 0x29, 0x01}));
  EXPECT_FALSE(CmdTestUnitReady(rig.transport));
  EXPECT_EQ(reading(), (Expected{false, 0x06, 0x20, 0x29, 0x01}));
}

// --- The data area of a reply ---------------------------------------------

// Drive 0 (target 0) answers INQUIRY whole; drive 1 (target 3) is of
// another maker, and its replies pass through a layer that cuts the chosen
// ones short.
struct ShortReplyRig {
  ShortReplyRig() : rig(Scenario()) {
    rig.transport.SetEntryPoints(cuts.EntryPoints());
  }
  static sim::Scenario Scenario() {
    sim::Scenario s = TwoDrives();
    s.adapters[0].devices[1].drive->vendor = "ORIVANE";
    s.adapters[0].devices[1].drive->revision = "1.02";
    return s;
  }
  std::vector<std::uint8_t> Inquiry(std::uint8_t drive) {
    rig.drives.CurrentDrive = drive;
    EXPECT_TRUE(CmdInquiry(rig.transport, 36));
    const auto area = rig.transport.CommandBuffer().first(36);
    return std::vector<std::uint8_t>(area.begin(), area.end());
  }

  TransportRig rig;
  ShortReplies cuts{sim::BindEntryPoints(*rig.layer),
                    [this] { return rig.transport.CommandBuffer(); }};
};

// A data-in reply that brings fewer bytes than asked, on either path: the
// bytes that arrived are the drive's, the others read as zero (or as the
// fill asked for, for that one request), never as the reply of the drive
// asked before.
TEST(TransportTest, BytesThatDidNotArriveReadAsTheClearingValue) {
  struct Case {
    const char* name;
    bool worker;
    std::size_t kept;
    std::uint8_t fill;
  };
  const Case cases[] = {
      {"no data, window's thread", false, 0, 0},
      {"no data, worker", true, 0, 0},
      {"cut in the product, window's thread", false, 20, 0},
      {"all but the last byte, worker", true, 35, 0},
      {"no data into a filled area, window's thread", false, 0, 0xFF},
      {"cut into a filled area, worker", true, 33, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortReplyRig bench;
    bench.cuts.Cut(3, {0x12}, 2, c.kept);
    bench.cuts.Cut(3, {0x12}, 3, 0);
    const auto whole = bench.Inquiry(1);
    bench.Inquiry(0);  // another drive's reply now fills the area
    if (c.worker) bench.rig.transport.SetLongCommandFlag();
    bench.rig.transport.FillNextDataIn(c.fill);
    const auto cut = bench.Inquiry(1);
    for (std::size_t i = 0; i < cut.size(); ++i) {
      EXPECT_EQ(cut[i], i < c.kept ? whole[i] : c.fill) << "byte " << i;
    }
    // The fill was for that request only.
    const auto next = bench.Inquiry(1);
    EXPECT_TRUE(std::all_of(next.begin(), next.end(),
                            [](std::uint8_t b) { return b == 0; }));
  }
}

// A data-out request sends the buffer as the caller left it, on either
// path: a block write after a read uploads the block, not zeros.
TEST(TransportTest, DataOutIsSentAsItStands) {
  for (const bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker" : "window's thread");
    TransportRig rig;
    std::vector<std::uint8_t> block(0x100);
    for (std::size_t i = 0; i < block.size(); ++i) {
      block[i] = static_cast<std::uint8_t>(i * 3 + 1);
    }
    ASSERT_TRUE(CmdVendorRead(rig.transport, 7));
    if (worker) rig.transport.SetLongCommandFlag();
    ASSERT_TRUE(SendBlock(rig.transport, 0x1000, block));
    const auto& staged = rig.Drive(0).Staged();
    ASSERT_EQ(staged.count(0x1000), 1u);
    EXPECT_EQ(staged.at(0x1000), block);
  }
}

}  // namespace
}  // namespace burnlet::testing
