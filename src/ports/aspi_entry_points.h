// The two entry points of the ASPI for Win32 layer, the program's only way to
// the drives. The loader fills this from the loaded wnaspi32.dll; tests fill it
// from the simulated layer. Both functions use the C calling convention.
#pragma once

#include <cstdint>

namespace burnlet {

extern "C" {
// Bits 7..0: number of host adapters; bits 15..8: status (1 = ready).
using GetSupportInfoFn = std::uint32_t (*)();
// Takes the address of a request block; returns the request's status.
using SendCommandFn = std::uint32_t (*)(void* request);
}

struct AspiEntryPoints {
  GetSupportInfoFn GetASPI32SupportInfo = nullptr;
  SendCommandFn SendASPI32Command = nullptr;

  bool Complete() const {
    return GetASPI32SupportInfo != nullptr && SendASPI32Command != nullptr;
  }
};

}  // namespace burnlet
