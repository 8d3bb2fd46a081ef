// The firmware checks' refusals, exactly as they must appear: the program
// shows them when its built-in firmware fails the check at start-up (they
// ship in burnlet.exe), and the build step refuses a build with them.
// Code elsewhere refers to these names and never spells a text out. The
// patterns below name what the family table holds ("{family}", "{models}",
// "{second region start}"): image/family_texts.h fills those in when the
// program is built and gives each composed text the name without "Pattern".
#pragma once

#include <string_view>

namespace burnlet::texts {

// Firmware checks, made by the build step and again by the program at
// start-up. Each "{}" is filled in order with the value named before it.
// "{models}": the first to the last model of each family.
inline constexpr std::string_view kRefuseModelPattern =
    "ModelName \"{}\" belongs to no model family: it must be one of "
    "{models}, matched exactly and in upper case.";
inline constexpr std::string_view kRefuseBlockSize =
    "BlockSize {} is refused: it must be from 1 to 65535 (0xFFFF), so that a "
    "block fits the 65,536-byte command buffer.";
inline constexpr std::string_view kRefuseNoWholeBlock =
    "ImageLength {} is shorter than BlockSize {}: not one block would be "
    "uploaded before the commit. ImageLength must be at least BlockSize.";
inline constexpr std::string_view kRefuseRegionPastSlot =
    "ImageStart {} with ImageLength {} in blocks of BlockSize {} uploads up "
    "to offset {}, past the end of the image slot: the limit is 0x200000.";
// "{family}": the families with a second region, which runs from
// "{second region start}" up to ImageLength.
inline constexpr std::string_view kRefuseSecondRegionShortPattern =
    "ImageLength {} is refused: CommitMode {} makes a family {family} model "
    "upload a second region from {second region start} up to ImageLength, so "
    "ImageLength must be above {second region start}.";
inline constexpr std::string_view kRefuseSecondRegionNoBlockPattern =
    "ImageLength {} leaves the family {family} second region from "
    "{second region start} shorter than BlockSize {}: not one block of it "
    "would be uploaded before its commit. ImageLength must be at least {}.";
inline constexpr std::string_view kRefuseSecondRegionPastSlotPattern =
    "ImageLength {} puts the end of the family {family} second region past "
    "the end of the image slot: the limit is 0x200000.";
inline constexpr std::string_view kRefuseTimeout =
    "TimeoutSeconds 0 is refused: the drive would be given no time to flash, "
    "and every commit would count as failed. It must be at least 1.";
inline constexpr std::string_view kRefusePartialBlock =
    "BlockSize {} does not divide the region from {} to {}: only whole blocks "
    "are uploaded, so bytes {} up to {}, which hold part of the image, would "
    "never reach the drive. Choose a BlockSize that divides the region's "
    "length, or end the region where the image ends.";
// "{family}": the families with reference checks.
inline constexpr std::string_view kRefuseReferenceBytePattern =
    "Image byte {} is {}, but family {family} models check it against their "
    "reference byte, 0, before anything is uploaded: every update would stop "
    "with Error {}. That byte must be 0.";
// "{family}" and "{models}": the families that unpack, and their models.
inline constexpr std::string_view kRefusePackedFamilyPattern =
    "The image is packed (it begins with \"KOT PRB643 VX \"), but ModelName "
    "\"{}\" is not a family {family} model: only {models} unpack an image "
    "before the upload, any other model would flash it still packed.";
inline constexpr std::string_view kRefuseChecksum =
    "The image fails the checksum: its big-endian 16-bit words at offsets 0 "
    "to 0x19FFFB add up to {} modulo 65536, and they must add up to 0. The "
    "checksum word at 0x19FFFA holds {}; {} there would make the sum 0.";
inline constexpr std::string_view kRefusePackedHeaderPastSlot =
    "Packed entry {} starts at offset {}: its 48-byte header runs past the "
    "end of the image slot, at 0x200000.";
inline constexpr std::string_view kRefusePackedDataPastSlot =
    "Packed entry {} has a PackedSize of {} from offset {}: its compressed "
    "data runs past the end of the image slot, at 0x200000.";
inline constexpr std::string_view kRefusePackedTooSmall =
    "Packed entry {} unpacks to {} bytes, but the update checks and uploads "
    "the unpacked image up to offset {}: the entry's DecodedSize must be at "
    "least that.";
inline constexpr std::string_view kRefusePackedTooLarge =
    "Packed entry {} unpacks to {} bytes: with the up to 255 bytes its last "
    "match may add, that does not fit the 0x200000-byte unpacked image.";
inline constexpr std::string_view kRefusePackedDigitsPastSlot =
    "Packed entry {} keeps its revision digits past the end of the image "
    "slot: no drive could be given it.";
inline constexpr std::string_view kRefusePackedStream =
    "Packed entry {} does not unpack: {}.";
inline constexpr std::string_view kPackedStreamCountFault =
    "a count in its compressed data overfills a table";
inline constexpr std::string_view kPackedStreamPastData =
    "it needs data past its PackedSize, which would be read as zeros: the "
    "image is cut off or its header is wrong";
inline constexpr std::string_view kPackedStreamUnread =
    "it ends with more than 8 of its PackedSize bytes unread, so its data is "
    "not what its header says";
inline constexpr std::string_view kRefusePackedChecksum =
    "Packed entry {} unpacks to an image that fails the checksum: its "
    "big-endian 16-bit words at offsets 0 to 0x19FFFB add up to {} modulo "
    "65536, and they must add up to 0.";

}  // namespace burnlet::texts
