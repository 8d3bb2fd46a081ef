// Control ids of Form1's children. They let the window procedure tell its
// controls apart in WM_COMMAND, and give tools that inspect the running
// window (the end-to-end test driver) stable names to look controls up by.
// Plain constants only, so that code without <windows.h> can use them too.
#pragma once

namespace burnlet::win32 {

// Never 1 or 2: the dialog manager sends those (IDOK, IDCANCEL) for Enter
// and Escape.
inline constexpr int kIdDriveList = 101;      // cbDrv
inline constexpr int kIdButtonPanel = 102;    // pCtrl
inline constexpr int kIdMessagePanel = 103;   // Panel1
inline constexpr int kIdRevisionField = 104;  // eUpdate
inline constexpr int kIdProgressBar = 105;    // ProgressBar1
inline constexpr int kIdLabel = 106;          // Label2
inline constexpr int kIdStatusBar = 107;      // StatusBar1
inline constexpr int kIdUpdateButton = 108;   // bbFlash, inside pCtrl
inline constexpr int kIdExitButton = 109;     // btnExit, inside pCtrl

// The window classes the program registers.
inline constexpr char kFormClass[] = "TForm1";
inline constexpr char kApplicationClass[] = "BurnletApplication";
inline constexpr char kPanelClass[] = "BurnletPanel";

}  // namespace burnlet::win32
