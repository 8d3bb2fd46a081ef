// The one place where a run of the program ends: for each kind of ending,
// what the window shows and in which order, from the release of the
// session's hold to the quit, and the answer handed back.
#include "state/run_ending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "fake_window.h"
#include "sim/core/virtual_clock.h"

namespace burnlet::testing {
namespace {

struct EndingRig {
  EndingRig() : host(clock), state(host, window, slot, descriptor) {}

  // The window's lines from the ending on.
  std::vector<std::string> LogFrom(std::size_t start) const {
    return {window.Log().begin() + static_cast<std::ptrdiff_t>(start),
            window.Log().end()};
  }

  sim::VirtualClock clock;
  FakeHost host;
  FakeWindow window;
  std::vector<std::uint8_t> slotBytes =
      std::vector<std::uint8_t>(kImageSlotSize, 0);
  std::vector<std::uint8_t> descriptorBytes =
      std::vector<std::uint8_t>(kDescriptorSize, 0);
  ImageSlotView slot{slotBytes.data(), kImageSlotSize};
  DescriptorView descriptor{descriptorBytes.data(), kDescriptorSize};
  ProgramState state;
};

RunEnding Emptied() {
  RunEnding ending =
      RunEnding::Message("Refused", "Ravelin", 0x40, SystemMenu::Leave);
  ending.window = WindowAfter::Emptied;
  ending.panel = "Why";
  return ending;
}

TEST(RunEnding, ShowsEachKindInItsOrderAndEndsTheProgram) {
  struct Case {
    const char* name;
    RunEnding ending;
    bool sessionHeld;
    std::vector<std::string> log;
    bool runCloses;
  };
  const std::string released = "shutdown block reason withdrawn";
  const std::vector<Case> cases = {
      {"a box, menu back",
       RunEnding::Message("Error 911", std::nullopt, 0x00, SystemMenu::PutBack),
       true,
       {released, "message: Error 911", "answer: 1 (caption none, style 0x0)",
        "system menu: on", "quit"},
       false},
      {"a box, menu left out",
       RunEnding::Message("No match", "Ravelin", 0x40, SystemMenu::Leave),
       false,
       {"message: No match", "answer: 1 (caption \"Ravelin\", style 0x40)",
        "quit"},
       false},
      {"a No, menu back",
       RunEnding::Answered(SystemMenu::PutBack),
       false,
       {"system menu: on", "quit"},
       false},
      {"a No, menu left out",
       RunEnding::Answered(SystemMenu::Leave),
       true,
       {released, "quit"},
       false},
      {"a failed commit",
       RunEnding::ClosingWindow("Error 972"),
       true,
       {released, "message: Error 972", "answer: 1 (caption none, style 0x0)",
        "close", "system menu: on", "quit"},
       true},
      {"a start-up refusal",
       Emptied(),
       false,
       {"message: Refused", "answer: 1 (caption \"Ravelin\", style 0x40)",
        "list visible: off", "buttons visible: off", "panel: Why", "quit"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EndingRig rig;
    if (c.sessionHeld) rig.state.HoldSession();
    const std::size_t start = rig.window.Log().size();
    EndRun(rig.state, c.ending);
    EXPECT_EQ(rig.LogFrom(start), c.log);
    EXPECT_TRUE(rig.state.Ended());
    EXPECT_FALSE(rig.state.SessionHeld());
    EXPECT_FALSE(rig.host.KeptAwake());
    EXPECT_EQ(rig.state.RunClosesWindow(), c.runCloses);
  }
}

// A question that ends the run either way hands its answer back.
TEST(RunEnding, HandsBackTheAnswerOfItsBox) {
  for (const int answer : {kIdYes, kIdNo}) {
    SCOPED_TRACE(answer);
    EndingRig rig;
    rig.window.Answer("Restart?", answer);
    const RunEnding question =
        RunEnding::Message("Restart?", "Restart", kMbYesNo | kMbIconInformation,
                           SystemMenu::Leave);
    EXPECT_EQ(EndRun(rig.state, question), answer);
    EXPECT_EQ(rig.window.QuitCount(), 1);
  }
  EndingRig rig;
  EXPECT_EQ(EndRun(rig.state, RunEnding::Answered(SystemMenu::Leave)), 0);
  EXPECT_TRUE(rig.window.Messages().empty());
}

}  // namespace
}  // namespace burnlet::testing
