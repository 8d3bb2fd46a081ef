// The block upload shared by every model family.
#include "update/block_upload.h"

#include "common/texts.h"

namespace burnlet {

bool BlockUpload(RunContext& run, std::uint32_t start, std::uint32_t length,
                 std::span<const std::uint8_t> source) {
  const std::uint32_t blockSize = run.descriptor.BlockSize();
  const std::uint32_t blocks = length / blockSize;
  for (std::uint32_t i = 0; i < blocks; ++i) {
    const std::uint32_t offset = start + i * blockSize;
    if (!run.VendorWrite(offset, source.subspan(offset, blockSize))) {
      return run.EndRunOnFailure(RunEnding::Message(
          texts::kError911, std::nullopt, kMbOk, SystemMenu::PutBack));
    }
  }
  return true;
}

}  // namespace burnlet
