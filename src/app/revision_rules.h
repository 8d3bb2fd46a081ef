// Which raw image a drive of series T or K may take, by revision number: a
// drive numbered 31 or more refuses an image numbered 29 or less and the
// reverse (for series T only from drive number 10 up); 30 on either side
// never blocks, and other series are not restricted here.
#pragma once

#include <cstdint>

namespace burnlet {

// True when the drive is queued. letter is the series letter both share;
// driveNumber and imageNumber are the 8-bit revision numbers.
bool RevisionRulesAllow(char letter, std::uint8_t driveNumber,
                        std::uint8_t imageNumber);

}  // namespace burnlet
