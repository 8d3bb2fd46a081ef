// Scenario parsing: JSON text to the Scenario structures, with errors that
// name the field a builder has to fix.
#include "sim/core/scenario.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace burnlet::sim {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::invalid_argument("scenario: " + where + ": " + what);
}

template <typename T>
T Number(const json& j, const std::string& where, std::uint64_t max) {
  if (!j.is_number_unsigned()) Fail(where, "expected an unsigned number");
  const auto value = j.get<std::uint64_t>();
  if (value > max) Fail(where, "value " + std::to_string(value) + " too big");
  return static_cast<T>(value);
}

std::uint8_t Byte(const json& j, const std::string& where) {
  return Number<std::uint8_t>(j, where, 0xFF);
}

Duration Millis(const json& j, const std::string& where) {
  return Duration{Number<std::int64_t>(j, where, 1ULL << 40)};
}

bool Bool(const json& j, const std::string& where) {
  if (!j.is_boolean()) Fail(where, "expected true or false");
  return j.get<bool>();
}

std::string Text(const json& j, const std::string& where, std::size_t max) {
  if (!j.is_string()) Fail(where, "expected a string");
  auto text = j.get<std::string>();
  if (text.size() > max) Fail(where, "longer than " + std::to_string(max));
  return text;
}

std::vector<std::uint8_t> Hex(const json& j, const std::string& where) {
  if (!j.is_string()) Fail(where, "expected hex text");
  try {
    return ParseHex(j.get<std::string>());
  } catch (const std::invalid_argument& e) {
    Fail(where, e.what());
  }
}

void CheckKeys(const json& j, const std::string& where,
               std::initializer_list<std::string_view> known) {
  if (!j.is_object()) Fail(where, "expected an object");
  for (const auto& [key, value] : j.items()) {
    bool found = false;
    for (auto k : known) found = found || key == k;
    if (!found) Fail(where, "unknown field \"" + key + "\"");
  }
}

Fault ParseFault(const json& j, const std::string& where) {
  CheckKeys(j, where,
            {"request", "command", "occurrence", "from_on", "status", "sense",
             "delay_ms", "never_complete", "reply_bytes"});
  Fault f;
  if (j.contains("request")) {
    f.request =
        Number<std::uint32_t>(j["request"], where + ".request", 0xFFFFFFFF);
    if (*f.request == 0) Fail(where + ".request", "counts from 1");
  }
  if (j.contains("command")) {
    f.commandPrefix = Hex(j["command"], where + ".command");
    if (f.commandPrefix.empty()) Fail(where + ".command", "empty");
  }
  if (f.request.has_value() == !f.commandPrefix.empty()) {
    Fail(where, "give exactly one of \"request\" and \"command\"");
  }
  if (j.contains("occurrence")) {
    f.occurrence = Number<std::uint32_t>(j["occurrence"], where + ".occurrence",
                                         0xFFFFFFFF);
    if (f.occurrence == 0) Fail(where + ".occurrence", "counts from 1");
  }
  if (j.contains("from_on")) f.fromOn = Bool(j["from_on"], where + ".from_on");
  if (j.contains("status")) f.status = Byte(j["status"], where + ".status");
  if (j.contains("sense")) f.sense = Hex(j["sense"], where + ".sense");
  if (j.contains("delay_ms"))
    f.delay = Millis(j["delay_ms"], where + ".delay_ms");
  if (j.contains("never_complete")) {
    f.neverComplete = Bool(j["never_complete"], where + ".never_complete");
  }
  if (j.contains("reply_bytes")) {
    f.replyBytes = Number<std::uint32_t>(j["reply_bytes"],
                                         where + ".reply_bytes", 0xFFFFFFFF);
  }
  const int actions = int{f.status.has_value()} + int{f.delay.has_value()} +
                      int{f.neverComplete} + int{f.replyBytes.has_value()};
  if (actions != 1) {
    Fail(where,
         "give exactly one of \"status\", \"delay_ms\", \"never_complete\" "
         "and \"reply_bytes\"");
  }
  return f;
}

