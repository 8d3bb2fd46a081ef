// The firmware of a built program file replaced in a copy of it.
#include "program_embedder.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <variant>
#include <vector>

#include "burnlet_version.h"
#include "file_bytes.h"
#include "firmware_slots.h"
#include "image/firmware_check.h"
#include "pe_image.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "version_fields.h"
#include "whole_file_writer.h"
#include "wide_text.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// A built program is about 2.5 MB; anything far larger is no program to
// build from, and reading it whole could exhaust a 32-bit tool's memory.
constexpr std::uint64_t kLargestProgram = 0x4000000;

std::variant<std::vector<std::uint8_t>, std::string> LoadProgram(
    const fs::path& program) {
  return ReadInputFile(program, kLargestProgram, texts::kProgramTooLarge,
                       texts::kCannotReadProgram);
}

// The marker offset of the program's one slot, or the refusal.
std::variant<std::size_t, std::string> FindTheSlot(
    const fs::path& program, std::span<const std::uint8_t> bytes) {
  const SlotScan scan = FindFirmwareSlots(bytes, TemplateSlots::kCount);
  if (scan.markers.size() == 1) return scan.markers.front();
  if (scan.markers.empty()) {
    if (scan.refusal) {
      return FillIn(texts::kIntoSlotRefused,
                    {PathText(program), *scan.refusal});
    }
    return FillIn(texts::kIntoNoSlot, {PathText(program)});
  }
  std::string offsets;
  for (std::size_t marker : scan.markers) {
    offsets += (offsets.empty() ? "" : ", ") + HexNumber(marker);
  }
  return FillIn(
      texts::kIntoSeveralSlots,
      {PathText(program), std::to_string(scan.markers.size()), offsets});
}

// A program file read for --into, its signature already taken off.
struct ProgramFile {
  std::vector<std::uint8_t> bytes;
  PeLayout layout;
  bool wasSigned = false;
  std::string version;  // the release it belongs to
};

// The PE layout, with the certificate table (the signature) removed from
// the copy in memory: the entry zeroed and the file cut where the table
// began. A table that does not end the file is refused: what follows it
// could not be kept or dropped safely.
std::optional<std::string> TakeOffSignature(const fs::path& program,
                                            ProgramFile& file) {
  auto layout = ReadPeLayout(file.bytes);
  if (!layout) return FillIn(texts::kIntoNotAProgram, {PathText(program)});
  file.layout = *layout;
  if (layout->certificateSize == 0) return std::nullopt;
  const std::uint64_t end =
      std::uint64_t{layout->certificateOffset} + layout->certificateSize;
  if (end != file.bytes.size()) {
    return FillIn(texts::kIntoCertificateNotAtEnd,
                  {PathText(program), HexNumber(layout->certificateOffset),
                   std::to_string(layout->certificateSize),
                   std::to_string(file.bytes.size())});
  }
  std::fill_n(file.bytes.begin() +
                  static_cast<std::ptrdiff_t>(layout->certificateEntry),
              8, std::uint8_t{0});
  file.bytes.resize(layout->certificateOffset);
  file.layout.certificateOffset = 0;
  file.layout.certificateSize = 0;
  file.wasSigned = true;
  return std::nullopt;
}

// The slot must lie inside one of the program's sections, where the build
// puts it; one in data appended to a program is not the program's.
std::optional<std::string> CheckSlotInSection(const fs::path& program,
                                              const ProgramFile& file,
                                              std::size_t marker) {
  if (SectionHolding(file.layout, marker, kBlobSize) != nullptr) {
    return std::nullopt;
  }
  return FillIn(texts::kIntoSlotOutsideSection,
                {PathText(program), HexNumber(marker)});
}

std::variant<VersionValue, std::string> PropertyOf(const fs::path& program,
                                                   const ProgramFile& file,
                                                   std::u16string_view key) {
  if (auto value = FindVersionValue(file.bytes, file.layout, key)) {
    return *value;
  }
  return FillIn(texts::kIntoNoProperty,
                {PathText(program), EightBitFromUnits(key)});
}

// The template's release, which must be the tool's own: only that
// release's code is known to read the slot as this tool writes it.
std::optional<std::string> CheckRelease(const fs::path& program,
                                        ProgramFile& file) {
  const auto value = PropertyOf(program, file, kVersionKey);
  if (const auto* refusal = std::get_if<std::string>(&value)) return *refusal;
  file.version = ReadVersionValue(file.bytes, std::get<VersionValue>(value));
  if (file.version == kReleaseVersion) return std::nullopt;
  return FillIn(texts::kIntoOtherRelease,
                {PathText(program), file.version, kReleaseVersion});
}

// One property written; the refusal when it is missing or too long.
std::optional<std::string> FillProperty(const fs::path& program,
                                        ProgramFile& file,
                                        std::u16string_view key,
                                        std::string_view option,
                                        const std::string& text) {
  const auto value = PropertyOf(program, file, key);
  if (const auto* refusal = std::get_if<std::string>(&value)) return *refusal;
  const VersionValue& place = std::get<VersionValue>(value);
  if (WriteVersionValue(file.bytes, place, text)) return std::nullopt;
  return FillIn(
      texts::kPropertyTooLong,
      {option, ValidUtf8(text), std::to_string(VersionTextUnits(text)),
       std::to_string(place.units)});
}

