// A scenario as JSON, field by field as the layer's parser names them.
#include "scenario_json.h"

#include <algorithm>

namespace burnlet::testing::safety {

namespace {

using Json = nlohmann::ordered_json;

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  return sim::ToHex(bytes.data(), bytes.size());
}

Json FaultJson(const sim::Fault& f) {
  Json j;
  if (f.request) {
    j["request"] = *f.request;
  } else {
    j["command"] = Hex(f.commandPrefix);
    j["occurrence"] = f.occurrence;
  }
  if (f.fromOn) j["from_on"] = true;
  if (f.status) {
    j["status"] = *f.status;
    if (!f.sense.empty()) j["sense"] = Hex(f.sense);
  } else if (f.delay) {
    j["delay_ms"] = f.delay->count();
  } else if (f.replyBytes) {
    j["reply_bytes"] = *f.replyBytes;
  } else {
    j["never_complete"] = true;
  }
  return j;
}

Json CommitJson(const sim::CommitBehaviour& c) {
  Json j;
  j["duration_ms"] = c.duration.count();
  j["result"] = c.succeeds ? "success" : "failure";
  if (c.programs) j["programs"] = *c.programs;
  if (!c.revisionAfter.empty()) j["revision_after"] = c.revisionAfter;
  if (!c.failureSense.empty()) j["sense"] = Hex(c.failureSense);
  return j;
}

Json DriveJson(const sim::DriveConfig& d) {
  Json j;
  j["vendor"] = d.vendor;
  j["product"] = d.product;
  j["revision"] = d.revision;
  if (d.additionalLength) j["additional_length"] = *d.additionalLength;
  j["vendor_unique"] = d.vendorUnique;
  // The reply to the vendor read is mostly just the hardware id.
  auto rest = d.vendorRead;
  rest[122] = rest[124] = rest[126] = 0;
  if (std::any_of(rest.begin(), rest.end(),
                  [](std::uint8_t b) { return b != 0; })) {
    j["vendor_read"] = sim::ToHex(d.vendorRead.data(), d.vendorRead.size());
  } else {
    j["hardware_id"] = {d.vendorRead[122], d.vendorRead[124],
                        d.vendorRead[126]};
  }
  j["flash_size"] = d.flashSize;
  j["flash_fill"] = d.flashFill;
  j["medium"] = d.medium;
  j["latency_ms"] = d.latency.count();
  j["commit"] = CommitJson(d.commit);
  j["unit_attentions_after_commit"] = d.unitAttentionsAfterCommit;
  j["unit_attention_byte2"] = d.unitAttentionByte2;
  Json faults = Json::array();
  for (const sim::Fault& f : d.faults) faults.push_back(FaultJson(f));
  j["faults"] = faults;
  return j;
}

}  // namespace

Json ScenarioJson(const sim::Scenario& scenario) {
  Json adapters = Json::array();
  for (const sim::AdapterConfig& a : scenario.adapters) {
    Json adapter;
    adapter["max_targets"] = a.maxTargets;
    if (a.inquiryStatus) adapter["inquiry_status"] = *a.inquiryStatus;
    Json devices = Json::array();
    for (const sim::DeviceConfig& d : a.devices) {
      Json device;
      device["target"] = d.target;
      device["lun"] = d.lun;
      device["type"] = d.type;
      if (d.drive) device["drive"] = DriveJson(*d.drive);
      devices.push_back(device);
    }
    adapter["devices"] = devices;
    adapters.push_back(adapter);
  }
  Json j;
  j["adapters"] = adapters;
  if (scenario.supportInfo) j["support_info"] = *scenario.supportInfo;
  if (scenario.setTimeoutStatus) {
    j["set_timeout_status"] = *scenario.setTimeoutStatus;
  }
  if (scenario.defaultTimeout) {
    j["default_timeout_ms"] = scenario.defaultTimeout->count();
  }
  j["enforce_timeouts"] = scenario.enforceTimeouts;
  j["timeout_status"] = scenario.timeoutStatus;
  return j;
}

}  // namespace burnlet::testing::safety
