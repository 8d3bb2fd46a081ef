// What a simulated ASPI layer holds: adapters, the devices on them and the
// behaviour of each virtual drive. A scenario is written in JSON (see
// docs/simulated-drives.md) or built in C++ by a test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/scheduler.h"

namespace burnlet::sim {

// Where a fault strikes and what it does instead of the drive's answer.
struct Fault {
  // Exactly one trigger: the n-th execute request to the drive (1-based), or
  // the k-th request whose command block starts with commandPrefix.
  std::optional<std::uint32_t> request;
  std::vector<std::uint8_t> commandPrefix;
  std::uint32_t occurrence = 1;
  // The fault applies to the matching request and every later one.
  bool fromOn = false;

  // Exactly one action: end with this status (and these sense bytes), or
  // complete normally after delay, or never complete, or answer as the
  // drive would with only the first replyBytes bytes of its data reaching
  // the buffer (a transfer cut short and passed on as success).
  std::optional<std::uint8_t> status;
  std::vector<std::uint8_t> sense;
  std::optional<Duration> delay;
  bool neverComplete = false;
  std::optional<std::uint32_t> replyBytes;
};

struct CommitBehaviour {
  Duration duration{0};
  bool succeeds = true;
  // Whether the drive programs its flash: by default exactly when the
  // commit succeeds; a failing commit may still program it.
  std::optional<bool> programs;
  // The INQUIRY revision after programming; unchanged when empty.
  std::string revisionAfter;
  // Sense bytes of a failing commit.
  std::vector<std::uint8_t> failureSense;

  bool Programs() const { return programs.value_or(succeeds); }
};

struct DriveConfig {
  std::string vendor = "LUMETRA";
  std::string product = "DVD-RW SIM";
  std::string revision = "TA10";
  // INQUIRY byte 4, the additional length; none: 31, what the 36 bytes
  // the drive sends make.
  std::optional<std::uint8_t> additionalLength;
  bool vendorUnique = true;
  // The 128-byte reply to the vendor read with selector 7.
  std::array<std::uint8_t, 128> vendorRead{};
  std::size_t flashSize = 2 * 1024 * 1024;
  std::uint8_t flashFill = 0xFF;
  bool medium = false;
  Duration latency{0};
  CommitBehaviour commit;
  std::uint32_t unitAttentionsAfterCommit = 0;
  std::uint8_t unitAttentionByte2 = 0x06;
  std::vector<Fault> faults;

  // Puts the three HardwareId bytes at 122, 124 and 126 of the vendor read.
  void SetHardwareId(std::uint8_t a, std::uint8_t b, std::uint8_t c);
};

struct DeviceConfig {
  std::uint8_t target = 0;
  std::uint8_t lun = 0;
  // Peripheral device type; 5 is a CD/DVD device.
  std::uint8_t type = 5;
  // Present for CD/DVD devices; a device without one answers no command.
  std::optional<DriveConfig> drive;
};

struct AdapterConfig {
  // Byte 45 of the adapter inquiry reply.
  std::uint8_t maxTargets = 8;
  // Overrides the status of this adapter's inquiry (for example 0x81).
  std::optional<std::uint8_t> inquiryStatus;
  std::vector<DeviceConfig> devices;
};

struct Scenario {
  std::vector<AdapterConfig> adapters;
  // Replaces GetASPI32SupportInfo's answer (adapter count | status << 8).
  std::optional<std::uint32_t> supportInfo;
  // Replaces the status of every set-time-out request.
  std::optional<std::uint8_t> setTimeoutStatus;
  // The time-out of a target the program has set none for; none by default.
  std::optional<Duration> defaultTimeout;
  // Whether a request still running at its target's time-out is aborted.
  bool enforceTimeouts = true;
  std::uint8_t timeoutStatus = 0x02;
};

// Reads a scenario from its JSON text. Throws std::invalid_argument with a
// message naming the offending field.
Scenario ParseScenario(std::string_view json);

// Hex text ("F30F80", blanks allowed) to bytes; throws std::invalid_argument.
std::vector<std::uint8_t> ParseHex(std::string_view text);
std::string ToHex(const std::uint8_t* bytes, std::size_t count);

}  // namespace burnlet::sim
