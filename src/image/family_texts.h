// The firmware checks' refusals that name what the family table holds (the
// model names, the families' letters, where the second region starts),
// composed from the table when the program is built. Their words stay in
// common/refusal_texts.h, which lies below the table and so names its
// pieces; each composed text keeps its "{}", filled when a refusal is made.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/refusal_texts.h"
#include "image/family_table.h"
#include "image/fixed_text.h"

namespace burnlet::texts {
namespace family_prose {

inline constexpr std::size_t kCapacity = 512;
using Text = FixedText<kCapacity>;
using RowTest = bool (*)(const FamilyRow&);
using RowPiece = void (*)(Text&, const FamilyRow&);

// The rows `keep` selects, each made a text by `piece`, as prose: "x",
// "x or y", "x, y or z".
constexpr Text List(RowTest keep, RowPiece piece) {
  std::size_t count = 0;
  for (const FamilyRow& row : kFamilyTable) {
    if (keep(row)) ++count;
  }
  Text text;
  std::size_t done = 0;
  for (const FamilyRow& row : kFamilyTable) {
    if (!keep(row)) continue;
    if (done > 0) text.Append(done + 1 == count ? " or " : ", ");
    piece(text, row);
    ++done;
  }
  return text;
}

constexpr void AppendName(Text& text, const FamilyRow& row) {
  text.Append(row.name);
}

// "PRA-531 to PRA-536": the first and the last model of the row.
constexpr void AppendModels(Text& text, const FamilyRow& row) {
  text.Append(row.models.front());
  if (row.models.size() == 1) return;
  text.Append(" to ");
  text.Append(row.models.back());
}

constexpr bool AnyRegion(const FamilyRow& row,
                         bool (*test)(const RegionPlan&)) {
  for (const RegionPlan& region : row.regions) {
    if (test(region)) return true;
  }
  return false;
}

constexpr bool IsSecondRegion(const RegionPlan& region) {
  return region.shape == RegionShape::kUpToImageLength;
}

constexpr bool IsFamily(const FamilyRow& row) {
  return row.family != ModelFamily::None;
}
constexpr bool HasSecondRegion(const FamilyRow& row) {
  return AnyRegion(row, IsSecondRegion);
}
constexpr bool HasReferenceCheck(const FamilyRow& row) {
  return AnyRegion(row, [](const RegionPlan& region) {
    return region.reference.has_value();
  });
}
constexpr bool Unpacks(const FamilyRow& row) { return row.unpacks; }

// Where the second regions start: the refusals name one start for them all.
constexpr std::size_t SecondRegionStart() {
  for (const FamilyRow& row : kFamilyTable) {
    for (const RegionPlan& region : row.regions) {
      if (IsSecondRegion(region)) return region.bound;
    }
  }
  return 0;
}

constexpr bool SecondRegionsStartAlike() {
  for (const FamilyRow& row : kFamilyTable) {
    for (const RegionPlan& region : row.regions) {
      if (IsSecondRegion(region) && region.bound != SecondRegionStart()) {
        return false;
      }
    }
  }
  return true;
}
static_assert(SecondRegionsStartAlike(),
              "the second-region refusals name one start for every family");

// The pattern with its pieces filled in from the rows `keep` selects.
constexpr Text Compose(std::string_view pattern, RowTest keep) {
  const Text families = List(keep, AppendName);
  const Text models = List(keep, AppendModels);
  const auto start = HexText(SecondRegionStart());
  const Text named = Replace<kCapacity>(pattern, "{family}", families.View());
  const Text listed =
      Replace<kCapacity>(named.View(), "{models}", models.View());
  return Replace<kCapacity>(listed.View(), "{second region start}",
                            start.View());
}

// True when the text fits and every piece in it was filled: "{" opens
// nothing but the "{}" of a value filled later.
constexpr bool Complete(const Text& text) {
  const std::string_view view = text.View();
  for (std::size_t at = view.find('{'); at != std::string_view::npos;
       at = view.find('{', at + 1)) {
    if (at + 1 == view.size() || view[at + 1] != '}') return false;
  }
  return text.Fits();
}

// The composed text, kept for the whole program.
template <const std::string_view& pattern, RowTest keep>
inline constexpr Text kComposed = Compose(pattern, keep);

// The composed text of a pattern; the build fails when a piece is left
// unfilled or the text outgrows its room.
template <const std::string_view& pattern, RowTest keep>
consteval std::string_view Composed() {
  static_assert(Complete(kComposed<pattern, keep>));
  return kComposed<pattern, keep>.View();
}

}  // namespace family_prose

inline constexpr std::string_view kRefuseModel =
    family_prose::Composed<kRefuseModelPattern, family_prose::IsFamily>();
inline constexpr std::string_view kRefuseSecondRegionShort =
    family_prose::Composed<kRefuseSecondRegionShortPattern,
                           family_prose::HasSecondRegion>();
inline constexpr std::string_view kRefuseSecondRegionNoBlock =
    family_prose::Composed<kRefuseSecondRegionNoBlockPattern,
                           family_prose::HasSecondRegion>();
inline constexpr std::string_view kRefuseSecondRegionPastSlot =
    family_prose::Composed<kRefuseSecondRegionPastSlotPattern,
                           family_prose::HasSecondRegion>();
inline constexpr std::string_view kRefuseReferenceByte =
    family_prose::Composed<kRefuseReferenceBytePattern,
                           family_prose::HasReferenceCheck>();
inline constexpr std::string_view kRefusePackedFamily =
    family_prose::Composed<kRefusePackedFamilyPattern, family_prose::Unpacks>();

}  // namespace burnlet::texts
