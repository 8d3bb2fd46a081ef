// The virtual clock: events run in time order (scheduling order on ties),
// only when the clock passes them, and may schedule further events.
#include "sim/core/virtual_clock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace burnlet::sim {
namespace {

using std::chrono::milliseconds;

TEST(VirtualClockTest, RunsDueEventsInTimeThenSchedulingOrder) {
  VirtualClock clock;
  std::string trace;
  clock.Schedule(milliseconds(30), [&] { trace += "c"; });
  clock.Schedule(milliseconds(10), [&] { trace += "a"; });
  clock.Schedule(milliseconds(10), [&] { trace += "b"; });
  EXPECT_EQ(clock.NextEventTime(), milliseconds(10));

  clock.AdvanceTo(milliseconds(29));
  EXPECT_EQ(trace, "ab");
  EXPECT_EQ(clock.Now(), milliseconds(29));
  clock.AdvanceBy(milliseconds(1));
  EXPECT_EQ(trace, "abc");
  EXPECT_FALSE(clock.NextEventTime().has_value());
}

TEST(VirtualClockTest, EventSeesItsOwnTimeAndMaySchedule) {
  VirtualClock clock;
  std::vector<milliseconds> seen;
  clock.Schedule(milliseconds(5), [&] {
    seen.push_back(clock.Now());
    clock.Schedule(clock.Now() + milliseconds(5),
                   [&] { seen.push_back(clock.Now()); });
  });
  clock.AdvanceTo(milliseconds(100));
  EXPECT_EQ(seen,
            (std::vector<milliseconds>{milliseconds(5), milliseconds(10)}));
  EXPECT_EQ(clock.Now(), milliseconds(100));
}

TEST(VirtualClockTest, CancelledEventNeverRuns) {
  VirtualClock clock;
  bool ran = false;
  const EventId id = clock.Schedule(milliseconds(1), [&] { ran = true; });
  clock.Cancel(id);
  clock.Cancel(id);  // twice is harmless
  clock.AdvanceBy(milliseconds(10));
  EXPECT_FALSE(ran);
}

TEST(VirtualClockTest, RefusesToGoBackButCanBeRewound) {
  VirtualClock clock;
  clock.AdvanceTo(milliseconds(50));
  EXPECT_THROW(clock.AdvanceTo(milliseconds(49)), std::logic_error);
  clock.RewindTo(milliseconds(20));
  EXPECT_EQ(clock.Now(), milliseconds(20));
}

}  // namespace
}  // namespace burnlet::sim
