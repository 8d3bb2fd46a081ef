// The firmware build step: reads the file, checks it with the descriptor
// values, writes the blob.
#include "embedder.h"

#include <algorithm>
#include <ostream>
#include <variant>
#include <vector>

#include "demo_image.h"
#include "embed_command_line.h"
#include "file_bytes.h"
#include "help_option.h"
#include "image/firmware_check.h"
#include "image/packed_check.h"
#include "packed_file_check.h"
#include "packer.h"
#include "program_embedder.h"
#include "same_file.h"
#include "tool_path.h"
#include "tool_texts.h"
#include "whole_file_writer.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// The image file read into a zero-filled slot, or why it could not be.
struct LoadedImage {
  std::vector<std::uint8_t> slot;
  std::uint64_t fileSize = 0;
};

std::variant<LoadedImage, std::string> LoadImage(const fs::path& file) {
  auto read = ReadInputFile(file, kImageSlotSize, texts::kRefuseFileTooLarge,
                            texts::kCannotReadFile);
  if (auto* refusal = std::get_if<std::string>(&read)) return *refusal;
  auto& bytes = std::get<std::vector<std::uint8_t>>(read);
  const std::uint64_t size = bytes.size();
  LoadedImage image{std::move(bytes), size};
  image.slot.resize(kImageSlotSize, 0);
  return image;
}

// A raw image is uploaded from the slot as it is: every uploaded byte must
// come from the file, not from the zero padding behind it.
std::optional<std::string> CheckFileCoversUpload(
    const fs::path& file, const LoadedImage& image,
    std::span<const std::uint8_t, kDescriptorSize> descriptorBytes) {
  FirmwareDescriptor descriptor(descriptorBytes);
  descriptor.ConvertImageNumbers();
  std::uint64_t end = 0;
  for (const ImageRegion& region : UploadedRegions(descriptor)) {
    end = std::max(end, region.end);
  }
  if (image.fileSize < end) {
    return FillIn(
        texts::kRefuseFileTooShort,
        {PathText(file), std::to_string(image.fileSize), HexNumber(end)});
  }
  return std::nullopt;
}

// The refusals of the values themselves, before the image is looked at: an
// all-zero slot passes every check of the image (its words add up to 0 and
// family C's reference bytes are 0), so whatever is refused with it is
// refused for the values.
std::optional<std::string> CheckValuesAlone(
    std::span<const std::uint8_t, kDescriptorSize> descriptor) {
  static const std::vector<std::uint8_t> zeros(kImageSlotSize, 0);
  return CheckFirmware(descriptor, ImageSlotView(zeros.data(), zeros.size()));
}

// Only whole blocks are uploaded: the bytes a region's last partial block
// leaves out must not hold part of the image, that is of the file (raw) or
// of what each entry unpacks to (packed). Family C's second region must be
// whole blocks however long the file is.
std::optional<std::string> CheckWholeBlocksOfFile(
    const LoadedImage& image,
    std::span<const std::uint8_t, kDescriptorSize> descriptorBytes) {
  FirmwareDescriptor descriptor(descriptorBytes);
  descriptor.ConvertImageNumbers();
  const ImageSlotView slot(image.slot.data(), kImageSlotSize);
  if (!HasPackedSignature(slot)) {
    return CheckWholeBlocks(descriptor, image.fileSize);
  }
  for (const PackedEntryExtent& entry : PackedEntryExtents(slot)) {
    if (auto refusal = CheckWholeBlocks(descriptor, entry.decodedSize)) {
      return refusal;
    }
  }
  return std::nullopt;
}

// The demo image is firmware for no drive: refused as the file itself or
// as what any entry of a packed file unpacks to (the checks before have
// made sure that each entry unpacks).
std::optional<std::string> CheckNotDemoImage(const fs::path& file,
                                             const LoadedImage& image) {
  const std::string banner(kDemoBanner);
  const std::string offset = HexNumber(kDemoBannerOffset);
  const ImageSlotView slot(image.slot.data(), kImageSlotSize);
  if (!HasPackedSignature(slot)) {
    if (!IsDemoImage(image.slot)) return std::nullopt;
    return FillIn(texts::kRefuseDemoImage, {PathText(file), banner, offset});
  }
  for (const pack::EntryInfo& entry : pack::ListEntries(image.slot)) {
    const pack::Unpacked unpacked = pack::UnpackEntry(image.slot, entry.which);
    if (IsDemoImage(unpacked.image)) {
      return FillIn(
          texts::kRefuseDemoImageEntry,
          {std::to_string(entry.which), PathText(file), banner, offset});
    }
  }
  return std::nullopt;
}

