// Loading the ASPI library and finding the CD/DVD devices: the library's
// place by Windows version, the support-info tests, the adapter inquiries
// that give TargetsPerAdapter, and the device-type scan that fills the
// DriveTable.
#include "aspi/discovery.h"

#include <array>

namespace burnlet {
namespace {

constexpr std::size_t kPathRoom = 255;
constexpr std::string_view kLibraryName = "wnaspi32.dll";
constexpr std::uint8_t kCdDvdDevice = 5;
constexpr std::size_t kMaxTargetsOffset = 45;
constexpr std::size_t kDeviceTypeOffset = 10;
constexpr std::uint8_t kDefaultTargets = 8;

// The 256-byte block that both discovery requests are sent in, cleared
// before every query.
struct DiscoveryBlock {
  alignas(4) std::array<std::uint8_t, 256> bytes{};
  DiscoveryBlock(std::uint8_t code, std::uint8_t adapter) {
    bytes[0] = code;
    bytes[2] = adapter;
  }
};

bool LoadsFromSystemDirectory(const WindowsVersion& v) {
  return v.major == 4 && (v.minor == 0 || v.minor == 10 || v.minor == 90);
}

}  // namespace

std::optional<std::string> AspiLibraryPath(Host& host) {
  const WindowsVersion version = host.GetVersion();
  if (LoadsFromSystemDirectory(version)) {
    const auto dir = host.SystemDirectory();
    if (!dir) return std::nullopt;
    std::string path = *dir + "\\" + std::string(kLibraryName);
    // A path cut short would name another file: refuse it instead.
    if (path.size() > kPathRoom) return std::nullopt;
    return path;
  }
  if (version.major == 4) return std::nullopt;
  return ".\\" + std::string(kLibraryName);
}

std::uint32_t OpenAspi(Host& host, Transport& transport, DriveList& drives,
                       LibraryHandle& aspiLibrary) {
  const auto path = AspiLibraryPath(host);
  if (!path) return 0;
  aspiLibrary = host.LoadLibrary(*path);
  if (aspiLibrary == 0) return 0;
  AspiEntryPoints entries;
  entries.GetASPI32SupportInfo = reinterpret_cast<GetSupportInfoFn>(
      host.GetProcAddress(aspiLibrary, "GetASPI32SupportInfo"));
  entries.SendASPI32Command = reinterpret_cast<SendCommandFn>(
      host.GetProcAddress(aspiLibrary, "SendASPI32Command"));
  if (!entries.Complete()) return 0;
  transport.SetEntryPoints(entries);

  const std::uint32_t support = entries.GetASPI32SupportInfo();
  const auto adapterCount = static_cast<std::uint8_t>(support & 0xFF);
  if (adapterCount == 0) return 0;
  if (((support >> 8) & 0xFF) != kAspiStatusDone) return 0;
  if (ScanAdapters(transport, drives, adapterCount) == 0) return 0;
  if (ScanDevices(transport, drives, adapterCount) == 0) return 0;
  return 1;
}

std::uint32_t ScanAdapters(Transport& transport, DriveList& drives,
                           std::uint8_t adapterCount) {
  const SendCommandFn send = transport.EntryPoints().SendASPI32Command;
  if (send == nullptr) return 0;
  std::uint32_t result = 0;
  for (unsigned a = 0; a < adapterCount; ++a) {
    DiscoveryBlock block(kAspiHostAdapterInquiry, static_cast<std::uint8_t>(a));
    if (send(block.bytes.data()) != kAspiStatusDone) continue;
    const std::uint8_t targets = block.bytes[kMaxTargetsOffset];
    drives.TargetsPerAdapter = targets != 0 ? targets : kDefaultTargets;
    result = 1;
  }
  return result;
}

std::uint32_t ScanDevices(Transport& transport, DriveList& drives,
                          std::uint8_t adapterCount) {
  const SendCommandFn send = transport.EntryPoints().SendASPI32Command;
  if (send == nullptr) return 0;
  std::uint32_t result = 0;
  for (unsigned a = 0; a < adapterCount; ++a) {
    for (unsigned t = 0; t < drives.TargetsPerAdapter; ++t) {
      DiscoveryBlock block(kAspiGetDeviceType, static_cast<std::uint8_t>(a));
      block.bytes[8] = static_cast<std::uint8_t>(t);
      if (send(block.bytes.data()) != kAspiStatusDone) continue;
      // A ninth CD/DVD device is left out: the table has room for eight.
      if (block.bytes[kDeviceTypeOffset] == kCdDvdDevice &&
          drives.DriveCount < drives.DriveTable.size()) {
        drives.DriveTable[drives.DriveCount] = a * 256 + t;
        ++drives.DriveCount;
      }
      result = 1;
    }
  }
  return result;
}

}  // namespace burnlet
