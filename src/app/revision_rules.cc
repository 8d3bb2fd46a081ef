// The T and K revision rules of the start-up scan; the first row that fits
// decides.
#include "app/revision_rules.h"

namespace burnlet {

bool RevisionRulesAllow(char letter, std::uint8_t driveNumber,
                        std::uint8_t imageNumber) {
  const bool driveHigh = driveNumber >= 31;
  const bool imageLow = imageNumber <= 29;
  const bool imageHigh = imageNumber >= 31;
  if (letter == 'T') {
    if (driveHigh && imageLow) return false;
    if (driveNumber >= 10 && driveNumber <= 29 && imageHigh) return false;
  } else if (letter == 'K') {
    if (driveHigh && imageLow) return false;
    if (driveNumber <= 29 && imageHigh) return false;
  }
  return true;
}

}  // namespace burnlet