// The marker, the slot and the descriptor back to back, written whole or
// not at all.
std::optional<std::string> WriteBlob(
    const fs::path& output, std::span<const std::uint8_t> slot,
    std::span<const std::uint8_t, kDescriptorSize> descriptor) {
  std::vector<std::uint8_t> blob(kImageMarker.begin(), kImageMarker.end());
  blob.insert(blob.end(), slot.begin(), slot.end());
  blob.insert(blob.end(), descriptor.begin(), descriptor.end());
  return WriteOutputFile(output, blob);
}

}  // namespace

std::variant<PreparedFirmware, std::string> PrepareFirmware(
    const EmbedRequest& request) {
  if (auto refusal = CheckDescriptorValues(request.values)) return *refusal;
  const auto descriptor = EncodeDescriptor(request.values);
  auto loaded = LoadImage(request.firmware);
  if (auto* refusal = std::get_if<std::string>(&loaded)) return *refusal;
  auto& image = std::get<LoadedImage>(loaded);
  const ImageSlotView slot(image.slot.data(), kImageSlotSize);
  // Before the shared checks, a file too short for what is uploaded or
  // unpacked is best named as such: the zeros behind its end would fail
  // the checksum, or unpack to something else.
  if (HasPackedSignature(slot)) {
    if (auto refusal = CheckPackedInsideFile(image.slot, image.fileSize,
                                             PathText(request.firmware))) {
      return *refusal;
    }
  } else {
    if (auto refusal = CheckValuesAlone(descriptor)) return *refusal;
    auto refusal = CheckFileCoversUpload(request.firmware, image, descriptor);
    if (refusal) return *refusal;
  }
  if (auto refusal = CheckFirmware(descriptor, slot)) return *refusal;
  if (auto refusal = CheckWholeBlocksOfFile(image, descriptor)) {
    return *refusal;
  }
  if (!request.allowDemoImage) {
    if (auto refusal = CheckNotDemoImage(request.firmware, image)) {
      return *refusal;
    }
  }
  return PreparedFirmware{std::move(image.slot), descriptor};
}

std::optional<std::string> CheckOutputIsNew(const EmbedRequest& request) {
  if (request.output.empty()) return std::nullopt;
  return OutputIsAnInput(request.output, {&request.firmware, &request.into});
}

std::optional<std::string> EmbedFirmware(const EmbedRequest& request) {
  if (auto refusal = CheckOutputIsNew(request)) return refusal;
  auto prepared = PrepareFirmware(request);
  if (auto* refusal = std::get_if<std::string>(&prepared)) return *refusal;
  if (request.output.empty()) return std::nullopt;
  const auto& firmware = std::get<PreparedFirmware>(prepared);
  return WriteBlob(request.output, firmware.slot, firmware.descriptor);
}

int RunEmbedder(std::span<const std::string_view> args, std::ostream& out,
                std::ostream& err) {
  if (auto answered =
          AnswerHelpOrVersion(args, "burnlet-embed", EmbedHelp(), out)) {
    return *answered;
  }
  const auto read = ReadEmbedCommandLine(args);
  if (const auto* error = std::get_if<std::string>(&read)) {
    err << *error << '\n';
    return 2;
  }
  const EmbedRequest& request = std::get<EmbedRequest>(read);
  if (!request.into.empty()) return RunIntoProgram(request, out, err);
  if (auto refusal = EmbedFirmware(request)) {
    err << texts::kRefusePrefix << *refusal << '\n';
    return 1;
  }
  out << FillIn(texts::kEmbedDone,
                {PathText(request.firmware), request.values.modelName,
                 request.values.revision})
      << '\n';
  return 0;
}

}  // namespace burnlet
