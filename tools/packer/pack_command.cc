// The three commands of burnlet-pack on files. A packed image is written
// only after each of its entries has been unpacked again with the updater's
// decoder and found equal to its raw image. An output is never one of the
// inputs, is written whole or not at all, and a refusal touches nothing.
#include "pack_command.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "digit_value.h"
#include "file_bytes.h"
#include "help_option.h"
#include "image/firmware.h"
#include "image/firmware_check.h"
#include "image/packed_decoder.h"
#include "packed_file_check.h"
#include "packer.h"
#include "same_file.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet::pack {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTool = "burnlet-pack";
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// The longest image whose last match still fits the decoded image.
constexpr std::size_t kLongestImage = kDecodedImageSize - kLongestOvershoot;

int Fail(std::ostream& err, const std::string& message) {
  err << message << '\n';
  return kFailed;
}

std::optional<HardwareId> ParseId(std::string_view text) {
  if (text.size() != 6) return std::nullopt;
  HardwareId id{};
  for (std::size_t k = 0; k < 6; ++k) {
    const std::optional<unsigned> digit = DigitValue(text[k]);
    if (!digit) return std::nullopt;
    id[k / 2] = static_cast<std::uint8_t>(id[k / 2] * 16 + *digit);
  }
  return id;
}

std::string IdText(const HardwareId& id) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : id) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::optional<std::array<char, 2>> ParseDigits(std::string_view text) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' ||
      text[1] > '9') {
    return std::nullopt;
  }
  return std::array<char, 2>{text[0], text[1]};
}

// One raw image for pack: its bytes and label, or why it cannot be packed.
struct Source {
  fs::path file;
  std::vector<std::uint8_t> image;
  HardwareId id{};
  std::array<char, 2> digits{};
};

// Reads a raw image; an image too large to pack is refused before it is
// read.
std::optional<std::string> ReadSource(Source& source) {
  auto read = ReadInputFile(source.file, kLongestImage,
                            texts::kPackImageTooLarge, texts::kCannotReadFile);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  source.image = std::move(std::get<std::vector<std::uint8_t>>(read));
  return std::nullopt;
}

std::optional<std::string> CheckSource(const Source& source) {
  if (source.image.size() < kChecksumRange) {
    return FillIn(texts::kPackImageShort,
                  {PathText(source.file), HexNumber(source.image.size())});
  }
  if (!ImageChecksumRule(source.image)) {
    return FillIn(
        texts::kPackImageChecksum,
        {PathText(source.file), HexNumber(ImageChecksumSum(source.image))});
  }
  return std::nullopt;
}

std::vector<std::uint8_t> AsSlot(std::vector<std::uint8_t> bytes) {
  bytes.resize(kImageSlotSize, 0);
  return bytes;
}

// Unpacks every entry again and compares it with its raw image.
std::optional<std::string> CheckRoundTrip(std::span<const std::uint8_t> packed,
                                          const std::vector<Source>& sources) {
  const auto slot = AsSlot({packed.begin(), packed.end()});
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const auto which = static_cast<std::uint8_t>(k + 1);
    const Unpacked unpacked = UnpackEntry(slot, which);
    if (!unpacked.decoded || unpacked.image != sources[k].image) {
      return FillIn(texts::kPackRoundTrip, {std::to_string(which)});
    }
  }
  return std::nullopt;
}

// The sources named on the command line, their ids and digits read, or
// why not.
std::variant<std::vector<Source>, std::string> ReadSourceArguments(
    std::span<const std::string_view> args) {
  std::vector<Source> sources;
  for (std::size_t k = 1; k < args.size(); k += 3) {
    Source source;
    source.file = ToolPath(args[k]);
    const auto id = ParseId(args[k + 1]);
    if (!id) return FillIn(texts::kPackBadId, {args[k + 1]});
    const auto digits = ParseDigits(args[k + 2]);
    if (!digits) return FillIn(texts::kPackBadDigits, {args[k + 2]});
    source.id = *id;
    source.digits = *digits;
    sources.push_back(std::move(source));
  }
  return sources;
}

// The packed image of the sources, once each of its entries has unpacked
// again to its raw image, or the refusal.
std::variant<std::vector<std::uint8_t>, std::string> PackChecked(
    const std::vector<Source>& sources) {
  if (sources.size() == 2 && sources[0].id == sources[1].id) {
    return FillIn(texts::kPackSameId, {IdText(sources[0].id)});
  }
  std::vector<RawEntry> entries;
  for (const Source& s : sources) entries.push_back({s.image, s.id, s.digits});
  auto packed = PackImages(entries);
  if (packed.size() > kImageSlotSize) {
    return FillIn(texts::kPackTooLarge, {std::to_string(packed.size())});
  }
  if (auto refusal = CheckRoundTrip(packed, sources)) return *refusal;
  return packed;
}

// "49.9": the packed size as a share of the raw one, in per cent.
std::string Percent(std::size_t packedSize, std::size_t rawSize) {
  const auto permille = (packedSize * 10000 / rawSize + 5) / 10;
  return std::to_string(permille / 10) + "." + std::to_string(permille % 10);
}

