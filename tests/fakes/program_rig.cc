// The program on the test bench.
#include "program_rig.h"

#include "app/startup_scan.h"
#include "aspi/aspi_request.h"
#include "container_writer.h"
#include "sim/core/entry_points.h"
#include "sim/core/sense.h"
#include "stream_encoder.h"

namespace burnlet::testing {

namespace {

constexpr std::size_t kFamilyCSecondReference = 0x1B0017;
constexpr std::size_t kFamilyCMainReference = 0x19FFEE;

void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<std::uint8_t>(value);
    value >>= 8;
  }
}

}  // namespace

std::string CommandName(const std::vector<std::uint8_t>& cdb) {
  if (cdb.empty()) return "none";
  switch (cdb[0]) {
    case 0x12:
      return "inquiry";
    case 0x00:
      return "tur";
    case 0x1B:
      return cdb.size() > 4 && (cdb[4] & 0x02) != 0 ? "eject" : "stop";
    case 0xF3:
      if (cdb.size() > 2) {
        switch (cdb[2]) {
          case 0x00:
            return "probe";
          case 0x02:
            return "read";
          case 0x82:
            return "write";
          case 0x80:
            return "commit";
        }
      }
      break;
  }
  return "other";
}

std::array<std::uint8_t, kDescriptorSize> MakeDescriptor(
    const FirmwareBuild& firmwareBuild) {
  std::array<std::uint8_t, kDescriptorSize> d{};
  d[0] = firmwareBuild.skipBrandCheck;
  d[1] = firmwareBuild.commitMode;
  for (std::size_t i = 0; i < firmwareBuild.model.size() && i < 7; ++i) {
    d[4 + i] = static_cast<std::uint8_t>(firmwareBuild.model[i]);
  }
  for (std::size_t i = 0; i < firmwareBuild.revision.size() && i < 4; ++i) {
    d[12 + i] = static_cast<std::uint8_t>(firmwareBuild.revision[i]);
  }
  PutBigEndian(&d[17], firmwareBuild.imageStart, 2);
  PutBigEndian(&d[19], firmwareBuild.imageLength, 4);
  PutBigEndian(&d[23], firmwareBuild.blockSize, 2);
  PutBigEndian(&d[30], firmwareBuild.timeoutSeconds, 2);
  return d;
}

std::vector<std::uint8_t> MakeRawSlot(std::uint32_t seed) {
  std::vector<std::uint8_t> slot(kImageSlotSize, 0);
  for (std::size_t i = 0; i < slot.size(); ++i) {
    slot[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9) ^ (i >> 15) ^ seed);
  }
  slot[kFamilyCSecondReference] = 0;
  slot[kFamilyCMainReference] = 0;
  SealChecksum(slot);
  return slot;
}

std::vector<std::uint8_t> MainImage(std::uint32_t seed) {
  auto image = MakeRawSlot(seed);
  image.resize(kMainImageSize);
  return image;
}

std::vector<std::uint8_t> MakePackedSlot(
    const std::vector<PackedVariant>& variants) {
  // A shallow match search keeps the tests quick; any valid stream will do.
  pack::EncoderOptions options;
  options.searchDepth = 4;
  std::vector<pack::PackedEntryInput> entries;
  for (const auto& variant : variants) {
    pack::PackedEntryInput entry;
    entry.id = variant.id;
    entry.digits = variant.digits;
    if (variant.stream.empty()) {
      entry.decodedSize = static_cast<std::uint32_t>(variant.image.size());
      entry.stream = pack::EncodeStream(variant.image, options);
    } else {
      entry.decodedSize = variant.decodedSize;
      entry.stream = variant.stream;
    }
    entries.push_back(std::move(entry));
  }
  std::vector<std::uint8_t> slot = pack::LayOutPackedImage(entries);
  slot.resize(kImageSlotSize, 0);
  return slot;
}

sim::DriveConfig LumetraDrive(const std::string& revision) {
  sim::DriveConfig drive;
  drive.vendor = "LUMETRA";
  drive.product = "DVD-RW PRB644";
  drive.revision = revision;
  return drive;
}

