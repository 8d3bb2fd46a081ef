// The firmware of a built program file replaced in a copy of it.
#include "program_embedder.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <variant>
#include <vector>

#include "file_bytes.h"
#include "firmware_slots.h"
#include "image/firmware_check.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// A built program is about 2.5 MB; anything far larger is no program to
// build from, and reading it whole could exhaust a 32-bit tool's memory.
constexpr std::uint64_t kLargestProgram = 0x4000000;

std::variant<std::vector<std::uint8_t>, std::string> LoadProgram(
    const fs::path& program) {
  FileContents contents = ReadFileBytes(program, kLargestProgram);
  switch (contents.outcome) {
    case FileContents::Outcome::kTooLarge:
      return FillIn(texts::kProgramTooLarge,
                    {PathText(program), std::to_string(contents.size)});
    case FileContents::Outcome::kUnreadable:
      return FillIn(texts::kCannotReadProgram,
                    {PathText(program), contents.reason});
    case FileContents::Outcome::kRead:
      break;
  }
  return std::move(contents.bytes);
}

// The marker offset of the program's one slot, or the refusal.
std::variant<std::size_t, std::string> FindTheSlot(
    const fs::path& program, std::span<const std::uint8_t> bytes) {
  const SlotScan scan = FindFirmwareSlots(bytes);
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

// The program's bytes with the prepared slot and descriptor behind the
// marker at `marker`.
std::vector<std::uint8_t> Replaced(std::vector<std::uint8_t> program,
                                   std::size_t marker,
                                   const PreparedFirmware& firmware) {
  const auto slotAt = program.begin() +
                      static_cast<std::ptrdiff_t>(marker + kImageMarker.size());
  std::copy(firmware.slot.begin(), firmware.slot.end(), slotAt);
  std::copy(firmware.descriptor.begin(), firmware.descriptor.end(),
            slotAt + static_cast<std::ptrdiff_t>(kImageSlotSize));
  return program;
}

// The file as read back, already found to be the bytes meant, must hold
// its one slot where it was, carrying firmware that passes the check as the
// program's start-up runs it.
bool HoldsTheSlotAt(std::span<const std::uint8_t> written, std::size_t marker) {
  const SlotScan scan = FindFirmwareSlots(written);
  return scan.markers.size() == 1 && scan.markers.front() == marker;
}

std::optional<std::string> MakeProgram(const EmbedRequest& request) {
  auto prepared = PrepareFirmware(request);
  if (auto* refusal = std::get_if<std::string>(&prepared)) return *refusal;
  auto program = LoadProgram(request.into);
  if (auto* refusal = std::get_if<std::string>(&program)) return *refusal;
  auto& bytes = std::get<std::vector<std::uint8_t>>(program);
  const auto slot = FindTheSlot(request.into, bytes);
  if (auto* refusal = std::get_if<std::string>(&slot)) return *refusal;
  const std::size_t marker = std::get<std::size_t>(slot);
  const auto made =
      Replaced(std::move(bytes), marker, std::get<PreparedFirmware>(prepared));
  const auto check = [marker](std::span<const std::uint8_t> written) {
    return HoldsTheSlotAt(written, marker);
  };
  if (auto reason = WriteFileWhole(request.output, made, check)) {
    return FillIn(texts::kCannotWriteFile, {PathText(request.output), *reason});
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> EmbedIntoProgram(const EmbedRequest& request) {
  if (auto refusal = CheckOutputIsNew(request)) return refusal;
  return MakeProgram(request);
}

int RunIntoProgram(const EmbedRequest& request, std::ostream& out,
                   std::ostream& err) {
  if (auto refusal = EmbedIntoProgram(request)) {
    err << texts::kRefusePrefix << *refusal << '\n';
    return 1;
  }
  out << FillIn(texts::kIntoDone,
                {PathText(request.output), PathText(request.into),
                 PathText(request.firmware), request.values.modelName,
                 request.values.revision})
      << '\n';
  return 0;
}

}  // namespace burnlet
