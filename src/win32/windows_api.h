// <windows.h> for the program's own code. The API's ANSI/Unicode switch
// macros LoadLibrary and DeleteFile, and its obsolete Yield macro, would
// rename or erase the Host port's methods of the same names, so they are
// taken away here; the code calls the ANSI functions by their full names.
#pragma once

#include <windows.h>

#undef LoadLibrary
#undef DeleteFile
#undef Yield
