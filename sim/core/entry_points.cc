// Trampolines from the C entry points to the current simulated layer.
#include "sim/core/entry_points.h"

#include "sim/core/virtual_drive.h"

namespace burnlet::sim {
namespace {

SimulatedAspiLayer* current = nullptr;

extern "C" std::uint32_t SimGetSupportInfo() {
  return current != nullptr ? current->GetSupportInfo() : 0;
}

extern "C" std::uint32_t SimSendCommand(void* request) {
  return current != nullptr ? current->SendCommand(request)
                            : kStatusInvalidRequest;
}

}  // namespace

AspiEntryPoints BindEntryPoints(SimulatedAspiLayer& layer) {
  current = &layer;
  AspiEntryPoints entryPoints;
  entryPoints.GetASPI32SupportInfo = &SimGetSupportInfo;
  entryPoints.SendASPI32Command = &SimSendCommand;
  return entryPoints;
}

void UnbindEntryPoints() { current = nullptr; }

SimulatedAspiLayer* CurrentLayer() { return current; }

}  // namespace burnlet::sim
