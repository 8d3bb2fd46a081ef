// The build tools' texts, exactly as they must appear: the usage and the
// messages of burnlet-embed (the build step), burnlet-demo-image and
// burnlet-pack. None of them ships in burnlet.exe; the firmware checks'
// refusals, which both show, are in common/refusal_texts.h.
#pragma once

#include <string_view>

namespace burnlet::texts {

// What every tool says about its command line and its files.
inline constexpr std::string_view kUnknownOption =
    "Unknown option {}: \"{} --help\" shows the usage.";
// Two placeholders in order: the command as typed, then the name to run with --help, as in
// kUnknownOption.
inline constexpr std::string_view kUnknownCommand =
    "Unknown command {}: \"{} --help\" shows the usage.";
// One placeholder: the option's name.
inline constexpr std::string_view kOptionTwice =
    "{} is given twice: give each option once.";
// Two placeholders: the option without its value, then the name to run with --help.
inline constexpr std::string_view kOptionWithoutValue =
    "{} needs a value: \"{} --help\" shows the usage.";
// Filled in by OutputIsAnInput with the output's PathText first, then the matching input's.
inline constexpr std::string_view kSameFile =
    "The output {} is the same file as the input {}: an input is never "
    "written over; give the output another name.";
// Why a file could not be read or written, where the system gives no
// reason of its own.
inline constexpr std::string_view kReasonFolder = "it is a folder";
// Returned by NotAFile for a name that exists but is neither a folder nor a regular file. The
// reasons start in lower case and have no full stop, because messages such as kCannotReadFile put
// them after a colon and add the stop.
inline constexpr std::string_view kReasonNotAFile = "it is not a file";
// Given by ReadFileBytes when the read comes up short or runs long and errno stays 0.
inline constexpr std::string_view kReasonChangedWhileRead =
    "it changed while it was read";
// A reason with no placeholder, in the same lower-case form as the others.
inline constexpr std::string_view kReasonReadBack =
    "the new file did not read back as it was written, so it was not put "
    "in place";
inline constexpr std::string_view kReasonNoTemporaryName =
    "no free name for the new file was found beside it";

// The build step's own messages (the firmware file and the values given).
inline constexpr std::string_view kRefusePrefix = "Refused: ";
// Two placeholders: the file's text and its size in bytes. The limit is written out in the text,
// not filled in.
inline constexpr std::string_view kRefuseFileTooLarge =
    "The firmware file {} is {} bytes, larger than the image slot: the limit "
    "is 2097152 (0x200000) bytes.";
// Three placeholders: the file, its size and the offset the upload reaches.
inline constexpr std::string_view kRefuseFileTooShort =
    "The firmware file {} is {} bytes, but the update uploads up to offset "
    "{}: the bytes past the end of the file would be uploaded as zeros.";
// Filled in by CheckPackedInsideFile in order: the entry number, PackedSize and the data offset as
// HexNumber text, the file's text and its decimal size.
inline constexpr std::string_view kRefusePackedDataPastFile =
    "Packed entry {} has a PackedSize of {} from offset {}: its compressed "
    "data runs past the end of the firmware file {}, which is {} bytes. The "
    "file is cut off or damaged; the missing data would be read as zeros.";
// Four placeholders: the field's name, the value, the field's width in bytes and the limit.
inline constexpr std::string_view kRefuseFieldWidth =
    "{} {} does not fit its {}-byte field: the limit is {}.";
// One placeholder: the revision as given; the example TA34 keeps the rule the text states.
inline constexpr std::string_view kRefuseRevision =
    "Revision \"{}\" is refused: it must be two letters followed by two "
    "digits, such as TA34.";
// The number rule it states is the one ParseNumber reads: decimal digits, or 0x and hex digits.
inline constexpr std::string_view kRefuseNotNumber =
    "{} \"{}\" is not a number: give it in decimal or as 0x followed by hex "
    "digits.";
// Two placeholders, in the order ReadInputFile fills cannotRead: the path text, then the reason.
inline constexpr std::string_view kCannotReadFile =
    "Cannot read the firmware file {}: {}.";
// Two placeholders: the name and a reason such as kReasonReadBack.
inline constexpr std::string_view kCannotWriteFile = "Cannot write {}: {}.";
// The ceiling it names, 0xFFFFFFFF, lies below ParseNumber's 64-bit range, so a number can parse
// and still be above it.
inline constexpr std::string_view kRefuseNumberTooLarge =
    "{} \"{}\" is too large: no descriptor field holds a number above "
    "0xFFFFFFFF.";
// Filled in by CheckPackedInsideFile: the entry number, its offset as HexNumber text, the file's
// text and its size. The 48 bytes are written into the text.
inline constexpr std::string_view kRefusePackedHeaderPastFile =
    "Packed entry {} starts at offset {}: its 48-byte header runs past the "
    "end of the firmware file {}, which is {} bytes. The file is cut off or "
    "damaged; the missing bytes would be read as zeros.";
// Three placeholders: the firmware file, ModelName and Revision.
inline constexpr std::string_view kEmbedDone =
    "Checked {} for ModelName {}, Revision {}: nothing refused.";
// Its lines are joined by \n, and the last has none, since AnswerHelpOrVersion adds one after the
// usage it prints.
inline constexpr std::string_view kEmbedUsage =
    "Usage: burnlet-embed --firmware FILE [--into PROGRAM --out NAME.exe]\n"
    "  [--out FILE] [--model NAME] [--revision TEXT] [--maker TEXT]\n"
    "  [--product TEXT] [--skip-brand-check N] [--commit-mode N]\n"
    "  [--image-start N] [--image-length N] [--block-size N]\n"
    "  [--timeout-seconds N] [--reserved25 N] [--reserved29 N]\n"
    "       burnlet-embed --help | --version\n"
    "Checks the firmware file with these descriptor values and refuses what\n"
    "could not be flashed safely. With --into and --out, writes to NAME.exe a\n"
    "copy of PROGRAM (the burnlet.exe of this release, or an updater made\n"
    "from it) that carries them; PROGRAM is not changed, and a signature it\n"
    "had is not carried over (sign the copy again). With --out alone, writes\n"
    "the build's blob (the marker, the image slot and the descriptor) to\n"
    "FILE. Numbers are decimal or 0x hex.";
// burnlet-embed --help: the line of each option, and the words in it.
inline constexpr std::string_view kHelpValuesHeading =
    "The values (a value not given is the default):";
// Starts with a space, like the other kHelp pieces that do, so it can be appended to an option's
// line; the placeholder is the default.
inline constexpr std::string_view kHelpDefault = " Default {}.";
// Two placeholders: the lowest and the highest value.
inline constexpr std::string_view kHelpNumberLimit = " From {} to {}.";
// One placeholder: the largest number of characters.
inline constexpr std::string_view kHelpTextLimit =
    " At most {} characters; default: the template's.";
// One placeholder: the largest size in bytes.
inline constexpr std::string_view kHelpFirmware =
    "The firmware, raw or packed, at most {} bytes. Never the demo image.";
inline constexpr std::string_view kHelpInto =
    "The program to copy: the burnlet.exe of this release or an updater "
    "made from it.";
inline constexpr std::string_view kHelpOut =
    "With --into the updater to write (NAME.exe); without, the build's "
    "blob. Never an input.";
// One placeholder at the end: the model names allowed.
inline constexpr std::string_view kHelpModel =
    "ModelName, the drive model: one of {}";
inline constexpr std::string_view kHelpRevision =
    "Revision the drive reports after the update: {}";
// No placeholder; like kHelpProduct it applies only with --into, which kPropertyWithoutInto
// enforces in words.
inline constexpr std::string_view kHelpMaker =
    "With --into: the maker's name in the file properties (CompanyName).";
inline constexpr std::string_view kHelpProduct =
    "With --into: the product's name in the file properties (ProductName).";
inline constexpr std::string_view kHelpSkipBrandCheck =
    "SkipBrandCheck: not 0 updates drives of any brand.";
inline constexpr std::string_view kHelpCommitMode =
    "CommitMode, sent with the commit; family C: 1, 4, 5, 9 or 12 also "
    "writes the second region.";
inline constexpr std::string_view kHelpImageStart =
    "ImageStart: where in the image (and on the drive) the upload begins.";
inline constexpr std::string_view kHelpImageLength =
    "ImageLength: how many bytes are uploaded (family C: where the second "
    "region ends).";
// One placeholder: the largest block size.
inline constexpr std::string_view kHelpBlockSize =
    "BlockSize, bytes per write: from 1 to {}.";
inline constexpr std::string_view kHelpTimeout =
    "TimeoutSeconds the commit may take.";
inline constexpr std::string_view kHelpReserved =
    "Reserved, not used by the update.";
inline constexpr std::string_view kHelpAllowDemo =
    "Allows the demo image: only for the project's own builds and tests.";
// The same order as kCannotReadFile, the program's text then the reason, which fits
// ReadInputFile's cannotRead.
inline constexpr std::string_view kCannotReadProgram =
    "Cannot read the program file {}: {}.";
// Two placeholders, the program's text and its size, which fits ReadInputFile's tooLarge; the
// limit is written out in the text.
inline constexpr std::string_view kProgramTooLarge =
    "The program file {} is {} bytes: a built program is far smaller, and "
    "no file above 67108864 (0x4000000) bytes is taken as one.";
// One placeholder: the program. The marker and the 0x200000 distance are written into the text.
inline constexpr std::string_view kIntoNoSlot =
    "{} holds no firmware slot: nowhere in it is the marker \"[[[-->\" "
    "followed, 0x200000 bytes later, by a descriptor that passes the "
    "firmware check. Give a burnlet.exe of a release or of a build.";
// The check's refusal fills the last placeholder with nothing after it, so its own ending closes
// the message.
inline constexpr std::string_view kIntoSlotRefused =
    "{} holds no usable firmware slot: the firmware it carries fails the "
    "check the program runs when it starts: {}";
// Three placeholders: the program, the number of slots and the list of marker offsets.
inline constexpr std::string_view kIntoSeveralSlots =
    "{} holds {} firmware slots (markers at file offsets {}): which one the "
    "program uses cannot be told, so none is replaced.";
// Five placeholders: the new updater, the template, the firmware file, ModelName and Revision.
inline constexpr std::string_view kIntoDone =
    "Made {} from {}: it carries {} for ModelName {}, Revision {}, and "
    "passed the checks again as written.";
// Both placeholders take the --out name: once as given, and once in the suggested command.
inline constexpr std::string_view kOutProgramWithoutInto =
    "--out {} names a program, but without --into burnlet-embed writes the "
    "build's firmware blob (the marker, the image slot and the descriptor), "
    "which is no program: nothing was written. To make an updater, give the "
    "template too: --into burnlet.exe --out {}.";
// One placeholder: the property option that was given without --into.
inline constexpr std::string_view kPropertyWithoutInto =
    "{} sets a file property of the program that --into makes: give --into "
    "burnlet.exe and --out NAME.exe with it.";
// Three placeholders: the file, the demo mark it carries and that mark's offset.
inline constexpr std::string_view kRefuseDemoImage =
    "The firmware file {} is Burnlet's demo image (it carries \"{}\" at "
    "offset {}): it is firmware for no drive, and an updater never carries "
    "it. Give the firmware of your drive.";
// Four placeholders: the entry number, the file, the demo mark and its offset.
inline constexpr std::string_view kRefuseDemoImageEntry =
    "Packed entry {} of the firmware file {} unpacks to Burnlet's demo image "
    "(it carries \"{}\" at offset {}): it is firmware for no drive, and an "
    "updater never carries it. Pack the firmware of your drive.";
inline constexpr std::string_view kIntoNotAProgram =
    "{} is not a 32-bit Windows program: give the burnlet.exe of this "
    "release, or an updater made from it.";
// Two placeholders: the program and the marker's file offset.
inline constexpr std::string_view kIntoSlotOutsideSection =
    "{} is not a Burnlet program: its firmware slot (marker at file offset "
    "{}) lies outside the program's sections. Give the burnlet.exe of this "
    "release, or an updater made from it.";
// Two placeholders: the program and the name of the property it lacks.
inline constexpr std::string_view kIntoNoProperty =
    "{} is not a Burnlet program of a release: its file properties hold no "
    "{} that can be filled in. Give the burnlet.exe of this release, or an "
    "updater made from it.";
// Three placeholders: the program, its release and this tool's release.
inline constexpr std::string_view kIntoOtherRelease =
    "{} is from Burnlet {}, but this burnlet-embed is from Burnlet {}: an "
    "updater is made only from the burnlet.exe of the tool's own release. "
    "Use the burnlet.exe and burnlet-embed.exe of one release.";
// Four placeholders: the option, its text, the text's length and the limit.
inline constexpr std::string_view kPropertyTooLong =
    "{} \"{}\" is {} characters long: the file properties hold at most {}.";
// Four placeholders: the program, the table's offset, the table's size and the file's size.
inline constexpr std::string_view kIntoCertificateNotAtEnd =
    "{} is signed, but its signature (the certificate table at file offset "
    "{}, {} bytes) does not end the file, which is {} bytes: it cannot be "
    "removed safely. Give the program as it was before it was signed.";
inline constexpr std::string_view kIntoTemplateVersion = "{} is Burnlet {}.";
// Three placeholders: the template, then the new updater twice.
inline constexpr std::string_view kIntoSignatureRemoved =
    "{} was signed; its signature would no longer match the new firmware, "
    "so {} carries none: sign {} again before you hand it out (see "
    "BUILDERS.txt).";
// Two placeholders: the model and the revision.
inline constexpr std::string_view kUpdaterDescription =
    "Firmware updater for {}, revision {}";
// One placeholder: the LENGTH text. Its range is the one kDemoImageUsage states, so the two change
// together.
inline constexpr std::string_view kDemoImageLength =
    "LENGTH \"{}\" is refused: it must be a number from 0x1A0000 to "
    "0x200000, in decimal or as 0x followed by hex digits.";
// No placeholders, and like the other usage texts it has no final newline.
inline constexpr std::string_view kTemplateBlobUsage =
    "Usage: burnlet-template-blob --out FILE\n"
    "Writes the blob of the template program: the marker, an all-zero image\n"
    "slot and an all-zero descriptor. Run by the build.";
inline constexpr std::string_view kDemoImageUsage =
    "Usage: burnlet-demo-image OUT [LENGTH]\n"
    "       burnlet-demo-image --help | --version\n"
    "Writes the demo firmware image, LENGTH bytes from 0x1A0000 (the default)\n"
    "to 0x200000.";

// The packer tool (burnlet-pack).
inline constexpr std::string_view kPackUsage =
    "Usage: burnlet-pack pack OUT IMAGE ID DIGITS [IMAGE ID DIGITS]\n"
    "       burnlet-pack list PACKED\n"
    "       burnlet-pack unpack PACKED ENTRY OUT\n"
    "       burnlet-pack --help | --version\n"
    "pack makes a packed image of one or two raw images, each for the drives\n"
    "whose hardware id is ID (three bytes as six hex digits, such as 0A1B2C)\n"
    "and installing revision number DIGITS (two digits, such as 34). list\n"
    "shows the entries of a packed image. unpack decodes entry ENTRY (1 or 2)\n"
    "as the updater does, checks it with the image checksum rule and writes\n"
    "it to OUT.";
// One placeholder: the id as typed; six hex digits make the three bytes kPackUsage describes.
inline constexpr std::string_view kPackBadId =
    "Hardware id \"{}\" is not six hex digits.";
// One placeholder: the digits as typed.
inline constexpr std::string_view kPackBadDigits =
    "Revision digits \"{}\" are not two decimal digits.";
inline constexpr std::string_view kPackBadEntry = "Entry \"{}\" is not 1 or 2.";
// One placeholder: the hardware id both images share.
inline constexpr std::string_view kPackSameId =
    "Both images are for hardware id {}: a drive with it is always given the "
    "first, so the second could never be installed.";
// Two placeholders: the image's name and its size.
inline constexpr std::string_view kPackImageTooLarge =
    "The image {} is {} bytes: an unpacked image, and the up to 255 bytes "
    "its last match may add, must fit 0x200000 bytes.";
// Two placeholders: the image's name and its 16-bit sum.
inline constexpr std::string_view kPackImageChecksum =
    "The image {} fails the checksum: its big-endian 16-bit words at offsets "
    "0 to 0x19FFFB add up to {} modulo 65536, and they must add up to 0. The "
    "updater would refuse it once unpacked.";
// The 0x19FFFC bytes it names are offsets 0 to 0x19FFFB, the range kPackImageChecksum adds up.
inline constexpr std::string_view kPackImageShort =
    "The image {} is {} bytes, shorter than the 0x19FFFC bytes the checksum "
    "covers.";
// One placeholder: the packed image's size.
inline constexpr std::string_view kPackTooLarge =
    "The packed image is {} bytes, larger than the image slot: the limit is "
    "2097152 (0x200000) bytes.";
inline constexpr std::string_view kPackRoundTrip =
    "Entry {} does not unpack to its image: the packed image was not written.";
// Four placeholders: the output, its size, the percentage and the total of the raw images.
inline constexpr std::string_view kPackDone =
    "Wrote {}: {} bytes, {}% of the {} bytes of its raw images.";
// Six placeholders: the entry, where it lies, the hardware id, the revision number, the packed
// size and the unpacked size.
inline constexpr std::string_view kPackListEntry =
    "entry {} at {}: hardware id {}, revision number {}, {} packed bytes "
    "unpacking to {} bytes";
// Starts with a space so it can be appended to a kPackListEntry line.
inline constexpr std::string_view kPackListNotSelectable =
    " (no drive is given it: it does not lie inside the slot or is too "
    "small for the checksum)";
// One placeholder: the file; the header it quotes is written into the text.
inline constexpr std::string_view kPackNotPacked =
    "{} is not a packed image: it does not begin with \"KOT PRB643 VX \".";
// Two placeholders: the file and the entry number.
inline constexpr std::string_view kPackNoEntry = "{} has no entry {}.";
inline constexpr std::string_view kPackUnpackNotSelectable =
    "Entry {} is never unpacked by the updater: no drive is given it (it "
    "does not lie inside the slot or is too small for the checksum). "
    "Nothing was written.";
inline constexpr std::string_view kPackUnpackFault =
    "Entry {} does not unpack; nothing was written.";
// Two placeholders: the entry and the file it was written to.
inline constexpr std::string_view kPackUnpackChecksum =
    "Entry {} unpacks to an image that fails the checksum: the updater would "
    "refuse it. It was written to {} for inspection.";
// Three placeholders: the entry, the output and its size.
inline constexpr std::string_view kPackUnpackDone =
    "Entry {} unpacked to {}: {} bytes, checksum holds.";

}  // namespace burnlet::texts
