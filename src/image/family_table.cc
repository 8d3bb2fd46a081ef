// Looking a model up in the family table.
#include "image/family_table.h"

#include <algorithm>

namespace burnlet {
namespace {

// The first row that names the model, families and other rows alike.
const FamilyRow* RowNaming(std::string_view modelName) {
  for (const FamilyRow& row : kFamilyTable) {
    if (std::ranges::find(row.models, modelName) != row.models.end()) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace

const FamilyRow* FamilyRowOf(std::string_view modelName) {
  const FamilyRow* row = RowNaming(modelName);
  if (row == nullptr || row->family == ModelFamily::None) return nullptr;
  return row;
}

ModelFamily FamilyOf(std::string_view modelName) {
  const FamilyRow* row = FamilyRowOf(modelName);
  return row == nullptr ? ModelFamily::None : row->family;
}

MarkerKind MarkerOf(std::string_view modelName) {
  const FamilyRow* row = RowNaming(modelName);
  return row == nullptr ? MarkerKind::BootRevision : row->marker;
}

bool SelectsRegion(const RegionPlan& region, std::uint8_t commitMode) {
  return region.selectingModes.empty() ||
         std::ranges::find(region.selectingModes, commitMode) !=
             region.selectingModes.end();
}

bool SelectsSecondRegion(std::uint8_t commitMode) {
  return std::ranges::find(kSecondRegionModes, commitMode) !=
         std::end(kSecondRegionModes);
}

}  // namespace burnlet