sim::Scenario OneAdapter(std::vector<sim::DriveConfig> drives) {
  sim::Scenario scenario;
  sim::AdapterConfig adapter;
  std::uint8_t target = 0;
  for (auto& drive : drives) {
    sim::DeviceConfig device;
    device.target = target++;
    device.drive = std::move(drive);
    adapter.devices.push_back(std::move(device));
  }
  scenario.adapters.push_back(std::move(adapter));
  return scenario;
}

sim::Fault HardwareErrorOn(std::vector<std::uint8_t> prefix,
                           std::uint32_t occurrence, bool fromOn,
                           std::uint8_t asc) {
  sim::Fault fault;
  fault.commandPrefix = std::move(prefix);
  fault.occurrence = occurrence;
  fault.fromOn = fromOn;
  fault.status = sim::kStatusError;
  fault.sense = sim::FixedSense(sim::kSenseHardwareError, asc);
  return fault;
}

ProgramRig::ProgramRig(const FirmwareBuild& firmwareBuild,
                       sim::Scenario scenario,
                       std::vector<std::uint8_t> slotBytes)
    : layer(clock, std::move(scenario)),
      slot(std::move(slotBytes)),
      descriptor(MakeDescriptor(firmwareBuild)),
      program(host, window, ImageSlotView(slot.data(), kImageSlotSize),
              DescriptorView(descriptor)) {
  host.AddLibrary(".\\wnaspi32.dll", sim::BindEntryPoints(layer));
  State().transport.SetBufferObserver([this](std::span<std::uint8_t> buffer) {
    layer.RegisterBuffer(buffer.data(), buffer.size());
  });
  State().decoderOut = &decoderOut;
  State().decoderErr = &decoderErr;
  window.SetCloseHandler([this] { program.FormClose(); });
  window.SetCloseQuery([this] { return program.FormCloseQuery(); });
  window.SetQuitHandler([this] {
    if (!requestsAtQuit_) requestsAtQuit_ = layer.Records().size();
  });
}

ProgramRig::~ProgramRig() { sim::UnbindEntryPoints(); }

void ProgramRig::RunScanOnly() { RunStartupScan(State()); }

void ProgramRig::StartAndUpdate() {
  Start();
  ClickUpdate();
}

void ProgramRig::ClickUpdate() {
  runStart_ = layer.Records().size();
  program.bbFlashClick();
}

sim::VirtualDrive& ProgramRig::Drive(std::uint8_t target) {
  return *layer.Drive(0, target);
}

std::vector<std::string> ProgramRig::Commands(std::size_t from) const {
  std::vector<std::string> names;
  const auto& records = layer.Records();
  for (std::size_t i = from; i < records.size(); ++i) {
    if (records[i].kind != sim::RequestKind::Execute) continue;
    names.push_back("t" + std::to_string(records[i].target) + " " +
                    CommandName(records[i].cdb));
  }
  return names;
}

std::vector<std::uint32_t> ProgramRig::WriteOffsets(std::uint8_t target) const {
  std::vector<std::uint32_t> offsets;
  for (const auto* record : Executes(target, 0xF3)) {
    const auto& cdb = record->cdb;
    if (cdb.at(2) != 0x82) continue;
    offsets.push_back((std::uint32_t{cdb[4]} << 24) |
                      (std::uint32_t{cdb[5]} << 16) |
                      (std::uint32_t{cdb[6]} << 8) | cdb[7]);
  }
  return offsets;
}

std::vector<const sim::RequestRecord*> ProgramRig::Executes(
    std::uint8_t target, std::uint8_t op) const {
  std::vector<const sim::RequestRecord*> found;
  for (const auto& record : layer.Records()) {
    if (record.kind == sim::RequestKind::Execute && record.target == target &&
        !record.cdb.empty() && record.cdb[0] == op) {
      found.push_back(&record);
    }
  }
  return found;
}

std::size_t ProgramRig::RequestsAtQuit() const {
  return requestsAtQuit_.value_or(layer.Records().size());
}

}  // namespace burnlet::testing
