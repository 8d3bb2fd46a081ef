// Refuses the release's empty template (it carries no firmware), and a
// program file whose built-in firmware fails its integrity check
// (a tampered or badly built file) before anything touches the ASPI layer.
#pragma once

#include "state/program_state.h"

namespace burnlet {

// True when the firmware may be used. Otherwise tells the user why, leaves
// the window without list and buttons, ends the program and returns false.
bool CheckBuiltInFirmware(ProgramState& state);

}  // namespace burnlet
