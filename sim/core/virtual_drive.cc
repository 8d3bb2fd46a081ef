// The virtual drive's answers to the standard commands (INQUIRY, TEST UNIT
// READY, START STOP UNIT) and to the four vendor-unique functions of
// operation 0xF3: probe, read, write (staged by offset) and commit (programs
// the staged blocks into the flash).
#include "sim/core/virtual_drive.h"

#include <algorithm>

#include "sim/core/sense.h"

namespace burnlet::sim {
namespace {

// The drive's own opcodes and reply layout, written out here on purpose
// rather than taken from src/commands: a drive that read the program's own
// constants could not notice the program sending the wrong bytes.
constexpr std::uint8_t kOpTestUnitReady = 0x00;
constexpr std::uint8_t kOpInquiry = 0x12;
constexpr std::uint8_t kOpStartStop = 0x1B;
constexpr std::uint8_t kOpVendor = 0xF3;
constexpr std::uint8_t kVendorSubcode = 0x0F;
constexpr std::uint8_t kFnProbe = 0x00;
constexpr std::uint8_t kFnRead = 0x02;
constexpr std::uint8_t kFnWrite = 0x82;
constexpr std::uint8_t kFnCommit = 0x80;
constexpr std::size_t kInquiryLength = 36;

DriveAnswer CheckCondition(std::uint8_t byte2, std::uint8_t asc) {
  DriveAnswer a;
  a.status = kStatusError;
  a.sense = FixedSense(byte2, asc);
  return a;
}

DriveAnswer IllegalRequest(std::uint8_t asc) {
  return CheckCondition(kSenseIllegalRequest, asc);
}

void PutPadded(std::vector<std::uint8_t>& out, std::size_t at,
               const std::string& text, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out[at + i] = i < text.size() ? static_cast<std::uint8_t>(text[i])
                                  : std::uint8_t{' '};
  }
}

bool StartsWith(std::span<const std::uint8_t> cdb,
                const std::vector<std::uint8_t>& prefix) {
  return prefix.size() <= cdb.size() &&
         std::equal(prefix.begin(), prefix.end(), cdb.begin());
}

}  // namespace

VirtualDrive::VirtualDrive(DriveConfig config)
    : config_(std::move(config)),
      flash_(config_.flashSize, config_.flashFill),
      revision_(config_.revision),
      medium_(config_.medium),
      faultHits_(config_.faults.size(), 0) {}

const Fault* VirtualDrive::MatchFault(std::span<const std::uint8_t> cdb) {
  ++requests_;
  const Fault* match = nullptr;
  for (std::size_t i = 0; i < config_.faults.size(); ++i) {
    const Fault& f = config_.faults[i];
    std::uint32_t count = 0;
    std::uint32_t wanted = 0;
    if (f.request) {
      count = requests_;
      wanted = *f.request;
    } else if (StartsWith(cdb, f.commandPrefix)) {
      count = ++faultHits_[i];
      wanted = f.occurrence;
    } else {
      continue;
    }
    const bool hit = count == wanted || (f.fromOn && count > wanted);
    if (hit && match == nullptr) match = &f;
  }
  return match;
}

DriveAnswer VirtualDrive::Handle(std::span<const std::uint8_t> cdb,
                                 std::span<const std::uint8_t> dataOut,
                                 std::uint32_t transferLength) {
  DriveAnswer answer;
  switch (cdb.empty() ? 0xFF : cdb[0]) {
    case kOpInquiry:
      answer = Inquiry(cdb, transferLength);
      break;
    case kOpTestUnitReady:
      answer = TestUnitReady();
      break;
    case kOpStartStop:
      answer = StartStop(cdb);
      break;
    case kOpVendor:
      return Vendor(cdb, dataOut, transferLength);
    default:
      answer = IllegalRequest(kAscInvalidOpcode);
  }
  answer.duration = config_.latency;
  return answer;
}

DriveAnswer VirtualDrive::Inquiry(std::span<const std::uint8_t> cdb,
                                  std::uint32_t transferLength) const {
  std::vector<std::uint8_t> data(kInquiryLength, 0);
  data[0] = 0x05;  // CD/DVD device
  data[1] = 0x80;  // removable medium
  data[3] = 0x02;  // response data format
  data[4] = config_.additionalLength.value_or(kInquiryLength - 5);
  PutPadded(data, 8, config_.vendor, 8);
  PutPadded(data, 16, config_.product, 16);
  PutPadded(data, 32, revision_, 4);
  const std::size_t allocation = cdb.size() > 4 ? cdb[4] : 0;
  data.resize(
      std::min<std::size_t>({kInquiryLength, allocation, transferLength}));
  DriveAnswer a;
  a.dataIn = std::move(data);
  return a;
}

