// The start-up scan: preparation, three passes over the DriveTable (listing
// and boot/safe markers, vendor probe, queueing), the choice of the selected
// drive and the administrator question.
#include "app/startup_scan.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/revision_rules.h"
#include "aspi/discovery.h"
#include "commands/commands.h"
#include "commands/hardware_id_read.h"
#include "commands/replies.h"
#include "common/texts.h"
#include "image/family_table.h"
#include "state/run_ending.h"

namespace burnlet {

namespace {

constexpr std::uint8_t kNoDrive = 0xFF;

bool BytesEqual(std::span<const std::uint8_t> bytes, std::size_t offset,
                std::string_view text) {
  return std::equal(
      text.begin(), text.end(), bytes.subspan(offset).begin(),
      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

class StartupScan {
 public:
  explicit StartupScan(ProgramState& state)
      : state_(state),
        window_(state.window),
        scan_(state.scan),
        drives_(state.drives),
        transport_(state.transport) {}

  void Run() {
    Prepare();
    OpenAspi(state_.host, transport_, drives_, state_.AspiLibrary);
    if (drives_.DriveCount == 0) {
      ReportNoDevice();
      return;
    }
    // A close while a request's messages are pumped ends the program; the
    // scan then sends nothing more and shows no box.
    ListDrivesAndMarkers();
    ProbeDrives();
    if (Closed() || !ChooseAndConfirm()) return;
    state_.descriptor.ConvertImageNumbers();
    state_.ConvertTimeout();
    QueueDrives();
  }

 private:
  std::span<const std::uint8_t> Buffer() { return transport_.CommandBuffer(); }
  bool Closed() const { return state_.Ended(); }

  void Prepare() {
    std::string revision(state_.descriptor.RevisionText());
    std::transform(revision.begin(), revision.end(), revision.begin(),
                   AsciiUpper);
    window_.SetRevisionText(revision);
    state_.ConvertTimeout();
    if (HasPackedSignature(state_.slot)) scan_.PackedMode = kPackedModePacked;
    const auto letters = state_.descriptor.Revision();
    scan_.ImageRevLetters = {AsciiUpper(letters[0]), AsciiUpper(letters[1])};
    if (!revision.empty()) window_.SetUpdateEnabled(true);
  }

  void ReportNoDevice() {
    window_.SetDriveListVisible(false);
    window_.SetButtonsVisible(false);
    window_.ShowMessage(texts::kNoDeviceMessage, texts::kCaptionRavelin,
                        kMbIconInformation);
  }

  // First pass: one list item per drive (a placeholder for a drive that does
  // not answer, so item i stands for drive i) and the boot/safe marker.
  void ListDrivesAndMarkers() {
    for (std::uint8_t d = 0; d < drives_.DriveCount && !Closed(); ++d) {
      drives_.CurrentDrive = d;
      if (!CmdInquiry(transport_, kInquiryLength)) {
        if (Closed()) return;
        // Its buffer holds no answer of its own: no marker to judge.
        window_.AddDriveItem(texts::kSilentDriveItem);
        continue;
      }
      // What of the item arrived; a reply that brought none of it shows the
      // placeholder too. The marker test reads only bytes this drive sent:
      // the transport cleared the rest.
      const std::string text = DriveItemText(Buffer());
      window_.AddDriveItem(text.empty() ? texts::kSilentDriveItem : text);
      if (ShowsMarker()) {
        scan_.BootModeFound = 1;
        scan_.ShowedMarker[d] = true;
        preselected_ = d;
      }
    }
  }

  // The family table says which marker drives of the build's model show: a
  // safe mode in their product identification, or a boot mode in their
  // revision.
  bool ShowsMarker() {
    switch (MarkerOf(state_.descriptor.ModelName())) {
      case MarkerKind::SafeProduct:
        return BytesEqual(Buffer(), 20, "SAFE");
      case MarkerKind::BootRevision:
        break;
    }
    return BytesEqual(Buffer(), 32, "BOOT");
  }

  // Second pass: the highest-indexed drive that answers the probe wins.
  void ProbeDrives() {
    for (std::uint8_t d = 0; d < drives_.DriveCount && !Closed(); ++d) {
      drives_.CurrentDrive = d;
      if (CmdVendorProbe(transport_, 0)) preselected_ = d;
    }
  }

  // False when the scan ends here: no drive preselected, or NO to the
  // administrator question.
  bool ChooseAndConfirm() {
    if (preselected_ == kNoDrive) {
      drives_.CurrentDrive = 0;
      window_.SelectDriveItem(0);
      window_.SetPanelText(texts::kPanelNoCompatible);
      return false;
    }
    window_.SelectDriveItem(preselected_);
    drives_.CurrentDrive =
        static_cast<std::uint8_t>(window_.SelectedDriveItem());
    window_.SetButtonsVisible(true);
    const int answer =
        window_.ShowMessage(texts::kAdminQuestion, texts::kCaptionRavelin,
                            kMbYesNo | kMbIconInformation);
    if (IsYes(answer)) return true;
    EndRun(state_, RunEnding::Answered(SystemMenu::Leave));
    return false;
  }

  // Third pass: which drives the update takes. In boot mode only the drives
  // that showed the marker themselves, with no command sent: a drive beside
  // them, of any maker, is not the one in boot mode and takes nothing.
  void QueueDrives() {
    for (std::uint8_t d = 0; d < drives_.DriveCount; ++d) {
      if (Closed()) return;
      drives_.CurrentDrive = d;
      if (scan_.BootModeFound != 0) {
        if (scan_.ShowedMarker[d]) scan_.UpdateQueue.Append(d);
        continue;
      }
      if (!ExamineDrive(d)) return;
    }
    // One past the last drive: no command addresses it (the update sets
    // CurrentDrive before each of its own).
    drives_.CurrentDrive = drives_.DriveCount;
  }

  // False when the scan stops at this drive.
  bool ExamineDrive(std::uint8_t d) {
    // A drive that does not answer, or answers without its whole revision,
    // is passed over rather than judged on a revision it did not report.
    if (!CmdInquiry(transport_, kInquiryLength) ||
        !InquiryRevisionArrived(Buffer())) {
      return true;
    }
    CaptureDriveRevision();
    if (scan_.DriveRevLetters[0] != scan_.ImageRevLetters[0]) return true;
    if (!CmdVendorProbe(transport_, 0)) {
      if (Closed()) return false;
      window_.ShowMessage(texts::kNoVendorCommand, std::nullopt, kMbOk);
      return false;
    }
    if (scan_.PackedMode == kPackedModePacked) return QueuePackedIfIdRead(d);
    // A raw build sends the read and uses nothing of its reply.
    CmdVendorRead(transport_, kHardwareIdSelector);
    if (Closed()) return false;
    QueueRaw(d);
    return true;
  }

  void CaptureDriveRevision() {
    const auto revision = InquiryRevision(Buffer());
    scan_.DriveRevLetters = {revision[0], revision[1]};
    scan_.DriveRevNumber = RevisionNumber(revision[2], revision[3]);
  }

  // A drive whose read fails, or whose id does not arrive, is passed over:
  // no entry is chosen for an id it did not send.
  bool QueuePackedIfIdRead(std::uint8_t d) {
    const auto id = ReadHardwareId(transport_, [this] {
      return CmdVendorRead(transport_, kHardwareIdSelector);
    });
    if (Closed()) return false;
    if (!id) return true;
    scan_.HardwareId = *id;
    return QueuePacked(d);
  }

  // Each queued drive keeps the entry chosen for its own id: the update
  // installs that entry, and judges the drive's revision by its digits.
  bool QueuePacked(std::uint8_t d) {
    const std::uint8_t entry = SelectPackedEntryFor(
        state_.slot, state_.packedSelection, scan_.HardwareId);
    if (entry == 0) {
      EndRun(state_, RunEnding::Message(texts::kDeviceNotMatch, std::nullopt,
                                        kMbOk, SystemMenu::Leave));
      return false;
    }
    const auto digits =
        PackedRevisionDigits(state_.slot, state_.packedSelection);
    scan_.PackedChoices[d] = {entry, digits};
    scan_.ImageRevNumber = RevisionNumber(digits[0], digits[1]);
    scan_.UpdateQueue.Append(d);
    return true;
  }

  void QueueRaw(std::uint8_t d) {
    const auto revision = state_.descriptor.Revision();
    scan_.ImageRevNumber = RevisionNumber(revision[2], revision[3]);
    if (RevisionRulesAllow(scan_.DriveRevLetters[0], scan_.DriveRevNumber,
                           scan_.ImageRevNumber)) {
      scan_.UpdateQueue.Append(d);
    }
  }

  ProgramState& state_;
  Window& window_;
  ScanState& scan_;
  DriveList& drives_;
  Transport& transport_;
  std::uint8_t preselected_ = kNoDrive;
};

}  // namespace

void RunStartupScan(ProgramState& state) { StartupScan(state).Run(); }

}  // namespace burnlet
