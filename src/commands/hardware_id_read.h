// Reading a drive's hardware id with the vendor read, for the steps that
// choose a packed entry by it (the start-up's third pass and family B's
// upload). Only an id this drive sent counts: a read may complete with good
// status and fewer bytes than asked, and its tail, where the id lies, then
// never arrives.
#pragma once

#include <functional>
#include <optional>

#include "aspi/transport.h"
#include "image/packed_container.h"

namespace burnlet {

// Sends the vendor read with sendRead (which addresses the drive and runs
// CmdVendorRead with kHardwareIdSelector, true on success) and returns the
// id, or nothing when a read fails or the id did not arrive. When bytes 126
// and 127 both read zero, a zero byte 126 cannot be told from one cut off:
// the read is then sent once more into a data area filled with
// kVendorReadFill, and its own bytes decide. This is the one command the
// program repeats on purpose besides the final INQUIRY and the poll.
std::optional<HardwareId> ReadHardwareId(Transport& transport,
                                         const std::function<bool()>& sendRead);

}  // namespace burnlet