// The file properties of the made updater: what it is for, and the maker's
// and product's names when given.
std::optional<std::string> FillProperties(const fs::path& program,
                                          ProgramFile& file,
                                          const EmbedRequest& request) {
  const std::string description =
      FillIn(texts::kUpdaterDescription,
             {request.values.modelName, request.values.revision});
  if (auto refusal = FillProperty(program, file, kDescriptionKey,
                                  "FileDescription", description)) {
    return refusal;
  }
  if (!request.maker.empty()) {
    if (auto refusal =
            FillProperty(program, file, kMakerKey, "--maker", request.maker)) {
      return refusal;
    }
  }
  if (request.product.empty()) return std::nullopt;
  return FillProperty(program, file, kProductKey, "--product", request.product);
}

// The program's bytes with the prepared slot and descriptor behind the
// marker at `marker`.
void Replace(std::vector<std::uint8_t>& program, std::size_t marker,
             const PreparedFirmware& firmware) {
  const auto slotAt = program.begin() +
                      static_cast<std::ptrdiff_t>(marker + kImageMarker.size());
  std::copy(firmware.slot.begin(), firmware.slot.end(), slotAt);
  std::copy(firmware.descriptor.begin(), firmware.descriptor.end(),
            slotAt + static_cast<std::ptrdiff_t>(kImageSlotSize));
}

// The file as read back, already found to be the bytes meant, must hold
// its one slot where it was, carrying firmware that passes the check as the
// program's start-up runs it, and a header checksum that holds.
bool HoldsTheSlotAt(std::span<const std::uint8_t> written, std::size_t marker,
                    const PeLayout& layout) {
  const SlotScan scan = FindFirmwareSlots(written, TemplateSlots::kCount);
  return scan.markers.size() == 1 && scan.markers.front() == marker &&
         StoredPeChecksum(written, layout) ==
             PeChecksum(written, layout.checksumField);
}

// The program read, its signature taken off, found to be a Burnlet program
// of this release with one slot: the slot's marker offset, or the refusal.
std::variant<std::size_t, std::string> OpenTemplate(const fs::path& program,
                                                    ProgramFile& file) {
  auto loaded = LoadProgram(program);
  if (auto* refusal = std::get_if<std::string>(&loaded)) return *refusal;
  file.bytes = std::move(std::get<std::vector<std::uint8_t>>(loaded));
  if (auto refusal = TakeOffSignature(program, file)) return *refusal;
  const auto slot = FindTheSlot(program, file.bytes);
  if (std::holds_alternative<std::string>(slot)) return slot;
  const std::size_t marker = std::get<std::size_t>(slot);
  if (auto refusal = CheckSlotInSection(program, file, marker)) {
    return *refusal;
  }
  if (auto refusal = CheckRelease(program, file)) return *refusal;
  return marker;
}

std::optional<std::string> MakeProgram(const EmbedRequest& request,
                                       ProgramFile& file) {
  auto prepared = PrepareFirmware(request);
  if (auto* refusal = std::get_if<std::string>(&prepared)) return *refusal;
  const auto slot = OpenTemplate(request.into, file);
  if (auto* refusal = std::get_if<std::string>(&slot)) return *refusal;
  const std::size_t marker = std::get<std::size_t>(slot);
  Replace(file.bytes, marker, std::get<PreparedFirmware>(prepared));
  if (auto refusal = FillProperties(request.into, file, request)) {
    return refusal;
  }
  SealPeChecksum(file.bytes, file.layout);
  const PeLayout layout = file.layout;
  const auto check = [marker, layout](std::span<const std::uint8_t> written) {
    return HoldsTheSlotAt(written, marker, layout);
  };
  return WriteOutputFile(request.output, file.bytes, check);
}

}  // namespace

std::optional<std::string> EmbedIntoProgram(const EmbedRequest& request,
                                            MadeProgram* made) {
  if (auto refusal = CheckOutputIsNew(request)) return refusal;
  ProgramFile file;
  auto refusal = MakeProgram(request, file);
  if (made != nullptr) {
    made->templateVersion = file.version;
    made->signatureRemoved = file.wasSigned;
  }
  return refusal;
}

int RunIntoProgram(const EmbedRequest& request, std::ostream& out,
                   std::ostream& err) {
  MadeProgram made;
  auto refusal = EmbedIntoProgram(request, &made);
  if (!made.templateVersion.empty()) {
    out << FillIn(texts::kIntoTemplateVersion,
                  {PathText(request.into), made.templateVersion})
        << '\n';
  }
  if (refusal) {
    err << texts::kRefusePrefix << *refusal << '\n';
    return 1;
  }
  out << FillIn(texts::kIntoDone,
                {PathText(request.output), PathText(request.into),
                 PathText(request.firmware), request.values.modelName,
                 request.values.revision})
      << '\n';
  if (made.signatureRemoved) {
    out << FillIn(texts::kIntoSignatureRemoved,
                  {PathText(request.into), PathText(request.output),
                   PathText(request.output)})
        << '\n';
  }
  return 0;
}

}  // namespace burnlet
