// Replies cut short between the program and the simulated drives.
#include "short_replies.h"

#include <algorithm>
#include <atomic>

#include "aspi/aspi_request.h"

namespace burnlet::testing {
namespace {

ShortReplies* current = nullptr;

extern "C" std::uint32_t ShortRepliesSend(void* request) {
  return current->Send(request);
}

bool StartsWith(const AspiRequest& request,
                const std::vector<std::uint8_t>& prefix) {
  return prefix.size() <= sizeof request.cdb &&
         std::equal(prefix.begin(), prefix.end(), request.cdb);
}

}  // namespace

ShortReplies::ShortReplies(const AspiEntryPoints& inner,
                           std::function<std::span<std::uint8_t>()> dataArea)
    : inner_(inner), dataArea_(std::move(dataArea)) {
  current = this;
}

ShortReplies::~ShortReplies() {
  if (current == this) current = nullptr;
}

AspiEntryPoints ShortReplies::EntryPoints() const {
  AspiEntryPoints entryPoints = inner_;
  entryPoints.SendASPI32Command = &ShortRepliesSend;
  return entryPoints;
}

void ShortReplies::Cut(std::uint8_t target, std::vector<std::uint8_t> prefix,
                       std::uint32_t occurrence, std::size_t kept,
                       bool fromOn) {
  rules_.push_back({target, std::move(prefix), occurrence, kept, fromOn});
}

std::uint32_t ShortReplies::Send(void* block) {
  auto& request = *static_cast<AspiRequest*>(block);
  if (request.commandCode != kAspiExecuteCommand ||
      (request.flags & (kFlagsDataIn | kFlagsDataOut)) != kFlagsDataIn) {
    return inner_.SendASPI32Command(block);
  }
  const std::size_t length = request.bufferLength;
  std::size_t kept = length;
  for (Rule& rule : rules_) {
    if (rule.target != request.target || !StartsWith(request, rule.prefix)) {
      continue;
    }
    ++rule.seen;
    if (rule.seen == rule.occurrence ||
        (rule.fromOn && rule.seen > rule.occurrence)) {
      kept = std::min(kept, rule.kept);
    }
  }
  const std::span<std::uint8_t> area = dataArea_().first(length);
  const std::vector<std::uint8_t> before(area.begin(), area.end());
  const std::uint32_t result = inner_.SendASPI32Command(block);
  const std::uint8_t status =
      std::atomic_ref<std::uint8_t>(request.status).load();
  if (status == kAspiStatusDone && kept < length) {
    std::copy(before.begin() + static_cast<std::ptrdiff_t>(kept), before.end(),
              area.begin() + static_cast<std::ptrdiff_t>(kept));
  }
  return result;
}

}  // namespace burnlet::testing
