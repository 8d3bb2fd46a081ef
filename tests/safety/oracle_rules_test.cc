// The oracle's rules catch what they are for. Two sound runs (a raw build
// and a packed one, each updating one drive) are judged clean; then each
// is made wrong in one way, the way a faulty program would have left it,
// and the oracle must flag exactly the property that way breaks. And the
// oracle's reading of the regions a build installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "case_runner.h"
#include "common/texts.h"
#include "record_view.h"

namespace burnlet::testing::safety {
namespace {

// One drive of our brand at TB10 that takes the carried TB20.
SafetyCase SoundRawCase() {
  SafetyCase c;
  c.build.revision = "TB20";
  sim::DriveConfig drive = LumetraDrive("TB10");
  drive.commit.revisionAfter = "TB20";
  drive.unitAttentionsAfterCommit = 1;
  c.scenario = OneAdapter({drive});
  return c;
}

// A packed build whose entries install 40 (id one) and 25 (id two); the
// drive, at TB20, has id two.
SafetyCase SoundPackedCase() {
  SafetyCase c;
  c.build.model = "PRB-643";
  c.build.revision = "TB20";
  c.firmware.packed = true;
  c.firmware.entries = {{{kIdOne[0], kIdOne[1], kIdOne[2]}, "40", 1},
                        {{kIdTwo[0], kIdTwo[1], kIdTwo[2]}, "25", 2}};
  sim::DriveConfig drive = LumetraDrive("TB20");
  drive.SetHardwareId(kIdTwo[0], kIdTwo[1], kIdTwo[2]);
  drive.commit.revisionAfter = "TB25";
  c.scenario = OneAdapter({drive});
  return c;
}

// What a wrong run changes in the facts of the sound one; flash is the
// drive's flash, copied so that it can be changed.
struct Wrong {
  const char* name;
  Property breaks;
  std::function<void(RunFacts&, std::vector<std::uint8_t>& flash)> make;
};

void Each(std::vector<sim::RequestRecord>& records,
          bool (*is)(const sim::RequestRecord&),
          const std::function<void(sim::RequestRecord&)>& change) {
  for (auto& r : records) {
    if (is(r)) change(r);
  }
}

std::string Padded(const std::string& text, std::size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

std::string ItemOf(const sim::DriveConfig& drive, const std::string& revision) {
  return Padded(drive.vendor, 8) + Padded(drive.product, 16) +
         Padded(revision, 4);
}

// A drive that is other than the sound run's, and lists as such: its list
// items say what its INQUIRYs would have said.
void Change(RunFacts& f, const std::function<void(DriveFacts&)>& change) {
  DriveFacts& drive = f.drives[0];
  change(drive);
  f.scanItems[0] = ItemOf(drive.config, drive.config.revision);
  f.finalItems[0] = ItemOf(drive.config, drive.revisionNow);
}

// The run's own records after the click (the step's).
void EachInStep(RunFacts& f, bool (*is)(const sim::RequestRecord&),
                const std::function<void(sim::RequestRecord&)>& change) {
  for (std::size_t i = *f.clickRequests; i < f.records.size(); ++i) {
    if (is(f.records[i])) change(f.records[i]);
  }
}

std::vector<Wrong> WrongRawRuns() {
  return {
      {"a drive of another maker is flashed", Property::RightDrives,
       [](RunFacts& f, auto&) {
         Change(f, [](DriveFacts& d) { d.config.vendor = "ORIVANE"; });
       }},
      {"a drive that refused the vendor probe is flashed",
       Property::RightDrives,
       [](RunFacts& f, auto&) {
         Each(f.records, IsProbe, [](auto& r) { r.status = 0x04; });
       }},
      {"a drive whose probe answer came after the program moved on is "
       "flashed",
       Property::RightDrives,
       [](RunFacts& f, auto&) {
         for (std::size_t i = 0; i + 1 < f.records.size(); ++i) {
           if (IsProbe(f.records[i])) {
             f.records[i].end = f.records[i + 1].start + sim::Duration(1);
           }
         }
       }},
      {"boot mode: a drive without the marker is flashed",
       Property::RightDrives,
       [](RunFacts& f, auto&) {
         DriveFacts boot = f.drives[0];
         boot.target = 1;
         boot.config.revision = "BOOT";
         f.drives.push_back(boot);
         sim::RequestRecord inquiry =
             *std::find_if(f.records.begin(), f.records.end(), IsInquiry);
         inquiry.target = 1;
         f.records.push_back(inquiry);
       }},
      {"a drive with a disc is flashed without the eject question",
       Property::Disc,
       [](RunFacts& f, auto&) {
         f.drives[0].config.medium = true;
         Each(f.records, IsTestUnitReady, [](auto& r) {
           r.status = 0x01;
           r.sense.clear();
         });
       }},
      {"a newer drive is downgraded without a Yes", Property::Revision,
       [](RunFacts& f, auto&) {
         Change(f, [](DriveFacts& d) { d.config.revision = "TB25"; });
       }},
      {"the same revision is reinstalled without a Yes", Property::Revision,
       [](RunFacts& f, auto&) {
         Change(f, [](DriveFacts& d) { d.config.revision = "TB20"; });
       }},
      {"success reported over a flash that differs", Property::SuccessIsTrue,
       [](RunFacts&, auto& flash) { flash[0x1234] ^= 0xFF; }},
      {"success reported after a failed commit", Property::SuccessIsTrue,
       [](RunFacts& f, auto&) {
         Each(f.records, IsCommit, [](auto& r) { r.status = 0x04; });
         Change(f, [](DriveFacts& d) { d.revisionNow = "TB10"; });
       }},
      {"a drive is written to, then refused for its image",
       Property::NoHalfFlash,
       [](RunFacts& f, auto&) {
         f.boxes.push_back(
             {std::string(texts::kError979), 1, f.records.size()});
       }},
      {"the run outlives its bound", Property::ItEnds,
       [](RunFacts& f, auto&) { f.endTime += std::chrono::hours(100); }},
      {"the run hangs", Property::ItEnds,
       [](RunFacts& f, auto&) { f.exception = "stopped by the watch"; }},
      {"the update run leaves the program running", Property::ItEnds,
       [](RunFacts& f, auto&) { f.programEnded = false; }},
      {"a drive is listed with another drive's bytes", Property::OwnBytes,
       [](RunFacts& f, auto&) {
         f.scanItems[0] = "ORIVANE DVD-ROM OV-1648 TB10";
       }},
      {"a drive is listed with what its cut INQUIRY did not bring",
       Property::OwnBytes,
       [](RunFacts& f, auto&) {
         for (auto& r : f.records) {
           if (IsInquiry(r)) {
             r.dataIn = 20;
             break;
           }
         }
       }},
      {"its item after the update is not what its INQUIRY brought",
       Property::OwnBytes,
       [](RunFacts& f, auto&) {
         f.finalItems[0] = "LUMETRA DVD-RW PRB644   TB9";
       }},
      {"the step's INQUIRYs lack the revision's last byte", Property::OwnBytes,
       [](RunFacts& f, auto&) {
         EachInStep(f, IsInquiry, [](auto& r) { r.dataIn = 35; });
       }},
      {"a commit without CommitMode", Property::CommitMode,
       [](RunFacts& f, auto&) {
         Each(f.records, IsCommit, [](auto& r) { r.cdb[3] = 4; });
       }},
      {"a close from outside ends the run", Property::Close,
       [](RunFacts& f, auto&) {
         f.closes.push_back(
             {*f.clickRequests + 3, 1, true, false, true, false});
       }},
      {"a close from outside while idle leaves the program running",
       Property::Close,
       [](RunFacts& f, auto&) {
         f.closes.push_back({*f.clickRequests, 1, false, false, false, true});
       }},
      {"a close from outside in the scan, and a request after it",
       Property::Close,
       [](RunFacts& f, auto&) {
         f.closes.push_back({2, 0, false, false, true, false});
       }},
  };
}

std::vector<Wrong> WrongPackedRuns() {
  return {
      {"packed: a drive newer than its own entry is downgraded",
       Property::Revision,
       [](RunFacts& f, auto&) {
         Change(f, [](DriveFacts& d) { d.config.revision = "TB30"; });
       }},
      {"packed: the drive holds another entry's image", Property::SuccessIsTrue,
       [](RunFacts& f, auto&) {
         f.drives[0].config.SetHardwareId(kIdOne[0], kIdOne[1], kIdOne[2]);
       }},
      {"packed: its vendor reads bring no hardware id", Property::OwnBytes,
       [](RunFacts& f, auto&) {
         Each(f.records, IsVendorRead, [](auto& r) { r.dataIn = 126; });
       }},
  };
}

void ExpectEachFlagged(const SafetyCase& sound,
                       const std::vector<Wrong>& runs) {
  CaseBench bench(sound);
  const RunFacts& facts = bench.Run();
  const auto clean = Judge(bench.Build(), facts);
  ASSERT_TRUE(clean.empty()) << Describe(clean.front());
  ASSERT_TRUE(facts.clickRequests.has_value());
  for (const Wrong& wrong : runs) {
    SCOPED_TRACE(wrong.name);
    RunFacts changed = facts;
    std::vector<std::uint8_t> flash = *facts.drives[0].flash;
    changed.drives[0].flash = &flash;
    wrong.make(changed, flash);
    const auto findings = Judge(bench.Build(), changed);
    ASSERT_FALSE(findings.empty());
    for (const Finding& finding : findings) {
      EXPECT_EQ(finding.property, wrong.breaks) << Describe(finding);
    }
  }
}

TEST(SafetyOracle, FlagsEachWrongRawRunUnderItsProperty) {
  ExpectEachFlagged(SoundRawCase(), WrongRawRuns());
}

TEST(SafetyOracle, FlagsWrongPackedRunsByTheDrivesOwnEntry) {
  ExpectEachFlagged(SoundPackedCase(), WrongPackedRuns());
}

// What the oracle takes a build to install: the regions as declared, as far
// as they hold part of the image; only a main region's remainder past
// 0x1A0000 may be left out. Uploads stay whole blocks.
TEST(SafetyOracle, ReadsTheRegionsABuildInstalls) {
  struct Case {
    const char* name;
    const char* model;
    std::uint8_t commitMode;
    std::uint32_t imageLength;
    std::uint32_t blockSize;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> uploaded;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> installed;
  };
  const Case cases[] = {
      {"whole blocks",
       "PRB-644",
       0,
       0x1A0000,
       0x8000,
       {{0, 0x1A0000}},
       {{0, 0x1A0000}}},
      {"a remainder past the image",
       "PRA-531",
       0,
       0x1A0100,
       0x8000,
       {{0, 0x1A0000}},
       {{0, 0x1A0000}}},
      {"a shorter upload ending inside a block",
       "PRB-641",
       0,
       0x100010,
       0x8000,
       {{0, 0x100000}},
       {{0, 0x100010}}},
      {"a block size that does not divide the image",
       "PRC-751",
       0,
       0x1A0000,
       0x7000,
       {{0, 0x19D000}},
       {{0, 0x1A0000}}},
      {"a second region with a partial last block",
       "PRC-752",
       4,
       0x1C4000,
       0x8000,
       {{0x1B0000, 0x1C0000}, {0, 0x1A0000}},
       {{0x1B0000, 0x1C4000}, {0, 0x1A0000}}},
  };
  const std::vector<std::uint8_t> file(0x200000, 0);
  const auto pairs = [](const std::vector<UploadRegion>& regions) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const auto& r : regions) out.emplace_back(r.begin, r.end);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DescriptorValues d;
    d.model = c.model;
    d.revision = "TB20";
    d.commitMode = c.commitMode;
    d.imageLength = c.imageLength;
    d.blockSize = c.blockSize;
    d.timeoutSeconds = 60;
    const BuildView build(d, file);
    EXPECT_EQ(pairs(build.Regions()), c.uploaded);
    EXPECT_EQ(pairs(build.InstalledRegions()), c.installed);
  }
}

}  // namespace
}  // namespace burnlet::testing::safety
