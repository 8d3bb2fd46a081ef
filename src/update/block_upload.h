// Uploads one region of an image to the drive in BlockSize blocks with the
// vendor write; the drive offset of each block is its offset in the image.
#pragma once

#include <cstdint>
#include <span>

#include "update/run_context.h"

namespace burnlet {

// Sends the whole blocks of [start, start + length) from source; a partial
// last block is left out. False when a write failed (the run has then ended
// with Error 911) or the program ended.
bool BlockUpload(RunContext& run, std::uint32_t start, std::uint32_t length,
                 std::span<const std::uint8_t> source);

}  // namespace burnlet
