// JSON form of a request record.
#include "sim/core/record.h"

#include <nlohmann/json.hpp>

#include "sim/core/scenario.h"

namespace burnlet::sim {

const char* KindName(RequestKind kind) {
  switch (kind) {
    case RequestKind::AdapterInquiry:
      return "adapter_inquiry";
    case RequestKind::DeviceType:
      return "device_type";
    case RequestKind::SetTimeout:
      return "set_timeout";
    case RequestKind::Execute:
      return "execute";
    case RequestKind::Invalid:
      break;
  }
  return "invalid";
}

std::string RequestRecord::Direction() const {
  switch (flags & 0x18) {
    case 0x08:
      return "in";
    case 0x10:
      return "out";
    case 0x18:
      return "both";
    default:
      return "none";
  }
}

std::string RequestRecord::ToJsonLine() const {
  nlohmann::ordered_json j;
  j["seq"] = seq;
  j["kind"] = KindName(kind);
  if (kind == RequestKind::Invalid) j["command_code"] = commandCode;
  j["adapter"] = adapter;
  j["target"] = target;
  j["lun"] = lun;
  if (kind == RequestKind::Execute) {
    j["cdb"] = ToHex(cdb.data(), cdb.size());
    j["direction"] = Direction();
    j["length"] = length;
    j["data_in"] = dataIn;
  }
  if (kind == RequestKind::SetTimeout) {
    j["timeout_half_seconds"] = timeoutHalfSeconds;
  }
  j["status"] = status;
  j["sense"] = ToHex(sense.data(), sense.size());
  j["start_ms"] = start.count();
  if (end) {
    j["end_ms"] = end->count();
  } else {
    j["end_ms"] = nullptr;
  }
  return j.dump();
}

}  // namespace burnlet::sim
