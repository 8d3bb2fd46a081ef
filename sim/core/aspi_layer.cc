// The simulated ASPI layer's request handling. Request blocks are read and
// written at the byte offsets the ASPI for Win32 interface publishes:
//   every block: 0 command code, 1 status, 2 host adapter;
//   adapter inquiry: 8 adapter count, 45 maximum number of targets;
//   device type: 8 target, 9 lun, 10 peripheral device type;
//   set time-outs: 3 flags (0x10 set), 8 target, 9 lun, 10..13 half-seconds;
//   execute: 3 flags, 8 target, 9 lun, 12..15 buffer length, 16..19 buffer
//   address, 20 sense length, 21 command block length, 48.. command block,
//   64.. sense area.
// The layouts are restated here on purpose rather than taken from
// src/aspi/aspi_request.h, so that the layer checks the program's blocks
// against the published offsets instead of against the program itself.
#include "sim/core/aspi_layer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>

#include "sim/core/entry_points.h"
#include "sim/core/sense.h"

namespace burnlet::sim {
namespace {

constexpr std::uint8_t kCodeAdapterInquiry = 0;
constexpr std::uint8_t kCodeDeviceType = 1;
constexpr std::uint8_t kCodeExecute = 2;
constexpr std::uint8_t kCodeTimeouts = 8;
constexpr std::uint8_t kTimeoutFlagSet = 0x10;
constexpr std::size_t kCdbOffset = 48;
constexpr std::size_t kCdbRoom = 16;
constexpr std::size_t kSenseOffset = 64;
constexpr Duration kHalfSecond{500};

std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) |
         (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The status byte is what the program polls from another thread: every
// other byte of the answer is written before it.
void StoreStatus(std::uint8_t* block, std::uint8_t status) {
  std::atomic_ref<std::uint8_t>(block[1]).store(status,
                                                std::memory_order_release);
}

RequestKind KindOf(std::uint8_t code) {
  switch (code) {
    case kCodeAdapterInquiry:
      return RequestKind::AdapterInquiry;
    case kCodeDeviceType:
      return RequestKind::DeviceType;
    case kCodeExecute:
      return RequestKind::Execute;
    case kCodeTimeouts:
      return RequestKind::SetTimeout;
    default:
      return RequestKind::Invalid;
  }
}

}  // namespace

SimulatedAspiLayer::SimulatedAspiLayer(Scheduler& scheduler, Scenario scenario)
    : scheduler_(scheduler), scenario_(std::move(scenario)) {
  for (std::size_t a = 0; a < scenario_.adapters.size(); ++a) {
    const auto adapter = static_cast<std::uint8_t>(a);
    for (const DeviceConfig& d : scenario_.adapters[a].devices) {
      Device device;
      device.type = d.type;
      if (d.drive) {
        device.drive = std::make_unique<VirtualDrive>(*d.drive);
        const std::uint8_t target = d.target;
        VirtualDrive* drive = device.drive.get();
        drive->onProgrammed = [this, adapter, target, drive] {
          if (onProgrammed) onProgrammed(adapter, target, *drive);
        };
      }
      devices_[Address{adapter, d.target, d.lun}] = std::move(device);
    }
  }
}

SimulatedAspiLayer::~SimulatedAspiLayer() {
  if (CurrentLayer() == this) UnbindEntryPoints();
  for (EventId id : scheduled_) scheduler_.Cancel(id);
}

EventId SimulatedAspiLayer::ScheduleOwned(TimePoint at,
                                          std::function<void()> fn) {
  auto holder = std::make_shared<EventId>(0);
  const EventId id = scheduler_.Schedule(at, [this, holder, f = std::move(fn)] {
    scheduled_.erase(*holder);
    f();
  });
  *holder = id;
  scheduled_.insert(id);
  return id;
}

std::uint32_t SimulatedAspiLayer::GetSupportInfo() {
  if (scenario_.supportInfo) return *scenario_.supportInfo;
  return static_cast<std::uint32_t>(scenario_.adapters.size() & 0xFF) | 0x100;
}

void SimulatedAspiLayer::ClearRecords() {
  if (!pending_.empty()) {
    throw std::logic_error("ClearRecords while a request is running");
  }
  records_.clear();
}

void SimulatedAspiLayer::RegisterBuffer(void* buffer, std::size_t size) {
  buffers_[reinterpret_cast<std::uintptr_t>(buffer)] = size;
}

VirtualDrive* SimulatedAspiLayer::Drive(std::uint8_t adapter,
                                        std::uint8_t target, std::uint8_t lun) {
  const auto it = devices_.find(Address{adapter, target, lun});
  return it == devices_.end() ? nullptr : it->second.drive.get();
}

std::optional<Duration> SimulatedAspiLayer::TargetTimeout(
    std::uint8_t adapter, std::uint8_t target, std::uint8_t lun) const {
  const auto it = timeouts_.find(Address{adapter, target, lun});
  if (it == timeouts_.end()) return std::nullopt;
  return kHalfSecond * it->second;
}

std::optional<Duration> SimulatedAspiLayer::EffectiveTimeout(
    std::uint8_t adapter, std::uint8_t target, std::uint8_t lun) const {
  auto timeout = TargetTimeout(adapter, target, lun);
  if (!timeout) timeout = scenario_.defaultTimeout;
  // A time-out of 0 stands for none.
  if (timeout && timeout->count() == 0) return std::nullopt;
  return timeout;
}

std::uint32_t SimulatedAspiLayer::SendCommand(void* request) {
  auto* block = static_cast<std::uint8_t*>(request);
  if (block == nullptr) return kStatusInvalidRequest;
  RequestRecord rec;
  rec.seq = nextSeq_++;
  rec.commandCode = block[0];
  rec.kind = KindOf(block[0]);
  rec.adapter = block[2];
  rec.start = scheduler_.Now();
  std::uint32_t status = kStatusInvalidRequest;
  switch (rec.kind) {
    case RequestKind::AdapterInquiry:
      status = AdapterInquiry(block, rec);
      break;
    case RequestKind::DeviceType:
      status = DeviceType(block, rec);
      break;
    case RequestKind::SetTimeout:
      status = SetTimeout(block, rec);
      break;
    case RequestKind::Execute:
      records_.push_back(rec);
      return Execute(block, records_.size() - 1);
    case RequestKind::Invalid:
      StoreStatus(block, kStatusInvalidRequest);
      break;
  }
  records_.push_back(rec);
  EndRecord(records_.size() - 1, static_cast<std::uint8_t>(status));
  return status;
}

std::uint32_t SimulatedAspiLayer::AdapterInquiry(std::uint8_t* block,
                                                 RequestRecord&) {
  const std::uint8_t adapter = block[2];
  if (!ValidAdapter(adapter)) {
    StoreStatus(block, kStatusInvalidAdapter);
    return kStatusInvalidAdapter;
  }
  const AdapterConfig& config = scenario_.adapters[adapter];
  const std::uint8_t status = config.inquiryStatus.value_or(kStatusDone);
  if (status == kStatusDone) {
    block[8] = static_cast<std::uint8_t>(scenario_.adapters.size());
    block[45] = config.maxTargets;
  }
  StoreStatus(block, status);
  return status;
}

std::uint32_t SimulatedAspiLayer::DeviceType(std::uint8_t* block,
                                             RequestRecord& rec) {
  rec.target = block[8];
  rec.lun = block[9];
  std::uint8_t status = kStatusNoDevice;
  if (!ValidAdapter(rec.adapter)) {
    status = kStatusInvalidAdapter;
  } else if (const auto it =
                 devices_.find(Address{rec.adapter, rec.target, rec.lun});
             it != devices_.end()) {
    block[10] = it->second.type;
    status = kStatusDone;
  }
  StoreStatus(block, status);
  return status;
}

std::uint32_t SimulatedAspiLayer::SetTimeout(std::uint8_t* block,
                                             RequestRecord& rec) {
  rec.target = block[8];
  rec.lun = block[9];
  rec.flags = block[3];
  rec.timeoutHalfSeconds = ReadLe32(block + 10);
  std::uint8_t status = kStatusDone;
  if (!ValidAdapter(rec.adapter)) {
    status = kStatusInvalidAdapter;
  } else if (rec.flags != kTimeoutFlagSet) {
    status = kStatusInvalidRequest;
  } else if (scenario_.setTimeoutStatus) {
    status = *scenario_.setTimeoutStatus;
  }
  if (status == kStatusDone) {
    timeouts_[Address{rec.adapter, rec.target, rec.lun}] =
        rec.timeoutHalfSeconds;
  }
  StoreStatus(block, status);
  return status;
}

std::uint8_t* SimulatedAspiLayer::ResolveBuffer(std::uint32_t address,
                                                std::uint32_t length) {
  if (address == 0) return nullptr;
  if constexpr (sizeof(void*) == 4) {
    // The address is the buffer itself; a registered buffer is still held
    // to its size.
    const auto it = buffers_.find(std::uintptr_t{address});
    if (it != buffers_.end() && length > it->second) return nullptr;
    return reinterpret_cast<std::uint8_t*>(std::uintptr_t{address});
  } else {
    for (const auto& [start, size] : buffers_) {
      if (static_cast<std::uint32_t>(start) == address && length <= size) {
        return reinterpret_cast<std::uint8_t*>(start);
      }
    }
    return nullptr;
  }
}

std::uint32_t SimulatedAspiLayer::FinishNow(std::uint8_t* block,
                                            std::size_t record,
                                            std::uint8_t status) {
  StoreStatus(block, status);
  EndRecord(record, status);
  return status;
}

std::uint32_t SimulatedAspiLayer::Execute(std::uint8_t* block,
                                          std::size_t record) {
  RequestRecord& rec = records_[record];
  rec.flags = block[3];
  rec.target = block[8];
  rec.lun = block[9];
  rec.length = ReadLe32(block + 12);
  const std::uint8_t cdbLength = block[21];
  StoreStatus(block, 0);
  if (!ValidAdapter(rec.adapter)) {
    return FinishNow(block, record, kStatusInvalidAdapter);
  }
  if (cdbLength == 0 || cdbLength > kCdbRoom) {
    return FinishNow(block, record, kStatusInvalidRequest);
  }
  rec.cdb.assign(block + kCdbOffset, block + kCdbOffset + cdbLength);
  const auto it = devices_.find(Address{rec.adapter, rec.target, rec.lun});
  if (it == devices_.end()) return FinishNow(block, record, kStatusNoDevice);
  Pending p;
  p.block = block;
  p.length = rec.length;
  p.senseLength = block[20];
  p.record = record;
  if (rec.length > 0) {
    p.buffer = ResolveBuffer(ReadLe32(block + 16), rec.length);
    if (p.buffer == nullptr) {
      return FinishNow(block, record, kStatusInvalidRequest);
    }
  }
  VirtualDrive* drive = it->second.drive.get();
  if (drive == nullptr) {
    // A device the layer only lists (a disk, say) takes no commands.
    DriveAnswer refused;
    refused.status = kStatusError;
    refused.sense = FixedSense(kSenseIllegalRequest, kAscInvalidOpcode);
    const std::uint64_t id = nextPending_++;
    pending_[id] = p;
    Complete(id, refused);
    return records_[record].status;
  }
  const std::span<const std::uint8_t> cdb(rec.cdb);
  const Fault* fault = drive->MatchFault(cdb);
  DriveAnswer answer;
  if (fault != nullptr && fault->status) {
    answer.status = *fault->status;
    answer.sense = fault->sense;
    answer.duration = drive->Config().latency;
  } else {
    const bool out = (rec.flags & 0x18) == 0x10;
    const std::span<const std::uint8_t> dataOut =
        out && p.buffer != nullptr
            ? std::span<const std::uint8_t>(p.buffer, rec.length)
            : std::span<const std::uint8_t>();
    answer = drive->Handle(cdb, dataOut, rec.length);
    if (fault != nullptr && fault->delay) answer.duration = *fault->delay;
    if (fault != nullptr && fault->replyBytes &&
        answer.dataIn.size() > *fault->replyBytes) {
      answer.dataIn.resize(*fault->replyBytes);
    }
  }
  return Start(p, fault, std::move(answer));
}

std::uint32_t SimulatedAspiLayer::Start(Pending p, const Fault* fault,
                                        DriveAnswer answer) {
  const RequestRecord& rec = records_[p.record];
  const bool never = fault != nullptr && fault->neverComplete;
  const auto timeout = EffectiveTimeout(rec.adapter, rec.target, rec.lun);
  const bool aborts = scenario_.enforceTimeouts && timeout.has_value() &&
                      (never || answer.duration > *timeout);
  const std::uint64_t id = nextPending_++;
  pending_[id] = p;
  if (!never && !aborts && answer.duration.count() == 0) {
    Complete(id, answer);
    return records_[p.record].status;
  }
  Pending& stored = pending_[id];
  if (aborts) {
    stored.abort =
        ScheduleOwned(rec.start + *timeout, [this, id] { Abort(id); });
  }
  if (!never) {
    stored.completion =
        ScheduleOwned(rec.start + answer.duration,
                      [this, id, a = std::move(answer)] { Complete(id, a); });
  }
  return 0;
}

void SimulatedAspiLayer::Complete(std::uint64_t id, const DriveAnswer& answer) {
  // The drive finishes its work even when the host gave up on the request.
  if (answer.onComplete) answer.onComplete();
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const Pending p = it->second;
  pending_.erase(it);
  scheduler_.Cancel(p.abort);
  scheduled_.erase(p.abort);
  if (p.buffer != nullptr && !answer.dataIn.empty()) {
    const std::size_t n = std::min<std::size_t>(answer.dataIn.size(), p.length);
    std::memcpy(p.buffer, answer.dataIn.data(), n);
    records_[p.record].dataIn = static_cast<std::uint32_t>(n);
  }
  if (answer.status != kStatusDone && !answer.sense.empty()) {
    const std::size_t n =
        std::min<std::size_t>(answer.sense.size(), p.senseLength);
    std::memcpy(p.block + kSenseOffset, answer.sense.data(), n);
    records_[p.record].sense.assign(
        answer.sense.begin(),
        answer.sense.begin() + static_cast<std::ptrdiff_t>(n));
  }
  StoreStatus(p.block, answer.status);
  EndRecord(p.record, answer.status);
}

void SimulatedAspiLayer::Abort(std::uint64_t id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  const Pending p = it->second;
  pending_.erase(it);
  StoreStatus(p.block, scenario_.timeoutStatus);
  EndRecord(p.record, scenario_.timeoutStatus);
}

void SimulatedAspiLayer::EndRecord(std::size_t record, std::uint8_t status) {
  RequestRecord& rec = records_[record];
  rec.status = status;
  rec.end = scheduler_.Now();
  if (onRequestEnd) onRequestEnd(rec);
}

}  // namespace burnlet::sim
