// The family table as the rest of the program sees it: the refusals composed
// from it read exactly as they were written out by hand, the safe-mode models
// keep their own marker without becoming a family, and the compile-time text
// pieces the composition is made of.
#include "image/family_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "image/family_texts.h"
#include "image/fixed_text.h"

namespace burnlet {
namespace {

TEST(FamilyTexts, ComposedFromTheTableAsTheyWereWrittenOut) {
  struct Case {
    std::string_view name;
    std::string_view composed;
    std::string_view literal;
  };
  const Case cases[] = {
      {"model of no family", texts::kRefuseModel,
       "ModelName \"{}\" belongs to no model family: it must be one of "
       "PRA-531 to PRA-536, PRB-641 to PRB-646 or PRC-751 to PRC-754, "
       "matched exactly and in upper case."},
      {"second region short", texts::kRefuseSecondRegionShort,
       "ImageLength {} is refused: CommitMode {} makes a family C model upload "
       "a second region from 0x1B0000 up to ImageLength, so ImageLength must "
       "be above 0x1B0000."},
      {"second region without a block", texts::kRefuseSecondRegionNoBlock,
       "ImageLength {} leaves the family C second region from 0x1B0000 "
       "shorter than BlockSize {}: not one block of it would be uploaded "
       "before its commit. ImageLength must be at least {}."},
      {"second region past the slot", texts::kRefuseSecondRegionPastSlot,
       "ImageLength {} puts the end of the family C second region past the "
       "end of the image slot: the limit is 0x200000."},
      {"reference byte", texts::kRefuseReferenceByte,
       "Image byte {} is {}, but family C models check it against their "
       "reference byte, 0, before anything is uploaded: every update would "
       "stop with Error {}. That byte must be 0."},
      {"packed image for a family that does not unpack",
       texts::kRefusePackedFamily,
       "The image is packed (it begins with \"KOT PRB643 VX \"), but "
       "ModelName \"{}\" is not a family B model: only PRB-641 to PRB-646 "
       "unpack an image before the upload, any other model would flash it "
       "still packed."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.composed, c.literal) << c.name;
  }
}

// The safe-mode models show "SAFE" in their product identification, and
// belong to no family: a build naming them is refused as any unknown model
// is. Every other model, known or not, shows the boot marker.
TEST(FamilyTable, SafeModeModelsKeepTheirMarkerAndNoFamily) {
  struct Case {
    std::string_view model;
    MarkerKind marker;
    ModelFamily family;
  };
  const Case cases[] = {
      {"HLM-410", MarkerKind::SafeProduct, ModelFamily::None},
      {"HLM-420", MarkerKind::SafeProduct, ModelFamily::None},
      {"HLM-42", MarkerKind::BootRevision, ModelFamily::None},
      {"hlm-410", MarkerKind::BootRevision, ModelFamily::None},
      {"PRA-531", MarkerKind::BootRevision, ModelFamily::A},
      {"PRB-644", MarkerKind::BootRevision, ModelFamily::B},
      {"PRC-754", MarkerKind::BootRevision, ModelFamily::C},
      {"PRX-999", MarkerKind::BootRevision, ModelFamily::None},
      {"", MarkerKind::BootRevision, ModelFamily::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MarkerOf(c.model), c.marker) << c.model;
    EXPECT_EQ(FamilyOf(c.model), c.family) << c.model;
    EXPECT_EQ(FamilyRowOf(c.model) == nullptr, c.family == ModelFamily::None)
        << c.model;
  }
}

TEST(FixedText, ReplacesEveryNamedPieceAndTellsWhenItOverflows) {
  EXPECT_EQ(Replace<64>("{a} and {a}, not {b}", "{a}", "x").View(),
            "x and x, not {b}");
  EXPECT_EQ(Replace<64>("no piece", "{a}", "x").View(), "no piece");
  EXPECT_EQ(Replace<64>("{a}", "{a}", "").View(), "");
  EXPECT_EQ(HexText(0).View(), "0x0");
  EXPECT_EQ(HexText(0x1B0017).View(), "0x1B0017");
  EXPECT_EQ(HexText(0xFFFFFFFFFFFFFFFFull).View(), "0xFFFFFFFFFFFFFFFF");

  const FixedText<4> fits("abcd");
  EXPECT_TRUE(fits.Fits());
  EXPECT_EQ(fits.View(), "abcd");
  const FixedText<4> overflows("abcde");
  EXPECT_FALSE(overflows.Fits());
  EXPECT_EQ(overflows.View(), "abcd");
  EXPECT_FALSE((Replace<8>("{a}", "{a}", "123456789").Fits()));
}

}  // namespace
}  // namespace burnlet
