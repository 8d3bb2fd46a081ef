// The burnlet-pack command line: pack, list and unpack (see the usage text).
#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

namespace burnlet::pack {

// Returns the exit code: 0 done, 1 refused or failed, 2 a command line it
// does not understand.
int RunPacker(std::span<const std::string_view> args, std::ostream& out,
              std::ostream& err);

}  // namespace burnlet::pack
