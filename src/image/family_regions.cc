// The regions of a descriptor's family, from the family table.
#include "image/family_regions.h"

#include <algorithm>

namespace burnlet {
namespace {

ImageRegion Bounds(const RegionPlan& plan, const FirmwareDescriptor& d) {
  const std::uint64_t start = d.ImageStart();
  switch (plan.shape) {
    case RegionShape::kImageRange:
      return {start, start + d.ImageLength()};
    case RegionShape::kFixedLength:
      return {start, start + plan.bound};
    case RegionShape::kUpToImageLength:
      return {plan.bound, d.ImageLength()};
  }
  return {};
}

}  // namespace

std::vector<PlannedRegion> DeclaredRegions(const FirmwareDescriptor& d) {
  const FamilyRow* row = FamilyRowOf(d.ModelName());
  if (row == nullptr) return {};
  std::vector<PlannedRegion> regions;
  for (const RegionPlan& plan : row->regions) {
    if (SelectsRegion(plan, d.CommitMode())) {
      regions.push_back({Bounds(plan, d), &plan});
    }
  }
  return regions;
}

std::uint64_t WholeBlocksEnd(const ImageRegion& region,
                             std::uint64_t blockSize) {
  const std::uint64_t length = region.end - region.begin;
  return region.begin + length / blockSize * blockSize;
}

std::vector<ImageRegion> UploadedRegions(const FirmwareDescriptor& d) {
  if (d.BlockSize() == 0) return {};
  std::vector<ImageRegion> regions;
  for (const PlannedRegion& region : DeclaredRegions(d)) {
    const std::uint64_t end = WholeBlocksEnd(region.bounds, d.BlockSize());
    regions.push_back(
        {region.bounds.begin, std::max(region.bounds.begin, end)});
  }
  return regions;
}

}  // namespace burnlet
