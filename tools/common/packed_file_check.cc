// Where a packed file's entries lie, held against the file's size.
#include "packed_file_check.h"

#include "image/firmware_check.h"
#include "image/packed_check.h"
#include "tool_texts.h"

namespace burnlet {

std::optional<std::string> CheckPackedInsideFile(
    std::span<const std::uint8_t> slot, std::uint64_t fileSize,
    std::string_view fileText) {
  const std::string size = std::to_string(fileSize);
  // The entries are read from the zero-padded slot, so their fields can point past the real file;
  // each one is held against fileSize.
  for (const PackedEntryExtent& entry :
       PackedEntryExtents(ImageSlotView(slot.data(), slot.size()))) {
    // A dataOffset past the file is refused with the entry's offset. Only a dataOffset within the
    // file has its end checked, so the first failing entry gives one refusal. An end equal to
    // fileSize passes; for example, size 100 and end 100.
    if (entry.dataOffset > fileSize) {
      return FillIn(texts::kRefusePackedHeaderPastFile,
                    {std::to_string(entry.which), HexNumber(entry.offset),
                     fileText, size});
    }
    if (entry.end > fileSize) {
      return FillIn(texts::kRefusePackedDataPastFile,
                    {std::to_string(entry.which), HexNumber(entry.packedSize),
                     HexNumber(entry.dataOffset), fileText, size});
    }
  }
  return std::nullopt;
}

}  // namespace burnlet
