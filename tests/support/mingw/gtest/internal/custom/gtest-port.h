// GoogleTest's hook for platform settings, used in the Windows build only.
// The win32-threads MinGW-w64 toolchain has no std::mutex, on which
// GoogleTest's Notification is built; everything else of its thread support
// uses Win32 primitives. Notification only serves GoogleTest's own thread
// helper, which our tests never start, so a flag that is polled suffices.
#pragma once

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
 public:
  Notification() = default;
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true); }
  void WaitForNotification() {
    while (!notified_.load()) {
    }
  }

 private:
  std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
