// The record of every request the simulated layer received: what the
// program asked for and how it ended. Written one JSON object per line, so
// tests, the demo and a builder's dry run can read what reached the drives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/scheduler.h"

namespace burnlet::sim {

enum class RequestKind {
  AdapterInquiry,
  DeviceType,
  SetTimeout,
  Execute,
  Invalid
};

struct RequestRecord {
  std::uint32_t seq = 0;  // 1-based, in the order received
  RequestKind kind = RequestKind::Invalid;
  std::uint8_t commandCode = 0;
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  std::uint8_t lun = 0;
  std::vector<std::uint8_t> cdb;  // execute only
  std::uint8_t flags = 0;
  std::uint32_t length = 0;
  // Execute only: the data bytes the reply put in the buffer (fewer than
  // length when it was cut short; none for data out or without a reply).
  std::uint32_t dataIn = 0;
  std::uint8_t status = 0;          // 0 while the request is still running
  std::vector<std::uint8_t> sense;  // sense bytes written to the request
  TimePoint start{0};
  std::optional<TimePoint> end;  // none while the request is still running
  std::uint32_t timeoutHalfSeconds = 0;  // set_timeout only

  // "in", "out", "none" or "both" from the flags' direction bits.
  std::string Direction() const;
  // One line of the record file, without the line break.
  std::string ToJsonLine() const;
};

const char* KindName(RequestKind kind);

}  // namespace burnlet::sim
