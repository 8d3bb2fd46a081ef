// The start-up scan on simulated drives: what the window shows, which drive
// is selected, which drives are queued, and what is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/texts.h"
#include "program_rig.h"
#include "sim/core/virtual_drive.h"

namespace burnlet::testing {
namespace {

using sim::DriveConfig;

std::vector<int> Queue(ProgramRig& rig) {
  const auto& queue = rig.State().scan.UpdateQueue;
  return std::vector<int>(queue.entries.begin(),
                          queue.entries.begin() + queue.count);
}

DriveConfig Drive(const std::string& vendor, const std::string& revision,
                  bool vendorUnique = true) {
  DriveConfig drive;
  drive.vendor = vendor;
  drive.product = "CDRW 52X";
  drive.revision = revision;
  drive.vendorUnique = vendorUnique;
  return drive;
}

// Fails the drive's occurrence-th INQUIRY with a check condition.
sim::Fault FailInquiry(std::uint32_t occurrence) {
  sim::Fault fault;
  fault.commandPrefix = {0x12};
  fault.occurrence = occurrence;
  fault.status = sim::kStatusError;
  fault.sense = {0x70, 0, 0x04};
  return fault;
}

std::string ItemText(const DriveConfig& d) {
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  return pad(d.vendor, 8) + pad(d.product, 16) + pad(d.revision, 4);
}

TEST(StartupScan, NoDeviceLeavesOnlyThePanel) {
  sim::Scenario noCdrom;  // one adapter holding a disk only
  sim::AdapterConfig adapter;
  sim::DeviceConfig disk;
  disk.type = 0;
  adapter.devices.push_back(disk);
  noCdrom.adapters.push_back(adapter);
  ProgramRig rig({}, noCdrom);
  rig.Start();

  ASSERT_EQ(rig.window.Messages().size(), 1u);
  const auto& box = rig.window.Messages()[0];
  EXPECT_EQ(box.text, texts::kNoDeviceMessage);
  EXPECT_EQ(box.caption, std::string(texts::kCaptionRavelin));
  EXPECT_EQ(box.style, 0x40u);
  EXPECT_FALSE(rig.window.ListVisible());
  EXPECT_FALSE(rig.window.ButtonsVisible());
  EXPECT_EQ(rig.window.PanelText(), texts::kPanelNoDevice);
  EXPECT_EQ(rig.window.Caption(), texts::kFormCaption);
  EXPECT_TRUE(Queue(rig).empty());
  EXPECT_TRUE(rig.Commands().empty());
  EXPECT_EQ(rig.window.QuitCount(), 0);
}

TEST(StartupScan, NoLibraryIsTheSameAsNoDevice) {
  ProgramRig rig({}, OneAdapter({LumetraDrive("TB10")}));
  // Windows 98 looks in the system directory, where there is no library.
  rig.host.SetVersion({4, 10, 1});
  rig.Start();
  ASSERT_EQ(rig.window.Messages().size(), 1u);
  EXPECT_EQ(rig.window.Messages()[0].text, texts::kNoDeviceMessage);
  EXPECT_FALSE(rig.window.ListVisible());
}

TEST(StartupScan, PreparesTheRevisionFieldInUpperCase) {
  FirmwareBuild firmwareBuild;
  firmwareBuild.revision = "tb2x";
  ProgramRig rig(firmwareBuild, OneAdapter({}));
  rig.Start();
  EXPECT_EQ(rig.window.RevisionText(), "TB2X");
  EXPECT_TRUE(rig.window.UpdateEnabled());
  EXPECT_EQ(rig.State().scan.ImageRevLetters[0], 'T');
  EXPECT_EQ(rig.State().scan.ImageRevLetters[1], 'B');
  EXPECT_EQ(rig.State().transport.TimeoutSeconds(), 60u);
}

TEST(StartupScan, NoCompatibleDriveSelectsItemZeroAndAsksNothing) {
  ProgramRig rig({}, OneAdapter({Drive("PLEXTOR", "1.00", false),
                                 Drive("ACME", "2.00", false)}));
  rig.Start();
  EXPECT_EQ(rig.window.Items(),
            (std::vector<std::string>{ItemText(Drive("PLEXTOR", "1.00")),
                                      ItemText(Drive("ACME", "2.00"))}));
  EXPECT_EQ(rig.window.SelectedDriveItem(), 0);
  EXPECT_EQ(rig.State().drives.CurrentDrive, 0);
  EXPECT_FALSE(rig.window.ButtonsVisible());
  EXPECT_EQ(rig.window.PanelText(), texts::kPanelNoCompatible);
  EXPECT_TRUE(rig.window.Messages().empty());
  EXPECT_TRUE(Queue(rig).empty());
}

// Which drive the list shows as selected after the first two passes.
TEST(StartupScan, PreselectionOrder) {
  struct Case {
    const char* name;
    std::vector<DriveConfig> drives;
    int selected;
    bool bootMode;
  };
  const std::vector<Case> cases = {
      {"two probe: the higher",
       {LumetraDrive("TB10"), LumetraDrive("TB11"),
        Drive("ACME", "TB12", false)},
       1,
       false},
      {"probe beats a later marker",
       {LumetraDrive("TB10"), Drive("ACME", "BOOT", false)},
       0,
       true},
      {"marker only",
       {Drive("ACME", "1.00", false), Drive("ACME", "BOOT", false),
        Drive("ACME", "1.00", false)},
       1,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRig rig({}, OneAdapter(c.drives));
    rig.Start();
    EXPECT_EQ(rig.window.SelectedDriveItem(), c.selected);
    EXPECT_EQ(rig.State().scan.BootModeFound, c.bootMode ? 1 : 0);
    EXPECT_TRUE(rig.window.ButtonsVisible());
  }
}

// In boot mode only the drives that showed the marker are queued, and no
// drive gets a command after the probes: the drives beside the one in boot
// mode, whatever their maker, take nothing. A complete third pass leaves
// CurrentDrive one past the last drive.
TEST(StartupScan, BootMarkerQueuesOnlyTheMarkedDrives) {
  ProgramRig rig({},
                 OneAdapter({Drive("ACME", "BOOT", false), LumetraDrive("TB10"),
                             Drive("OTHER", "XX99", false),
                             Drive("LUMETRA", "BOOT", false)}));
  rig.Start();
  EXPECT_EQ(rig.window.SelectedDriveItem(), 1);
  EXPECT_EQ(rig.State().scan.BootModeFound, 1);
  const auto& box = rig.window.Messages().at(0);
  EXPECT_EQ(box.text, texts::kAdminQuestion);
  EXPECT_EQ(box.caption, std::string(texts::kCaptionRavelin));
  EXPECT_EQ(box.style, 0x44u);
  EXPECT_EQ(Queue(rig), (std::vector<int>{0, 3}));
  EXPECT_EQ(rig.State().drives.CurrentDrive, 4);
  // Four INQUIRYs and four probes; nothing after the question.
  EXPECT_EQ(rig.Commands(),
            (std::vector<std::string>{"t0 inquiry", "t1 inquiry", "t2 inquiry",
                                      "t3 inquiry", "t0 probe", "t1 probe",
                                      "t2 probe", "t3 probe"}));
}

// The safe-mode models look for "SAFE" in the product and ignore "BOOT".
// Builds of models outside the update's families are refused at start-up,
// so the scan runs here on its own.
TEST(StartupScan, MarkerDependsOnTheModel) {
  struct Case {
    const char* model;
    const char* product;
    const char* revision;
    bool marker;
  };
  const std::vector<Case> cases = {
      {"HLM-420", "CDRW 52X", "BOOT", false},
      {"HLM-420", "CDRWSAFE", "1.00", true},
      {"HLM-410", "DVD SAFE", "1.00", true},
      {"PRB-644", "CDRWSAFE", "1.00", false},
      {"PRB-644", "CDRW 52X", "BOOT", true},
      {"HLM-42", "CDRWSAFE", "BOOT", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.product + " " + c.revision);
    FirmwareBuild firmwareBuild;
    firmwareBuild.model = c.model;
    DriveConfig drive = Drive("ACME", c.revision, false);
    drive.product = c.product;
    ProgramRig rig(firmwareBuild, OneAdapter({drive}));
    rig.RunScanOnly();
    EXPECT_EQ(rig.State().scan.BootModeFound, c.marker ? 1 : 0);
    EXPECT_EQ(rig.window.ButtonsVisible(), c.marker);
  }
}

TEST(StartupScan, ThreeDrivesOnlyTheLastMatches) {
  ProgramRig rig(
      {}, OneAdapter({Drive("ACME", "XA10", false),
                      Drive("ACME", "KB10", false), LumetraDrive("TB10")}));
  rig.Start();
  EXPECT_EQ(rig.window.Items().size(), 3u);
  EXPECT_EQ(rig.window.SelectedDriveItem(), 2);
  EXPECT_EQ(Queue(rig), (std::vector<int>{2}));
  EXPECT_TRUE(rig.window.UpdateEnabled());
}

TEST(StartupScan, LowerCaseDriveLetterIsNotTheSameSeries) {
  FirmwareBuild firmwareBuild;
  firmwareBuild.revision = "tb20";
  ProgramRig rig(firmwareBuild,
                 OneAdapter({LumetraDrive("tb10"), LumetraDrive("TB10")}));
  rig.Start();
  EXPECT_EQ(Queue(rig), (std::vector<int>{1}));
}

// The number rules for series T and K (and none for other series).
TEST(StartupScan, RevisionNumberRules) {
  struct Case {
    const char* drive;
    const char* image;
    bool queued;
  };
  const std::vector<Case> cases = {
      {"TB45", "TB25", false}, {"TB45", "TB30", true}, {"TB20", "TB31", false},
      {"TB30", "TB99", true},  {"TB05", "TB40", true}, {"TB10", "TB31", false},
      {"TB31", "TB29", false}, {"TB29", "TB29", true}, {"TB09", "TB99", true},
      {"KB05", "KB40", false}, {"KB29", "KB30", true}, {"KB31", "KB29", false},
      {"KB00", "KB31", false}, {"KB30", "KB99", true}, {"KB31", "KB30", true},
      {"XB05", "XB40", true},  {"XB99", "XB00", true}, {"TB0A", "TB40", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("drive ") + c.drive + ", image " + c.image);
    FirmwareBuild firmwareBuild;
    firmwareBuild.revision = c.image;
    ProgramRig rig(firmwareBuild, OneAdapter({LumetraDrive(c.drive)}));
    rig.Start();
    EXPECT_EQ(Queue(rig).size(), c.queued ? 1u : 0u);
  }
}

TEST(StartupScan, ProbeRefusalInTheThirdPassStopsTheScan) {
  ProgramRig rig(
      {}, OneAdapter({Drive("ACME", "TB10", false), LumetraDrive("TB10")}));
  rig.Start();
  EXPECT_EQ(rig.window.SelectedDriveItem(), 1);
  ASSERT_EQ(rig.window.Messages().size(), 2u);
  const auto& box = rig.window.Messages()[1];
  EXPECT_EQ(box.text, texts::kNoVendorCommand);
  EXPECT_EQ(box.caption, std::nullopt);
  EXPECT_EQ(box.style, 0u);
  EXPECT_TRUE(Queue(rig).empty());
  EXPECT_TRUE(rig.window.ButtonsVisible());
  EXPECT_TRUE(rig.window.UpdateEnabled());
  EXPECT_EQ(rig.window.QuitCount(), 0);
  EXPECT_EQ(rig.State().drives.CurrentDrive, 0);
  // Drive 1 is not examined after the refusal.
  const auto commands = rig.Commands();
  EXPECT_EQ(commands.back(), "t0 probe");
}

TEST(StartupScan, NoToTheAdministratorQuestionEndsTheProgram) {
  ProgramRig rig({}, OneAdapter({LumetraDrive("TB10")}));
  rig.window.Answer(std::string(texts::kAdminQuestion), kIdNo);
  rig.Start();
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_EQ(rig.host.FreedLibraries().size(), 1u);
  EXPECT_TRUE(Queue(rig).empty());
  EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
  // The image numbers are converted only after YES.
  EXPECT_EQ(rig.State().descriptor.ImageLength(), 0u);
}

// Only IDYES counts as Yes: a box that failed (0 on Windows, -1 under Wine,
// IDOK with a quit request already queued) or was cancelled ends the
// program like No, before anything is queued.
TEST(StartupScan, OnlyIdYesCountsAsYes) {
  struct Case {
    int answer;
    bool yes;
  };
  for (const Case c :
       {Case{kIdYes, true}, Case{kIdNo, false}, Case{kIdOk, false},
        Case{0, false}, Case{-1, false}, Case{2, false}}) {
    SCOPED_TRACE(c.answer);
    ProgramRig rig({}, OneAdapter({LumetraDrive("TB10")}));
    rig.window.Answer(std::string(texts::kAdminQuestion), c.answer);
    rig.Start();
    EXPECT_EQ(rig.window.QuitCount(), c.yes ? 0 : 1);
    EXPECT_EQ(Queue(rig), c.yes ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(rig.State().descriptor.ImageLength(), c.yes ? 0x1A0000u : 0u);
    if (!c.yes) {
      EXPECT_EQ(rig.Requests(), rig.RequestsAtQuit());
    }
  }
}

// A drive that does not answer INQUIRY keeps a placeholder item, so later
// items keep their drive's index.
TEST(StartupScan, SilentDriveKeepsItsListItem) {
  DriveConfig silent = Drive("ACME", "1.00", false);
  silent.faults.push_back(FailInquiry(1));
  const DriveConfig last = Drive("ACME", "2.00", false);
  ProgramRig rig({}, OneAdapter({Drive("ACME", "BOOT", false), silent, last}));
  rig.Start();
  ASSERT_EQ(rig.window.Items().size(), 3u);
  EXPECT_EQ(rig.window.Items()[1], texts::kSilentDriveItem);
  EXPECT_EQ(rig.window.Items()[2], ItemText(last));
  // The silent drive is not judged on the marker drive 0 left in the buffer.
  EXPECT_EQ(rig.window.SelectedDriveItem(), 0);
  EXPECT_EQ(rig.State().scan.BootModeFound, 1);
  rig.window.UserSelects(1);
  rig.program.cbDrvChange();
  EXPECT_EQ(rig.State().drives.CurrentDrive, 1);
}

// A drive whose INQUIRY fails in the third pass is passed over, not judged on
// the revision another drive reported before it.
TEST(StartupScan, DriveSilentInTheThirdPassIsPassedOver) {
  DriveConfig flaky = LumetraDrive("XA10");
  flaky.faults.push_back(FailInquiry(2));
  ProgramRig rig({}, OneAdapter({LumetraDrive("TB10"), flaky}));
  rig.Start();
  EXPECT_EQ(Queue(rig), (std::vector<int>{0}));
  const auto commands = rig.Commands();
  EXPECT_EQ(commands.back(), "t1 inquiry");
}

TEST(StartupScan, TamperedFirmwareIsRefusedBeforeTheAspiLayer) {
  auto slot = MakeRawSlot();
  slot[0x1000] ^= 0x01;  // the checksum no longer holds
  ProgramRig rig({}, OneAdapter({LumetraDrive("TB10")}), slot);
  rig.Start();
  ASSERT_EQ(rig.window.Messages().size(), 1u);
  const auto& box = rig.window.Messages()[0];
  EXPECT_EQ(box.text.rfind(texts::kFirmwareIntegrityFailed, 0), 0u);
  EXPECT_GT(box.text.size(), texts::kFirmwareIntegrityFailed.size());
  EXPECT_EQ(box.caption, std::string(texts::kCaptionRavelin));
  EXPECT_EQ(box.style, 0x40u);
  EXPECT_FALSE(rig.window.ListVisible());
  EXPECT_FALSE(rig.window.ButtonsVisible());
  EXPECT_EQ(rig.window.PanelText(), texts::kPanelFirmwareRefused);
  EXPECT_EQ(rig.window.Caption(), texts::kFormCaption);
  EXPECT_EQ(rig.window.QuitCount(), 1);
  EXPECT_TRUE(rig.host.LoadAttempts().empty());
  EXPECT_EQ(rig.Requests(), 0u);
}

// The release's template (all-zero slot and descriptor) says what it is and
// ends before the ASPI layer is loaded; a zero descriptor over a slot that
// holds anything is no template but a damaged program file, refused by the
// integrity check.
TEST(StartupScan, TemplateEndsBeforeTheAspiLayer) {
  struct Case {
    const char* name;
    bool zeroDescriptor;
    std::vector<std::uint8_t> slot;
    std::string_view panel;
  };
  auto almostZero = std::vector<std::uint8_t>(kImageSlotSize, 0);
  almostZero[kImageSlotSize - 1] = 1;
  const Case cases[] = {
      {"template", true, std::vector<std::uint8_t>(kImageSlotSize, 0),
       texts::kPanelTemplate},
      {"zero descriptor, one byte in the slot", true, almostZero,
       texts::kPanelFirmwareRefused},
  };
  for (const Case& c : cases) {
    ProgramRig rig({}, OneAdapter({LumetraDrive("TA31")}), c.slot);
    if (c.zeroDescriptor) rig.descriptor.fill(0);
    rig.Start();
    ASSERT_EQ(rig.window.Messages().size(), 1u) << c.name;
    const bool isTemplate = c.panel == texts::kPanelTemplate;
    EXPECT_EQ(rig.window.Messages()[0].text == texts::kTemplateNotAnUpdater,
              isTemplate)
        << c.name;
    EXPECT_EQ(rig.window.PanelText(), c.panel) << c.name;
    EXPECT_FALSE(rig.window.ListVisible()) << c.name;
    EXPECT_FALSE(rig.window.ButtonsVisible()) << c.name;
    EXPECT_EQ(rig.window.QuitCount(), 1) << c.name;
    EXPECT_TRUE(rig.host.LoadAttempts().empty()) << c.name;
    EXPECT_EQ(rig.Requests(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace burnlet::testing
