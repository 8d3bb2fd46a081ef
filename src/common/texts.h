// Every text the program shows or writes, in one place, exactly as it must
// appear: these ship in burnlet.exe, and so do the firmware checks'
// refusals (common/refusal_texts.h). The build tools' own texts are in
// tools/common/tool_texts.h. Code elsewhere refers to these names and never
// spells a text out.
#pragma once

#include <string_view>

namespace burnlet::texts {

// Application and main window.
inline constexpr std::string_view kAppTitle = "KOT Burnlet";
inline constexpr std::string_view kFormCaption = " Kestrova v7.55";
inline constexpr std::string_view kLabelUpdateTo = "Update F/W to ";
inline constexpr std::string_view kPanelNoDevice = "Can't recognize device!";
inline constexpr std::string_view kButtonUpdate = "Update";
inline constexpr std::string_view kButtonExit = "Exit";

// Message-box captions.
inline constexpr std::string_view kCaptionRavelin = "Ravelin";
inline constexpr std::string_view kCaptionRestart = "Ravelin ";
inline constexpr std::string_view kCaptionOk = "OK";

// Start-up scan.
inline constexpr std::string_view kNoDeviceMessage =
    "You don't have administrator right to process.\n or No device is "
    "recognized!";
inline constexpr std::string_view kPanelNoCompatible =
    "No compatible device is detected!";
inline constexpr std::string_view kAdminQuestion =
    "User is required to have Administrator rights in order to execute the "
    "firmware flash utility successfully.";
inline constexpr std::string_view kNoVendorCommand =
    "NOT support KOT vendor-unique command!";
inline constexpr std::string_view kDeviceNotMatch =
    "The device does not match with this FW !!! ";
// List item of a drive that did not answer INQUIRY, so that item i still
// stands for drive i.
inline constexpr std::string_view kSilentDriveItem = "(drive does not answer)";

// Built-in firmware refused at start-up: the message (followed by the
// reason) and the panel text left in place of the list and buttons.
inline constexpr std::string_view kFirmwareIntegrityFailed =
    "This updater's built-in firmware failed its integrity check and will "
    "not be used:\n";
inline constexpr std::string_view kPanelFirmwareRefused =
    "Built-in firmware refused!";
// The release's template, which carries no firmware, started on its own:
// the message and the panel text, shown before any drive is looked for.
inline constexpr std::string_view kTemplateNotAnUpdater =
    "This burnlet.exe is the template that drive makers make firmware "
    "updaters from. It carries no firmware and updates no drive.\n\n"
    "To update a drive, run the updater that the drive's maker provides. "
    "To make an updater, see BUILDERS.txt.";
inline constexpr std::string_view kPanelTemplate =
    "Template: no firmware to update with";

// Request execution.
inline constexpr std::string_view kStatusTimeoutFail =
    "Set command time out fail";
inline constexpr std::string_view kStatusUpdating = "Update...";
inline constexpr std::string_view kStatusPleaseWait =
    "This may take as long as two minutes. Please wait for the process to "
    "complete";
inline constexpr std::string_view kStatusReload = "Reload";
inline constexpr std::string_view kTimeOut = "Time Out";

// Shown on the shutdown screen (Vista on) while a drive is written.
inline constexpr std::string_view kShutdownBlockReason =
    "Updating a drive's firmware. Turning off or restarting now could leave "
    "the drive unusable.";

// Decoder faults (standard output) and progress mark (standard error).
inline constexpr std::string_view kBadTable1 = "\nBad table (1)\n";
inline constexpr std::string_view kBadTable2 = "\nBad table (2)\n";
inline constexpr std::string_view kBadTable3 = "\nBad table (3)\n";
inline constexpr std::string_view kBadTable4 = "\nBad table (4)\n";
inline constexpr std::string_view kBadTable5 = "\nBad table (5)\n";
inline constexpr std::string_view kOutOfMemory = "\nOut of memory.\n";
inline constexpr char kProgressMark = '.';

// Update run.
inline constexpr std::string_view kStatusUpload = "Upload...";
inline constexpr std::string_view kStatusSuccess = "Update Successful";
inline constexpr std::string_view kBrandMismatch =
    "FW does not match with device !!";
inline constexpr std::string_view kSeriesMismatch =
    "FW does not match with device or does not select proper update FW !!";
inline constexpr std::string_view kOlderQuestion =
    "The FW is older than previous one. Do you want to continue?";
inline constexpr std::string_view kSameQuestion =
    "The FW is the same as previous one. Do you want to continue?";
inline constexpr std::string_view kEjectQuestion =
    "Please remove any media from the device. Do you want to eject?";
inline constexpr std::string_view kError911 =
    "Error 911!\nPlease contact your vendor!";
inline constexpr std::string_view kError972 =
    "Error 972!!!\nPlease contact your vendor immediately!";
inline constexpr std::string_view kError975 =
    "Error 975!!!\nPlease contact your vendor immediately!";
inline constexpr std::string_view kError977 =
    "Error 977!!!\nPlease contact your vendor immediately!";
inline constexpr std::string_view kError978 =
    "Error 978!\nPlease contact your vendor!";
inline constexpr std::string_view kError979 =
    "Error 979!\nPlease contact your vendor!";
// The numbers of the two reference checks' errors, as the build step's
// refusal of an image that would stop every update with one of them names it.
inline constexpr std::string_view kError978Number = "978";
inline constexpr std::string_view kError979Number = "979";
inline constexpr std::string_view kChecksumError = "Checksum error!";
// The drive did not answer the INQUIRY that reads its revision, so no
// revision check could be made.
inline constexpr std::string_view kRevisionUnreadable =
    "The drive's firmware revision could not be read, so it cannot be "
    "checked against this update. Nothing was written to the drive.";
inline constexpr std::string_view kFlashMayError =
    "Flash may error, please close this window and restart your system!";

// Update run refused before anything is sent, followed by the firmware
// check's reason.
inline constexpr std::string_view kDescriptorRefused =
    "This updater's firmware cannot be flashed safely; nothing was sent to "
    "the drive:\n";

// Completion and restart.
inline constexpr std::string_view kRestartQuestion =
    "Update Successful.\nPlease re-boot your computer and that all unsaved "
    "data should be saved before rebooting the system.";

}  // namespace burnlet::texts
