// The vendor read of the hardware id, repeated once when a zero byte 126
// leaves open whether the id arrived.
#include "commands/hardware_id_read.h"

#include "commands/replies.h"

namespace burnlet {

std::optional<HardwareId> ReadHardwareId(
    Transport& transport, const std::function<bool()>& sendRead) {
  if (!sendRead()) return std::nullopt;
  if (const auto id = HardwareIdIfArrived(transport.CommandBuffer())) {
    return id;
  }
  transport.FillNextDataIn(kVendorReadFill);
  const bool read = sendRead();
  // A read that never reached the transport leaves the fill unused.
  transport.FillNextDataIn(0);
  if (!read) return std::nullopt;
  return HardwareIdInFilledReply(transport.CommandBuffer());
}

}  // namespace burnlet
