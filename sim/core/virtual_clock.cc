// The virtual clock: an ordered list of events and a current time.
#include "sim/core/virtual_clock.h"

#include <stdexcept>

namespace burnlet::sim {

EventId VirtualClock::Schedule(TimePoint at, std::function<void()> fn) {
  const EventId id = nextId_++;
  events_.emplace(Key{at, id}, std::move(fn));
  times_.emplace(id, at);
  return id;
}

void VirtualClock::Cancel(EventId id) {
  const auto it = times_.find(id);
  if (it == times_.end()) return;
  events_.erase(Key{it->second, id});
  times_.erase(it);
}

void VirtualClock::AdvanceTo(TimePoint at) {
  if (at < now_) {
    throw std::logic_error("VirtualClock::AdvanceTo: time would go back");
  }
  // An event may schedule further events; they run too when they are due.
  while (!events_.empty() && events_.begin()->first.first <= at) {
    auto node = events_.extract(events_.begin());
    times_.erase(node.key().second);
    if (node.key().first > now_) now_ = node.key().first;
    node.mapped()();
  }
  now_ = at;
}

std::optional<TimePoint> VirtualClock::NextEventTime() const {
  if (events_.empty()) return std::nullopt;
  return events_.begin()->first.first;
}

void VirtualClock::RewindTo(TimePoint at) { now_ = at; }

}  // namespace burnlet::sim
