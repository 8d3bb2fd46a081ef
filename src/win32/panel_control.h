// A plain panel: a raised one-pixel bevel on the button-face colour with its
// caption centred in the font it was given. Panel1 shows a message this way;
// pCtrl holds the two buttons and passes their notifications up to Form1.
#pragma once

#include "win32/windows_api.h"

namespace burnlet::win32 {

// Registers the panel's window class (kPanelClass) once per process.
void RegisterPanelClass(HINSTANCE instance);

}  // namespace burnlet::win32