DriveAnswer VirtualDrive::TestUnitReady() {
  if (unitAttentions_ > 0) {
    --unitAttentions_;
    return CheckCondition(config_.unitAttentionByte2, kAscPowerOnReset);
  }
  if (!medium_) return CheckCondition(kSenseNotReady, kAscMediumNotPresent);
  return {};
}

DriveAnswer VirtualDrive::StartStop(std::span<const std::uint8_t> cdb) {
  const std::uint8_t control = cdb.size() > 4 ? cdb[4] : 0;
  const bool loadEject = (control & 0x02) != 0;
  const bool start = (control & 0x01) != 0;
  if (loadEject && !start) medium_ = false;
  return {};
}

DriveAnswer VirtualDrive::Vendor(std::span<const std::uint8_t> cdb,
                                 std::span<const std::uint8_t> dataOut,
                                 std::uint32_t transferLength) {
  DriveAnswer answer;
  if (!config_.vendorUnique) {
    answer = IllegalRequest(kAscInvalidOpcode);
  } else if (cdb.size() < 10 || cdb[1] != kVendorSubcode) {
    answer = IllegalRequest(kAscInvalidField);
  } else if (cdb[2] == kFnProbe) {
    answer = {};
  } else if (cdb[2] == kFnRead) {
    answer = VendorRead(cdb, transferLength);
  } else if (cdb[2] == kFnWrite) {
    answer = VendorWrite(cdb, dataOut, transferLength);
  } else if (cdb[2] == kFnCommit) {
    return VendorCommit();
  } else {
    answer = IllegalRequest(kAscInvalidField);
  }
  answer.duration = config_.latency;
  return answer;
}

DriveAnswer VirtualDrive::VendorRead(std::span<const std::uint8_t> cdb,
                                     std::uint32_t transferLength) const {
  const auto selector = static_cast<std::uint16_t>((cdb[5] << 8) | cdb[6]);
  const auto length = static_cast<std::size_t>((cdb[7] << 8) | cdb[8]);
  if (selector != 7) return IllegalRequest(kAscInvalidField);
  DriveAnswer a;
  const std::size_t n = std::min(
      {length, config_.vendorRead.size(), std::size_t{transferLength}});
  a.dataIn.assign(config_.vendorRead.begin(),
                  config_.vendorRead.begin() + static_cast<std::ptrdiff_t>(n));
  return a;
}

DriveAnswer VirtualDrive::VendorWrite(std::span<const std::uint8_t> cdb,
                                      std::span<const std::uint8_t> dataOut,
                                      std::uint32_t transferLength) {
  const std::uint32_t offset = (std::uint32_t{cdb[4]} << 24) |
                               (std::uint32_t{cdb[5]} << 16) |
                               (std::uint32_t{cdb[6]} << 8) | cdb[7];
  const auto length = static_cast<std::uint32_t>((cdb[8] << 8) | cdb[9]);
  // The block length in the command and the data sent must agree.
  if (length != transferLength || dataOut.size() < length) {
    return IllegalRequest(kAscInvalidField);
  }
  if (std::uint64_t{offset} + length > flash_.size()) {
    return IllegalRequest(kAscOutOfRange);
  }
  const auto block = dataOut.first(length);
  staged_[offset].assign(block.begin(), block.end());
  return {};
}

DriveAnswer VirtualDrive::VendorCommit() {
  const CommitBehaviour& c = config_.commit;
  DriveAnswer a;
  if (!c.succeeds) {
    a.status = kStatusError;
    a.sense = c.failureSense.empty() ? FixedSense(kSenseHardwareError, 0x00)
                                     : c.failureSense;
  }
  a.duration = c.duration;
  if (c.Programs()) a.onComplete = [this] { Program(); };
  return a;
}

void VirtualDrive::Program() {
  for (const auto& [offset, block] : staged_) {
    std::copy(block.begin(), block.end(),
              flash_.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  staged_.clear();
  if (!config_.commit.revisionAfter.empty()) {
    revision_ = config_.commit.revisionAfter;
  }
  unitAttentions_ = config_.unitAttentionsAfterCommit;
  ++commits_;
  if (onProgrammed) onProgrammed();
}

}  // namespace burnlet::sim
