// Making an updater without a compiler: a copy of an already-built program
// file whose firmware slot and descriptor are replaced by a firmware file and
// descriptor values that pass the build step's refusals. The program file
// must be a 32-bit Windows program of the tool's own release holding exactly
// one slot in one of its sections (see firmware_slots.h): the release's
// template or an updater made from it. A signature is taken off the copy
// (it would no longer match), the copy's file properties name the firmware
// (and the maker and product when given), and its header checksum is set
// right. The input is never changed, and the copy is read back and checked
// before it counts as made.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "embedder.h"

namespace burnlet {

// What the run found out about its input, for its report.
struct MadeProgram {
  std::string templateVersion;    // empty: not read so far
  bool signatureRemoved = false;  // the input was signed
};

// Nothing when request.output now holds the new program (request.into names
// the program file, request.firmware and request.values what it is to carry);
// otherwise the refusal, and whatever stood at request.output is as it was.
// The new file is read back and checked before it is put in place.
std::optional<std::string> EmbedIntoProgram(const EmbedRequest& request,
                                            MadeProgram* made = nullptr);

// The command's answer for --into: the refusal on err (exit code 1) or what
// was made on out (0).
int RunIntoProgram(const EmbedRequest& request, std::ostream& out,
                   std::ostream& err);

}  // namespace burnlet