CommitBehaviour ParseCommit(const json& j, const std::string& where) {
  CheckKeys(j, where,
            {"duration_ms", "result", "programs", "revision_after", "sense"});
  CommitBehaviour c;
  if (j.contains("duration_ms")) {
    c.duration = Millis(j["duration_ms"], where + ".duration_ms");
  }
  if (j.contains("result")) {
    const auto result = Text(j["result"], where + ".result", 16);
    if (result != "success" && result != "failure") {
      Fail(where + ".result", "expected \"success\" or \"failure\"");
    }
    c.succeeds = result == "success";
  }
  if (j.contains("programs"))
    c.programs = Bool(j["programs"], where + ".programs");
  if (j.contains("revision_after")) {
    c.revisionAfter = Text(j["revision_after"], where + ".revision_after", 4);
  }
  if (j.contains("sense")) c.failureSense = Hex(j["sense"], where + ".sense");
  return c;
}

void ParseVendorRead(const json& j, const std::string& where, DriveConfig& d) {
  if (j.contains("vendor_read")) {
    const auto bytes = Hex(j["vendor_read"], where + ".vendor_read");
    if (bytes.size() > d.vendorRead.size()) {
      Fail(where + ".vendor_read", "more than 128 bytes");
    }
    std::copy(bytes.begin(), bytes.end(), d.vendorRead.begin());
  }
  if (j.contains("hardware_id")) {
    const auto& id = j["hardware_id"];
    if (!id.is_array() || id.size() != 3) {
      Fail(where + ".hardware_id", "expected three numbers");
    }
    const auto at = where + ".hardware_id";
    d.SetHardwareId(Byte(id[0], at), Byte(id[1], at), Byte(id[2], at));
  }
}

DriveConfig ParseDrive(const json& j, const std::string& where) {
  CheckKeys(j, where,
            {"vendor", "product", "revision", "additional_length",
             "vendor_unique", "vendor_read", "hardware_id", "flash_size",
             "flash_fill", "medium", "latency_ms", "commit",
             "unit_attentions_after_commit", "unit_attention_byte2", "faults"});
  DriveConfig d;
  if (j.contains("vendor")) d.vendor = Text(j["vendor"], where + ".vendor", 8);
  if (j.contains("product")) {
    d.product = Text(j["product"], where + ".product", 16);
  }
  if (j.contains("revision")) {
    d.revision = Text(j["revision"], where + ".revision", 4);
  }
  if (j.contains("additional_length")) {
    d.additionalLength =
        Byte(j["additional_length"], where + ".additional_length");
  }
  if (j.contains("vendor_unique")) {
    d.vendorUnique = Bool(j["vendor_unique"], where + ".vendor_unique");
  }
  ParseVendorRead(j, where, d);
  if (j.contains("flash_size")) {
    d.flashSize = Number<std::size_t>(j["flash_size"], where + ".flash_size",
                                      64 * 1024 * 1024);
  }
  if (j.contains("flash_fill")) {
    d.flashFill = Byte(j["flash_fill"], where + ".flash_fill");
  }
  if (j.contains("medium")) d.medium = Bool(j["medium"], where + ".medium");
  if (j.contains("latency_ms")) {
    d.latency = Millis(j["latency_ms"], where + ".latency_ms");
  }
  if (j.contains("commit"))
    d.commit = ParseCommit(j["commit"], where + ".commit");
  if (j.contains("unit_attentions_after_commit")) {
    d.unitAttentionsAfterCommit =
        Number<std::uint32_t>(j["unit_attentions_after_commit"],
                              where + ".unit_attentions_after_commit", 1000000);
  }
  if (j.contains("unit_attention_byte2")) {
    d.unitAttentionByte2 =
        Byte(j["unit_attention_byte2"], where + ".unit_attention_byte2");
  }
  if (j.contains("faults")) {
    if (!j["faults"].is_array()) Fail(where + ".faults", "expected a list");
    for (std::size_t i = 0; i < j["faults"].size(); ++i) {
      d.faults.push_back(ParseFault(
          j["faults"][i], where + ".faults[" + std::to_string(i) + "]"));
    }
  }
  return d;
}

