// Request blocks built byte by byte at the offsets the ASPI for Win32
// interface publishes, so the simulated layer is tested without the
// program's own request structure.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace burnlet::sim::testing {

inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// 64 bytes of header and command block, 18 of sense area; the sense area is
// prefilled so a test can see how much of it the layer wrote.
struct ExecuteBlock {
  std::array<std::uint8_t, 82> bytes{};

  ExecuteBlock(std::uint8_t adapter, std::uint8_t target, std::uint8_t flags,
               void* buffer, std::uint32_t length,
               std::initializer_list<std::uint8_t> cdb) {
    bytes[0] = 2;
    bytes[2] = adapter;
    bytes[3] = flags;
    bytes[8] = target;
    PutLe32(&bytes[12], length);
    PutLe32(&bytes[16], static_cast<std::uint32_t>(
                            reinterpret_cast<std::uintptr_t>(buffer)));
    bytes[20] = 14;
    bytes[21] = 12;
    std::size_t i = 48;
    for (std::uint8_t b : cdb) bytes[i++] = b;
    std::memset(&bytes[64], 0xEE, 18);
  }
  std::uint8_t Status() const { return bytes[1]; }
  const std::uint8_t* Sense() const { return &bytes[64]; }
};

struct DiscoveryBlock {
  std::array<std::uint8_t, 256> bytes{};
  DiscoveryBlock(std::uint8_t code, std::uint8_t adapter,
                 std::uint8_t target = 0) {
    bytes[0] = code;
    bytes[2] = adapter;
    if (code == 1) bytes[8] = target;
  }
};

struct TimeoutBlock {
  std::array<std::uint8_t, 14> bytes{};
  TimeoutBlock(std::uint8_t adapter, std::uint8_t target,
               std::uint32_t halfSeconds, std::uint8_t flags = 0x10) {
    bytes[0] = 8;
    bytes[2] = adapter;
    bytes[3] = flags;
    bytes[8] = target;
    PutLe32(&bytes[10], halfSeconds);
  }
};

}  // namespace burnlet::sim::testing
