// The time source the simulated layer runs on. Tests use the virtual clock,
// the Windows build of the layer a real-time timer thread; the layer itself
// only asks for the time and for a function to run at a later time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace burnlet::sim {

// Time since the scheduler started.
using TimePoint = std::chrono::milliseconds;
using Duration = std::chrono::milliseconds;
using EventId = std::uint64_t;

class Scheduler {
 public:
  virtual ~Scheduler() = default;
  virtual TimePoint Now() const = 0;
  // Runs fn once the time has reached at (at once when at is not later
  // than the next firing). Events due at the same time run in the order
  // they were scheduled.
  virtual EventId Schedule(TimePoint at, std::function<void()> fn) = 0;
  // Drops an event that has not run yet; no effect otherwise.
  virtual void Cancel(EventId id) = 0;
};

}  // namespace burnlet::sim
