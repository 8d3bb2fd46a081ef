// Drives that answer with good status and fewer bytes than asked, even none,
// as USB and ATAPI bridges do: every decision of the scan and the update
// reads only bytes that this drive sent in reply to this request. A reply
// that lacks what a decision needs counts as no answer there. Each case
// here once listed, queued or flashed a drive on another drive's bytes, or
// on a revision or hardware id cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/texts.h"
#include "program_rig.h"
#include "short_replies.h"
#include "sim/core/entry_points.h"
#include "sim/core/virtual_drive.h"
#include "update/model_families.h"
#include "update/run_context.h"

namespace burnlet::testing {
namespace {

const std::vector<std::uint8_t> kInquiry = {0x12};
const std::vector<std::uint8_t> kVendorRead = {0xF3, 0x0F, 0x02};

// The rig's program reaches its drives through a layer that cuts the
// chosen replies short.
struct ShortRig {
  ShortRig(const FirmwareBuild& build, sim::Scenario scenario,
           std::vector<std::uint8_t> slot = MakeRawSlot())
      : rig(build, std::move(scenario), std::move(slot)) {
    rig.host.AddLibrary(".\\wnaspi32.dll", cuts.EntryPoints());
  }

  ProgramRig rig;
  ShortReplies cuts{sim::BindEntryPoints(rig.layer),
                    [this] { return rig.State().transport.CommandBuffer(); }};
};

// A drive the carried "TB20" updates; once flashed it reports "TB20".
sim::DriveConfig Updatable(const std::string& revision = "TB10") {
  sim::DriveConfig drive = LumetraDrive(revision);
  drive.commit.revisionAfter = "TB20";
  return drive;
}

sim::DriveConfig OtherMaker(const std::string& revision = "1.02") {
  sim::DriveConfig drive = Updatable(revision);
  drive.vendor = "ORIVANE";
  drive.product = "CDRW 52X";
  return drive;
}

sim::DriveConfig WithId(sim::DriveConfig drive, const HardwareId& id) {
  drive.SetHardwareId(id[0], id[1], id[2]);
  return drive;
}

// A packed slot of two entries: MainImage(1), numbered 33, for the first id
// and MainImage(2), numbered 45, for the second. Packing is slow; each pair
// is packed once.
const std::vector<std::uint8_t>& TwoEntrySlot(const HardwareId& first,
                                              const HardwareId& second) {
  static std::map<std::pair<HardwareId, HardwareId>, std::vector<std::uint8_t>>
      made;
  const auto [at, fresh] = made.try_emplace({first, second});
  if (fresh) {
    at->second = MakePackedSlot({{first, {'3', '3'}, MainImage(1), {}, 0},
                                 {second, {'4', '5'}, MainImage(2), {}, 0}});
  }
  return at->second;
}

bool Untouched(const sim::VirtualDrive& drive) {
  return drive.Commits() == 0 && drive.Staged().empty() &&
         std::all_of(drive.Flash().begin(), drive.Flash().end(),
                     [](std::uint8_t b) { return b == 0xFF; });
}

std::vector<int> Queue(ProgramRig& rig) {
  const auto& queue = rig.State().scan.UpdateQueue;
  return std::vector<int>(queue.entries.begin(),
                          queue.entries.begin() + queue.count);
}

std::string ItemText(const sim::DriveConfig& d) {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(d.vendor, 8) + pad(d.product, 16) + pad(d.revision, 4);
}

// The first pass lists what arrived of each reply and tests the marker on
// those bytes alone: drive 1, of another maker, must not inherit drive 0's
// name and "BOOT". A drive in boot mode that cuts its revision short shows
// no marker.
TEST(ShortReplies, FirstPassListsWhatArrived) {
  struct Case {
    const char* name;
    std::size_t kept;
    std::string revision;
    std::string item;  // empty: the drive's whole text cut to kept - 8
    std::vector<int> queue;
  };
  const std::vector<Case> cases = {
      {"no data", 0, "1.02", std::string(texts::kSilentDriveItem), {0}},
      {"none of the item's bytes",
       8,
       "1.02",
       std::string(texts::kSilentDriveItem),
       {0}},
      {"vendor and part of the product", 20, "1.02", "", {0}},
      {"all but the last byte", 35, "1.02", "", {0}},
      {"a drive in boot mode, all but the last byte", 35, "BOOT", "", {0}},
      {"a drive in boot mode, whole", 36, "BOOT", "", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::DriveConfig boot = Updatable("BOOT");
    const sim::DriveConfig other = OtherMaker(c.revision);
    ShortRig bench({}, OneAdapter({boot, other}));
    bench.cuts.Cut(1, kInquiry, 1, c.kept);
    bench.rig.Start();
    ASSERT_EQ(bench.rig.window.Items().size(), 2u);
    const std::string expected =
        c.item.empty() ? ItemText(other).substr(0, c.kept - 8) : c.item;
    EXPECT_EQ(bench.rig.window.Items()[1], expected);
    EXPECT_EQ(Queue(bench.rig), c.queue);
  }
}

// The case that flashed a drive: another maker's drive whose first INQUIRY
// brings no data beside a drive in boot mode is not flashed as one.
TEST(ShortReplies, SilentReplyBesideBootModeFlashesNothingElse) {
  ShortRig bench({}, OneAdapter({Updatable("BOOT"), OtherMaker()}));
  bench.cuts.Cut(1, kInquiry, 1, 0);
  bench.rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
  bench.rig.StartAndUpdate();
  EXPECT_EQ(bench.rig.Drive(0).Commits(), 1u);
  EXPECT_TRUE(Untouched(bench.rig.Drive(1)));
  EXPECT_TRUE(bench.rig.window.Logged("status: Update Successful"));
}

// The third pass judges a revision only when it arrived whole: "TB1" and a
// zero would pass the series T rules where "TB10" does not.
TEST(ShortReplies, ThirdPassPassesOverACutRevision) {
  FirmwareBuild build;
  build.revision = "TB31";
  ShortRig bench(build, OneAdapter({Updatable("TB10")}));
  bench.cuts.Cut(0, kInquiry, 2, 35);
  bench.rig.Start();
  EXPECT_TRUE(Queue(bench.rig).empty());
  EXPECT_EQ(bench.rig.Commands().back(), "t0 inquiry");
}

// The revision capture of the run needs the whole field, and never reads
// the revision of the drive updated before. Either way the run ends before
// anything is written to the drive, as for a drive that does not answer.
TEST(ShortReplies, RevisionCaptureNeedsTheWholeField) {
  struct Case {
    const char* name;
    std::uint8_t skipBrandCheck;
    // The drive's INQUIRY that is cut, counted from its first.
    std::uint32_t occurrence;
    std::size_t kept;
  };
  const std::vector<Case> cases = {
      // "XB9" and a zero make 42, below the carried 50: no question.
      {"revision cut at its last byte", 0, 4, 35},
      // Drive 1 was updated first and left "XB10" in the buffer.
      {"no data after another drive's update", 1, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FirmwareBuild build;
    build.revision = "XB50";
    build.skipBrandCheck = c.skipBrandCheck;
    sim::DriveConfig newer = Updatable("XB95");
    sim::DriveConfig older = Updatable("XB10");
    older.commit.revisionAfter = "XB10";
    ShortRig bench(build, OneAdapter({newer, older}));
    bench.cuts.Cut(0, kInquiry, c.occurrence, c.kept);
    bench.rig.StartAndUpdate();
    EXPECT_TRUE(bench.rig.window.Logged(
        "message: " + std::string(texts::kRevisionUnreadable)));
    EXPECT_TRUE(Untouched(bench.rig.Drive(0)));
    EXPECT_EQ(bench.rig.window.QuitCount(), 1);
  }
}

// After a failed commit that programmed nothing, the verification INQUIRY
// brings no data. The last block uploaded holds "TB20" where the revision
// would lie: it must not be taken for the drive's answer.
TEST(ShortReplies, VerificationReadsOnlyTheDrivesAnswer) {
  auto slot = MakeRawSlot();
  const std::string installed = "TB20";
  std::copy(installed.begin(), installed.end(),
            slot.begin() + 0x1A0000 - 0x8000 + 32);
  SealChecksum(slot);
  sim::DriveConfig drive = Updatable();
  drive.commit.succeeds = false;
  ShortRig bench({}, OneAdapter({drive}), slot);
  // Two in the scan, the brand check's, the capture's, the verification's.
  bench.cuts.Cut(0, kInquiry, 5, 0);
  bench.rig.StartAndUpdate();
  EXPECT_TRUE(
      bench.rig.window.Logged("message: " + std::string(texts::kError975)));
  EXPECT_FALSE(bench.rig.window.Logged("status: Update Successful"));
}

// After the flash the drive must answer with its whole revision. One that
// answers short on every try is reported as a flash that may have failed;
// one that answers whole on a retry keeps its list item as it was.
TEST(ShortReplies, ConfirmationNeedsTheWholeRevision) {
  struct Case {
    const char* name;
    bool everyTry;
    bool flashMayError;
  };
  const std::vector<Case> cases = {
      {"every try short", true, true},
      {"the first short, a retry whole", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const sim::DriveConfig drive = Updatable();
    ShortRig bench({}, OneAdapter({drive}));
    bench.rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
    // Two in the scan, the brand check's, the capture's, then the flash's.
    bench.cuts.Cut(0, kInquiry, 5, 30, c.everyTry);
    bench.rig.StartAndUpdate();
    EXPECT_EQ(bench.rig.window.Logged("message: " +
                                      std::string(texts::kFlashMayError)),
              c.flashMayError);
    EXPECT_EQ(bench.rig.window.Logged("message: " +
                                      std::string(texts::kRestartQuestion)),
              !c.flashMayError);
    EXPECT_EQ(bench.rig.window.Items().at(0), ItemText(drive));
  }
}

// Packed builds with two entries: a drive whose vendor reads bring no data,
// or cut before byte 126, is passed over by the scan rather than given the
// entry of the id the drive before it left in the buffer; an id whose
// byte 126 is zero is read again into a filled area and counts.
TEST(ShortReplies, PackedScanTakesOnlyAnIdThatArrived) {
  const HardwareId zeroLast = {0x44, 0x55, 0x00};
  struct Case {
    const char* name;
    HardwareId secondId;
    std::size_t kept;
    std::vector<int> queue;
    std::size_t reads;
  };
  const std::vector<Case> cases = {
      {"no data", zeroLast, 0, {0}, 2},
      {"cut before byte 126", zeroLast, 126, {0}, 2},
      {"whole, byte 126 zero", zeroLast, 128, {0, 1}, 2},
      {"cut after byte 126", kIdTwo, 127, {0, 1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& slot = TwoEntrySlot(kIdOne, c.secondId);
    ShortRig bench({},
                   OneAdapter({WithId(Updatable(), kIdOne),
                               WithId(Updatable(), c.secondId)}),
                   slot);
    bench.cuts.Cut(1, kVendorRead, 1, c.kept, true);
    bench.rig.Start();
    EXPECT_EQ(Queue(bench.rig), c.queue);
    const auto& choices = bench.rig.State().scan.PackedChoices;
    EXPECT_EQ(choices[1].entry, c.queue.size() == 2 ? 2 : 0);
    const auto commands = bench.rig.Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "t1 read"),
              static_cast<std::ptrdiff_t>(c.reads));
  }
}

// The case that flashed a drive with the other variant: its reads bring no
// data in the scan and in the run. It is passed over and never written.
TEST(ShortReplies, PackedDriveWithoutItsIdIsNotFlashed) {
  ShortRig bench(
      {},
      OneAdapter({WithId(Updatable(), kIdOne), WithId(Updatable(), kIdTwo)}),
      TwoEntrySlot(kIdOne, kIdTwo));
  bench.cuts.Cut(1, kVendorRead, 1, 0, true);
  bench.rig.window.Answer(std::string(texts::kRestartQuestion), kIdNo);
  bench.rig.StartAndUpdate();
  EXPECT_EQ(bench.rig.Drive(0).Commits(), 1u);
  EXPECT_TRUE(Untouched(bench.rig.Drive(1)));
}

// The upload's read in family B, for drives in boot mode (which the scan
// sent no read): a drive whose read brings no data selects no entry, neither
// by the id another drive's reply left in the buffer nor the entry keyed
// 000000 that a cleared buffer would name. Drives are decoded in order;
// only the last must fail.
TEST(ShortReplies, UploadTakesOnlyAnIdThatArrived) {
  struct Case {
    const char* name;
    // The ids of the slot's two entries.
    HardwareId first;
    HardwareId second;
    std::vector<sim::DriveConfig> drives;
    std::vector<std::uint8_t> order;
  };
  const HardwareId zeros = {0, 0, 0};
  const std::vector<Case> cases = {
      {"another drive's id left behind",
       kIdOne,
       kIdTwo,
       {WithId(Updatable("BOOT"), kIdOne), WithId(Updatable("BOOT"), kIdTwo)},
       {0, 1}},
      {"an entry keyed 000000",
       zeros,
       kIdOne,
       {WithId(Updatable("BOOT"), kIdOne), WithId(Updatable("BOOT"), kIdTwo)},
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortRig bench({}, OneAdapter(c.drives), TwoEntrySlot(c.first, c.second));
    bench.cuts.Cut(1, kVendorRead, 1, 0, true);
    bench.rig.RunScanOnly();
    ASSERT_EQ(Queue(bench.rig), (std::vector<int>{0, 1}));
    bench.rig.State().descriptor.ConvertImageNumbers();
    RunContext run(bench.rig.State());
    for (std::size_t i = 0; i < c.order.size(); ++i) {
      run.drive = c.order[i];
      const bool last = i + 1 == c.order.size();
      EXPECT_EQ(DecodeForDrive(run), !last);
    }
    EXPECT_EQ(bench.rig.window.Messages().back().text, texts::kDeviceNotMatch);
    EXPECT_EQ(bench.rig.window.QuitCount(), 1);
  }
}

}  // namespace
}  // namespace burnlet::testing
