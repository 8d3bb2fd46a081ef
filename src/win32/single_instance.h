// Only one copy of the program runs: a second one hands over to the first
// (brings forward the window the user last worked in) and ends.
#pragma once

namespace burnlet::win32 {

// Looks for the running copy's application window before this copy creates
// any window of its own. When there is one, restores it if it is minimised,
// brings its last active pop-up (Form1 or an open message box) to the
// foreground and returns true.
bool HandOverToRunningInstance();

}  // namespace burnlet::win32
