// The drive command set: three standard commands and four functions of the
// vendor-unique operation 0xF3. The only place where command blocks are
// formed; each command prepares the shared request, sets its direction,
// length and block bytes, and returns ExecuteCommand's result unchanged.
#pragma once

#include <cstdint>

#include "aspi/transport.h"

namespace burnlet {

bool CmdInquiry(Transport& transport, std::uint8_t allocationLength);
bool CmdTestUnitReady(Transport& transport);
bool CmdStartStop(Transport& transport, std::uint8_t control,
                  std::uint8_t immediate);
bool CmdVendorProbe(Transport& transport, std::uint32_t length);
bool CmdVendorRead(Transport& transport, std::uint16_t selector);
bool CmdVendorWrite(Transport& transport, std::uint32_t offset,
                    std::uint32_t length);
bool CmdVendorCommit(Transport& transport, std::uint8_t mode);

}  // namespace burnlet
