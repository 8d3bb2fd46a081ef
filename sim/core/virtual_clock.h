// The virtual clock that the fake host and the simulated drives share. Time
// moves only when a test or the fake host advances it; scheduled events run
// in time order as the clock passes them, so waits and time-outs are exact
// and cost no real time.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "sim/core/scheduler.h"

namespace burnlet::sim {

class VirtualClock : public Scheduler {
 public:
  TimePoint Now() const override { return now_; }
  EventId Schedule(TimePoint at, std::function<void()> fn) override;
  void Cancel(EventId id) override;

  // Moves the clock forward to at, running every event due up to and
  // including at, in order. Throws std::logic_error when at lies in the past.
  void AdvanceTo(TimePoint at);
  void AdvanceBy(Duration duration) { AdvanceTo(now_ + duration); }
  // The time of the earliest event still scheduled.
  std::optional<TimePoint> NextEventTime() const;
  // Sets the time back without running or dropping anything. The fake host
  // uses it to run a thread's body on a detached time cursor.
  void RewindTo(TimePoint at);

 private:
  // Ordered by time, then by the order of scheduling.
  using Key = std::pair<TimePoint, EventId>;
  std::map<Key, std::function<void()>> events_;
  std::map<EventId, TimePoint> times_;
  TimePoint now_{0};
  EventId nextId_ = 1;
};

}  // namespace burnlet::sim
