// The timer thread: sleeps until the earliest event is due (or a new one is
// scheduled), then runs every due event under the layer's lock.
#include "sim/win32/real_time_scheduler.h"

namespace burnlet::sim::win32 {

RealTimeScheduler::RealTimeScheduler(CRITICAL_SECTION& lock)
    : lock_(lock),
      startTicks_(GetTickCount()),
      wake_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

TimePoint RealTimeScheduler::Now() const {
  return TimePoint{static_cast<long long>(GetTickCount() - startTicks_)};
}

EventId RealTimeScheduler::Schedule(TimePoint at, std::function<void()> fn) {
  const EventId id = nextId_++;
  events_.emplace(std::make_pair(at, id), std::move(fn));
  times_.emplace(id, at);
  StartThreadOnce();
  SetEvent(wake_);
  return id;
}

void RealTimeScheduler::Cancel(EventId id) {
  const auto it = times_.find(id);
  if (it == times_.end()) return;
  events_.erase(std::make_pair(it->second, id));
  times_.erase(it);
}

void RealTimeScheduler::StartThreadOnce() {
  if (threadStarted_) return;
  // The thread keeps the DLL loaded for the rest of the process: code that
  // may still run must never be unmapped under it.
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCSTR>(&RealTimeScheduler::ThreadMain),
                     &self);
  HANDLE thread = CreateThread(nullptr, 0, &ThreadMain, this, 0, nullptr);
  if (thread != nullptr) {
    CloseHandle(thread);
    threadStarted_ = true;
  }
}

DWORD WINAPI RealTimeScheduler::ThreadMain(void* self) {
  static_cast<RealTimeScheduler*>(self)->Run();
  return 0;
}

void RealTimeScheduler::Run() {
  EnterCriticalSection(&lock_);
  for (;;) {
    while (!events_.empty() && events_.begin()->first.first <= Now()) {
      auto node = events_.extract(events_.begin());
      times_.erase(node.key().second);
      node.mapped()();
    }
    DWORD wait = INFINITE;
    if (!events_.empty()) {
      const auto due = events_.begin()->first.first - Now();
      wait = due.count() > 0 ? static_cast<DWORD>(due.count()) : 0;
    }
    LeaveCriticalSection(&lock_);
    WaitForSingleObject(wake_, wait);
    EnterCriticalSection(&lock_);
  }
}

}  // namespace burnlet::sim::win32
