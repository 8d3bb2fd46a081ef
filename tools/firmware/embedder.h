// The build step that turns a firmware file and the descriptor values given
// for it into the data the program carries. It refuses, with a message that
// names the field, its value and the limit, whatever could not be flashed
// safely; otherwise it writes one blob: the 6-byte marker, the 2 MiB image
// slot (the image, zero-padded) and the 32-byte descriptor, back to back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "descriptor_values.h"

namespace burnlet {

inline constexpr std::size_t kBlobSize =
    kImageMarker.size() + kImageSlotSize + kDescriptorSize;

struct EmbedRequest {
  std::filesystem::path firmware;
  DescriptorValues values;
  std::filesystem::path output;  // empty: check only, write nothing
  // A built program file to carry the firmware instead of a blob: output
  // is then a copy of it with its slot and descriptor replaced (see
  // program_embedder.h).
  std::filesystem::path into;
  // With into: the maker's and the product's names for the new file's
  // properties; empty keeps the template's.
  std::string maker;
  std::string product;
  // The demo image is refused as firmware unless this is set, which only
  // the project's own builds and tests do.
  bool allowDemoImage = false;
};

// The firmware file and the descriptor as they are carried, once every
// refusal of the build step has been passed.
struct PreparedFirmware {
  std::vector<std::uint8_t> slot;  // kImageSlotSize bytes, zero-padded
  std::array<std::uint8_t, kDescriptorSize> descriptor{};
};

// The build step's checks of the file and the values, without writing: the
// prepared firmware, or the refusal. Every way of making a program file
// goes through this, so all of them refuse the same things.
std::variant<PreparedFirmware, std::string> PrepareFirmware(
    const EmbedRequest& request);

// The refusal when the output names the same file as an input (the firmware
// file or the program file): an input is never written over.
std::optional<std::string> CheckOutputIsNew(const EmbedRequest& request);

// Nothing when the blob was written (or, with no output, would be); else the
// refusal. The output is written whole or not at all, and a refusal touches
// nothing at all: whatever stood at the output's name stays as it was. (The
// build removes an earlier blob itself before it runs the step, so that a
// refused build cannot link a blob from an earlier build.)
std::optional<std::string> EmbedFirmware(const EmbedRequest& request);

// The command line around EmbedFirmware (see the usage text). Returns the
// exit code: 0 done, 1 refused, 2 a command line it does not understand.
int RunEmbedder(std::span<const std::string_view> args, std::ostream& out,
                std::ostream& err);

}  // namespace burnlet
