// The firmware build step: reads the file, checks it with the descriptor
// values, writes the blob.
#include "embedder.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <system_error>
#include <variant>
#include <vector>

#include "file_bytes.h"
#include "help_option.h"
#include "image/firmware_check.h"
#include "image/packed_check.h"
#include "program_embedder.h"
#include "tool_texts.h"

namespace burnlet {
namespace {

namespace fs = std::filesystem;

// The image file read into a zero-filled slot, or why it could not be.
struct LoadedImage {
  std::vector<std::uint8_t> slot = std::vector<std::uint8_t>(kImageSlotSize);
  std::uint64_t fileSize = 0;
};

std::variant<LoadedImage, std::string> LoadImage(const fs::path& file) {
  std::error_code error;
  LoadedImage image;
  image.fileSize = fs::file_size(file, error);
  if (error) return FillIn(texts::kCannotReadFile, {file.string()});
  if (image.fileSize > kImageSlotSize) {
    return FillIn(texts::kRefuseFileTooLarge,
                  {file.string(), std::to_string(image.fileSize)});
  }
  std::ifstream in(file, std::ios::binary);
  const auto size = static_cast<std::streamsize>(image.fileSize);
  if (!in.read(reinterpret_cast<char*>(image.slot.data()), size)) {
    return FillIn(texts::kCannotReadFile, {file.string()});
  }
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
        {file.string(), std::to_string(image.fileSize), HexNumber(end)});
  }
  return std::nullopt;
}

// A packed image is unpacked from the slot: every entry's compressed data
// must come from the file, not from the zero padding behind it, which would
// unpack to something else (zeros pass the checksum).
std::optional<std::string> CheckPackedInsideFile(const fs::path& file,
                                                 const LoadedImage& image) {
  const ImageSlotView slot(image.slot.data(), kImageSlotSize);
  for (const PackedEntryExtent& entry : PackedEntryExtents(slot)) {
    if (entry.end <= image.fileSize) continue;
    return FillIn(texts::kRefusePackedDataPastFile,
                  {std::to_string(entry.which), HexNumber(entry.packedSize),
                   HexNumber(entry.dataOffset), file.string(),
                   std::to_string(image.fileSize)});
  }
  return std::nullopt;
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

// The marker, the slot and the descriptor back to back, written whole or
// not at all.
std::optional<std::string> WriteBlob(
    const fs::path& output, std::span<const std::uint8_t> slot,
    std::span<const std::uint8_t, kDescriptorSize> descriptor) {
  std::vector<std::uint8_t> blob(kImageMarker.begin(), kImageMarker.end());
  blob.insert(blob.end(), slot.begin(), slot.end());
  blob.insert(blob.end(), descriptor.begin(), descriptor.end());
  if (!WriteFileWhole(output, blob)) {
    return FillIn(texts::kCannotWriteFile, {output.string()});
  }
  return std::nullopt;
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
  if (HasPackedSignature(slot)) {
    // Before the shared checks: a cut-off entry is best named as such.
    if (auto refusal = CheckPackedInsideFile(request.firmware, image)) {
      return *refusal;
    }
  }
  if (auto refusal = CheckFirmware(descriptor, slot)) return *refusal;
  if (!HasPackedSignature(slot)) {
    auto refusal = CheckFileCoversUpload(request.firmware, image, descriptor);
    if (refusal) return *refusal;
  }
  if (auto refusal = CheckWholeBlocksOfFile(image, descriptor)) {
    return *refusal;
  }
  return PreparedFirmware{std::move(image.slot), descriptor};
}

namespace {

std::optional<std::string> CheckAndWrite(const EmbedRequest& request) {
  auto prepared = PrepareFirmware(request);
  if (auto* refusal = std::get_if<std::string>(&prepared)) return *refusal;
  if (request.output.empty()) return std::nullopt;
  const auto& firmware = std::get<PreparedFirmware>(prepared);
  return WriteBlob(request.output, firmware.slot, firmware.descriptor);
}

// The command line: "--name value" pairs.
struct Option {
  std::string_view name;
  std::uint64_t DescriptorValues::*number = nullptr;
  std::string DescriptorValues::*text = nullptr;
};

constexpr Option kDescriptorOptions[] = {
    {"--model", nullptr, &DescriptorValues::modelName},
    {"--revision", nullptr, &DescriptorValues::revision},
    {"--skip-brand-check", &DescriptorValues::skipBrandCheck},
    {"--commit-mode", &DescriptorValues::commitMode},
    {"--image-start", &DescriptorValues::imageStart},
    {"--image-length", &DescriptorValues::imageLength},
    {"--block-size", &DescriptorValues::blockSize},
    {"--timeout-seconds", &DescriptorValues::timeoutSeconds},
    {"--reserved25", &DescriptorValues::reserved25},
    {"--reserved29", &DescriptorValues::reserved29},
};

// Sets one option; the error text when it cannot.
std::optional<std::string> SetOption(EmbedRequest& request,
                                     std::string_view name,
                                     std::string_view value) {
  if (name == "--firmware") {
    request.firmware = fs::path(std::string(value));
    return std::nullopt;
  }
  if (name == "--into") {
    request.into = fs::path(std::string(value));
    return std::nullopt;
  }
  if (name == "--out") {
    request.output = fs::path(std::string(value));
    return std::nullopt;
  }
  for (const Option& option : kDescriptorOptions) {
    if (option.name != name) continue;
    if (option.text != nullptr) {
      request.values.*option.text = std::string(value);
      return std::nullopt;
    }
    const auto number = ParseNumber(value);
    if (!number) return FillIn(texts::kRefuseNotNumber, {name, value});
    request.values.*option.number = *number;
    return std::nullopt;
  }
  return std::string(texts::kEmbedUsage);
}

}  // namespace

std::optional<std::string> EmbedFirmware(const EmbedRequest& request) {
  if (!request.output.empty()) RemoveOldOutput(request.output);
  return CheckAndWrite(request);
}

int RunEmbedder(std::span<const std::string_view> args, std::ostream& out,
                std::ostream& err) {
  if (auto answered =
          AnswerHelpOrVersion(args, "burnlet-embed", texts::kEmbedUsage, out)) {
    return *answered;
  }
  EmbedRequest request;
  if (args.size() % 2 != 0) {
    err << texts::kEmbedUsage << '\n';
    return 2;
  }
  for (std::size_t i = 0; i < args.size(); i += 2) {
    if (auto error = SetOption(request, args[i], args[i + 1])) {
      err << *error << '\n';
      return 2;
    }
  }
  if (request.firmware.empty() ||
      (!request.into.empty() && request.output.empty())) {
    err << texts::kEmbedUsage << '\n';
    return 2;
  }
  if (!request.into.empty()) return RunIntoProgram(request, out, err);
  if (auto refusal = EmbedFirmware(request)) {
    err << texts::kRefusePrefix << *refusal << '\n';
    return 1;
  }
  out << FillIn(texts::kEmbedDone,
                {request.firmware.string(), request.values.modelName,
                 request.values.revision})
      << '\n';
  return 0;
}

}  // namespace burnlet
