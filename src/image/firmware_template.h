// The template a release ships for making updaters: a program whose
// firmware slot and descriptor are all zero. It carries no firmware and can
// flash nothing; burnlet-embed --into fills it, and the program refuses to
// run while it is still empty.
#pragma once

#include "image/firmware.h"

namespace burnlet {

// True when both the descriptor and the slot are all zero.
bool IsFirmwareTemplate(DescriptorView descriptor, ImageSlotView slot);

}  // namespace burnlet
