// The program's modal message box: owned by the application window, with
// every other window of the program disabled while it is open, the active
// window and keyboard focus given back when it closes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "win32/windows_api.h"

namespace burnlet::win32 {

// Shows the box and returns the id of the button that closed it. A caption
// of nullopt leaves the caption to the system (its default one).
// `topmost` is the stay-on-top main window: it steps out of the topmost band
// while the box is open so that it cannot cover the box.
int ShowModalMessage(HWND owner, HWND topmost, std::string_view text,
                     std::optional<std::string_view> caption,
                     std::uint32_t style);

}  // namespace burnlet::win32
