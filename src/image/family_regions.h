// The stretches of the image a descriptor makes the update upload, as its
// family's row in the family table lays them out: the build step's checks,
// the start-up check and the upload all take them from here.
#pragma once

#include <cstdint>
#include <vector>

#include "image/family_table.h"
#include "image/firmware.h"

namespace burnlet {

// A stretch of the image that the update reads, offsets [begin, end).
struct ImageRegion {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  friend bool operator==(const ImageRegion&, const ImageRegion&) = default;
};

// A region of the descriptor's family with its bounds as the descriptor
// gives them, before only whole blocks of it are taken.
struct PlannedRegion {
  ImageRegion bounds;
  const RegionPlan* plan = nullptr;
};

// The regions of the descriptor's (numbers converted) family that its
// CommitMode selects, in upload order. Empty for a model of no family.
std::vector<PlannedRegion> DeclaredRegions(const FirmwareDescriptor& d);

// Where the whole blocks of a region end.
std::uint64_t WholeBlocksEnd(const ImageRegion& region,
                             std::uint64_t blockSize);

// The regions the update reads, each up to the end of its whole blocks:
// families A and B from ImageStart for ImageLength bytes; family C the
// 0x1A0000-byte main region from ImageStart and, when CommitMode selects it,
// the second region 0x1B0000 up to ImageLength, first. Empty for a model of
// no family. Meant for descriptors that CheckFirmware accepts.
std::vector<ImageRegion> UploadedRegions(const FirmwareDescriptor& descriptor);

}  // namespace burnlet
