// The execute-SCSI-command request block in the layout the ASPI for Win32
// interface publishes, byte-exact on the 32-bit Windows ABI (multi-byte
// fields little-endian), and the 14-byte block that sets a target's time-out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace burnlet {

inline constexpr std::uint8_t kAspiExecuteCommand = 2;
inline constexpr std::uint8_t kAspiGetSetTimeouts = 8;
inline constexpr std::uint8_t kAspiHostAdapterInquiry = 0;
inline constexpr std::uint8_t kAspiGetDeviceType = 1;

inline constexpr std::uint8_t kAspiStatusPending = 0x00;
inline constexpr std::uint8_t kAspiStatusDone = 0x01;

inline constexpr std::uint8_t kFlagsNoData = 0x00;
inline constexpr std::uint8_t kFlagsDataIn = 0x08;
inline constexpr std::uint8_t kFlagsDataOut = 0x10;

inline constexpr std::size_t kSenseLength = 18;
inline constexpr std::size_t kCommandBufferSize = 65536;

#pragma pack(push, 1)
struct AspiRequest {
  std::uint8_t commandCode;    // 0
  std::uint8_t status;         // 1
  std::uint8_t hostAdapter;    // 2
  std::uint8_t flags;          // 3
  std::uint32_t reserved4;     // 4
  std::uint8_t target;         // 8
  std::uint8_t lun;            // 9
  std::uint16_t reserved10;    // 10
  std::uint32_t bufferLength;  // 12
  // The buffer's address. A 32-bit build stores the address itself; a 64-bit
  // test build stores its low 32 bits and tells the simulated layer where
  // the buffer is (see sim/).
  std::uint32_t bufferAddress;       // 16
  std::uint8_t senseLength;          // 20
  std::uint8_t cdbLength;            // 21
  std::uint8_t hostStatus;           // 22
  std::uint8_t targetStatus;         // 23
  std::uint32_t postProc;            // 24
  std::uint8_t reserved28[20];       // 28
  std::uint8_t cdb[16];              // 48
  std::uint8_t sense[kSenseLength];  // 64
};

struct AspiTimeoutRequest {
  std::uint8_t commandCode;  // 0
  std::uint8_t status;       // 1
  std::uint8_t hostAdapter;  // 2
  std::uint8_t flags;        // 3
  std::uint32_t reserved4;   // 4
  std::uint8_t target;       // 8
  std::uint8_t lun;          // 9
  std::uint32_t timeout;     // 10, in half-seconds
};
#pragma pack(pop)

static_assert(sizeof(AspiRequest) == 82);
static_assert(offsetof(AspiRequest, bufferAddress) == 16);
static_assert(offsetof(AspiRequest, cdb) == 48);
static_assert(offsetof(AspiRequest, sense) == 64);
static_assert(sizeof(AspiTimeoutRequest) == 14);

}  // namespace burnlet
