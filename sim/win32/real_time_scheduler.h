// Real time for the Windows build of the simulated layer: events run on a
// timer thread when their time has come, under the lock that also guards
// every call into the layer.
#pragma once

#include <windows.h>

#include <map>
#include <utility>

#include "sim/core/scheduler.h"

namespace burnlet::sim::win32 {

class RealTimeScheduler : public Scheduler {
 public:
  // lock guards the layer; it is held whenever Schedule and Cancel are
  // called and while an event runs.
  explicit RealTimeScheduler(CRITICAL_SECTION& lock);
  RealTimeScheduler(const RealTimeScheduler&) = delete;
  RealTimeScheduler& operator=(const RealTimeScheduler&) = delete;

  TimePoint Now() const override;
  EventId Schedule(TimePoint at, std::function<void()> fn) override;
  void Cancel(EventId id) override;

 private:
  static DWORD WINAPI ThreadMain(void* self);
  void Run();
  void StartThreadOnce();

  CRITICAL_SECTION& lock_;
  DWORD startTicks_;
  HANDLE wake_;
  bool threadStarted_ = false;
  std::map<std::pair<TimePoint, EventId>, std::function<void()>> events_;
  std::map<EventId, TimePoint> times_;
  EventId nextId_ = 1;
};

}  // namespace burnlet::sim::win32
