// A window's text, read whole: the revision field's contents and the
// panels' captions.
#pragma once

#include <string>

#include "win32/windows_api.h"

namespace burnlet::win32 {

std::string WindowText(HWND window);

}  // namespace burnlet::win32
