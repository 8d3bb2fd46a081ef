// Making an updater without a compiler: a copy of an already-built program
// file whose firmware slot and descriptor are replaced by a firmware file and
// descriptor values that pass the build step's refusals. The program file
// must hold exactly one slot (see firmware_slots.h); the input is never
// changed, and the copy is read back and checked before it counts as made.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "embedder.h"

namespace burnlet {

// Nothing when request.output now holds the new program (request.into names
// the program file, request.firmware and request.values what it is to carry);
// otherwise the refusal, and whatever stood at request.output is as it was.
// The new file is read back and checked before it is put in place.
std::optional<std::string> EmbedIntoProgram(const EmbedRequest& request);

// The command's answer for --into: the refusal on err (exit code 1) or what
// was made on out (0).
int RunIntoProgram(const EmbedRequest& request, std::ostream& out,
                   std::ostream& err);

}  // namespace burnlet