int Pack(std::span<const std::string_view> args, std::ostream& out,
         std::ostream& err) {
  if (args.size() != 4 && args.size() != 7) return kUsage;
  const fs::path output = ToolPath(args[0]);
  auto read = ReadSourceArguments(args);
  if (auto* refusal = std::get_if<std::string>(&read)) {
    return Fail(err, *refusal);
  }
  auto& sources = std::get<std::vector<Source>>(read);
  for (const Source& source : sources) {
    if (auto refusal = OutputIsAnInput(output, {&source.file})) {
      return Fail(err, *refusal);
    }
  }
  std::size_t rawSize = 0;
  for (Source& source : sources) {
    if (auto refusal = ReadSource(source)) return Fail(err, *refusal);
    if (auto refusal = CheckSource(source)) return Fail(err, *refusal);
    rawSize += source.image.size();
  }
  const auto packed = PackChecked(sources);
  if (auto* refusal = std::get_if<std::string>(&packed)) {
    return Fail(err, *refusal);
  }
  const auto& bytes = std::get<std::vector<std::uint8_t>>(packed);
  if (auto failure = WriteOutputFile(output, bytes)) return Fail(err, *failure);
  out << FillIn(texts::kPackDone,
                {PathText(output), std::to_string(bytes.size()),
                 Percent(bytes.size(), rawSize), std::to_string(rawSize)})
      << '\n';
  return kDone;
}

// The packed image of a file, in a slot-sized buffer, or why not: a file
// larger than the slot is refused before it is read, and one that is cut
// off as burnlet-embed refuses it.
std::variant<std::vector<std::uint8_t>, std::string> ReadPacked(
    const fs::path& file) {
  auto read = ReadInputFile(file, kImageSlotSize, texts::kRefuseFileTooLarge,
                            texts::kCannotReadFile);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  auto& bytes = std::get<std::vector<std::uint8_t>>(read);
  const std::uint64_t fileSize = bytes.size();
  auto slot = AsSlot(std::move(bytes));
  if (!HasPackedSignature(slot)) {
    return FillIn(texts::kPackNotPacked, {PathText(file)});
  }
  if (auto refusal = CheckPackedInsideFile(slot, fileSize, PathText(file))) {
    return *refusal;
  }
  return slot;
}

// The decoder's fault texts, each on a line of its own (they come framed
// in blank lines, as the updater prints them).
std::string FaultLines(std::string_view faults) {
  std::string lines;
  while (!faults.empty()) {
    const std::size_t end = std::min(faults.find('\n'), faults.size());
    if (end > 0) lines.append(faults.substr(0, end)).push_back('\n');
    faults.remove_prefix(std::min(end + 1, faults.size()));
  }
  return lines;
}

int List(std::span<const std::string_view> args, std::ostream& out,
         std::ostream& err) {
  if (args.size() != 1) return kUsage;
  const auto read = ReadPacked(ToolPath(args[0]));
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    return Fail(err, *refusal);
  }
  for (const EntryInfo& e :
       ListEntries(std::get<std::vector<std::uint8_t>>(read))) {
    out << FillIn(texts::kPackListEntry,
                  {std::to_string(e.which), HexNumber(e.offset), IdText(e.id),
                   std::to_string(e.revisionNumber), HexNumber(e.packedSize),
                   HexNumber(e.decodedSize)});
    if (!e.selectable) out << texts::kPackListNotSelectable;
    out << '\n';
  }
  return kDone;
}

int Unpack(std::span<const std::string_view> args, std::ostream& out,
           std::ostream& err) {
  if (args.size() != 3) return kUsage;
  if (args[1] != "1" && args[1] != "2") {
    return Fail(err, FillIn(texts::kPackBadEntry, {args[1]}));
  }
  const fs::path packed = ToolPath(args[0]);
  const fs::path output = ToolPath(args[2]);
  if (auto refusal = OutputIsAnInput(output, {&packed})) {
    return Fail(err, *refusal);
  }
  const auto read = ReadPacked(packed);
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    return Fail(err, *refusal);
  }
  const auto& slot = std::get<std::vector<std::uint8_t>>(read);
  const auto which = static_cast<std::uint8_t>(args[1][0] - '0');
  const auto entries = ListEntries(slot);
  if (entries.size() < which) {
    return Fail(err, FillIn(texts::kPackNoEntry, {PathText(packed), args[1]}));
  }
  // The updater gives such an entry to no drive: whatever it unpacked to
  // would never be flashed, so it is not offered as a good image either.
  if (!entries[which - 1u].selectable) {
    return Fail(err, FillIn(texts::kPackUnpackNotSelectable, {args[1]}));
  }
  const Unpacked unpacked = UnpackEntry(slot, which);
  err << FaultLines(unpacked.faults);
  if (!unpacked.decoded) {
    return Fail(err, FillIn(texts::kPackUnpackFault, {args[1]}));
  }
  if (auto failure = WriteOutputFile(output, unpacked.image)) {
    return Fail(err, *failure);
  }
  if (!unpacked.checksumOk) {
    return Fail(
        err, FillIn(texts::kPackUnpackChecksum, {args[1], PathText(output)}));
  }
  out << FillIn(texts::kPackUnpackDone, {args[1], PathText(output),
                                         std::to_string(unpacked.image.size())})
      << '\n';
  return kDone;
}

}  // namespace

int RunPacker(std::span<const std::string_view> args, std::ostream& out,
              std::ostream& err) {
  if (auto answered =
          AnswerHelpOrVersion(args, kTool, texts::kPackUsage, out)) {
    return *answered;
  }
  int result = kUsage;
  if (!args.empty()) {
    const auto rest = args.subspan(1);
    if (args[0] == "pack") {
      result = Pack(rest, out, err);
    } else if (args[0] == "list") {
      result = List(rest, out, err);
    } else if (args[0] == "unpack") {
      result = Unpack(rest, out, err);
    } else {
      err << (args[0].starts_with('-')
                  ? UnknownOption(args[0], kTool)
                  : FillIn(texts::kUnknownCommand, {args[0], kTool}))
          << '\n';
      return kUsage;
    }
  }
  if (result == kUsage) err << texts::kPackUsage << '\n';
  return result;
}

}  // namespace burnlet::pack