DeviceConfig ParseDevice(const json& j, const std::string& where) {
  CheckKeys(j, where, {"target", "lun", "type", "drive"});
  DeviceConfig dev;
  if (!j.contains("target")) Fail(where, "\"target\" is missing");
  dev.target = Byte(j["target"], where + ".target");
  if (j.contains("lun")) dev.lun = Byte(j["lun"], where + ".lun");
  if (j.contains("type")) dev.type = Byte(j["type"], where + ".type");
  if (j.contains("drive")) {
    dev.drive = ParseDrive(j["drive"], where + ".drive");
  } else if (dev.type == 5) {
    dev.drive = DriveConfig{};
  }
  if (dev.drive && dev.type != 5) {
    Fail(where, "only a device of type 5 can have a \"drive\"");
  }
  return dev;
}

AdapterConfig ParseAdapter(const json& j, const std::string& where) {
  CheckKeys(j, where, {"max_targets", "inquiry_status", "devices"});
  AdapterConfig a;
  if (j.contains("max_targets")) {
    a.maxTargets = Byte(j["max_targets"], where + ".max_targets");
  }
  if (j.contains("inquiry_status")) {
    a.inquiryStatus = Byte(j["inquiry_status"], where + ".inquiry_status");
  }
  if (j.contains("devices")) {
    if (!j["devices"].is_array()) Fail(where + ".devices", "expected a list");
    for (std::size_t i = 0; i < j["devices"].size(); ++i) {
      a.devices.push_back(ParseDevice(
          j["devices"][i], where + ".devices[" + std::to_string(i) + "]"));
      for (std::size_t k = 0; k + 1 < a.devices.size(); ++k) {
        if (a.devices[k].target == a.devices.back().target &&
            a.devices[k].lun == a.devices.back().lun) {
          Fail(where + ".devices[" + std::to_string(i) + "]",
               "target and lun used twice");
        }
      }
    }
  }
  return a;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void DriveConfig::SetHardwareId(std::uint8_t a, std::uint8_t b,
                                std::uint8_t c) {
  vendorRead[122] = a;
  vendorRead[124] = b;
  vendorRead[126] = c;
}

std::vector<std::uint8_t> ParseHex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    const int digit = HexDigit(c);
    if (digit < 0)
      throw std::invalid_argument("not a hex digit in \"" + std::string(text) +
                                  "\"");
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
      high = -1;
    }
  }
  if (high >= 0) {
    throw std::invalid_argument("odd number of hex digits in \"" +
                                std::string(text) + "\"");
  }
  return bytes;
}

std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return text;
}

Scenario ParseScenario(std::string_view text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Fail("JSON", e.what());
  }
  CheckKeys(j, "top level",
            {"adapters", "support_info", "set_timeout_status",
             "default_timeout_ms", "enforce_timeouts", "timeout_status"});
  Scenario s;
  if (j.contains("adapters")) {
    if (!j["adapters"].is_array()) Fail("adapters", "expected a list");
    for (std::size_t i = 0; i < j["adapters"].size(); ++i) {
      s.adapters.push_back(ParseAdapter(j["adapters"][i],
                                        "adapters[" + std::to_string(i) + "]"));
    }
  }
  if (j.contains("support_info")) {
    s.supportInfo =
        Number<std::uint32_t>(j["support_info"], "support_info", 0xFFFFFFFF);
  }
  if (j.contains("set_timeout_status")) {
    s.setTimeoutStatus = Byte(j["set_timeout_status"], "set_timeout_status");
  }
  if (j.contains("default_timeout_ms")) {
    s.defaultTimeout = Millis(j["default_timeout_ms"], "default_timeout_ms");
  }
  if (j.contains("enforce_timeouts")) {
    s.enforceTimeouts = Bool(j["enforce_timeouts"], "enforce_timeouts");
  }
  if (j.contains("timeout_status")) {
    s.timeoutStatus = Byte(j["timeout_status"], "timeout_status");
    if (s.timeoutStatus != 0x02 && s.timeoutStatus != 0x04) {
      Fail("timeout_status", "expected 2 (aborted) or 4 (error)");
    }
  }
  if (s.adapters.size() > 255) Fail("adapters", "more than 255");
  return s;
}

}  // namespace burnlet::sim
