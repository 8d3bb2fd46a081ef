// Close: a close from outside (End Task, or WM_CLOSE from another program
// to either window) during an update run, from the click on Update to the
// run's end with the restart question included, leaves the program running
// and its window open: the run goes on. Outside a run (during the start-up
// scan, or while the program waits) it ends the program at once, and no
// request reaches a drive and no box is shown after it. And no window is
// gone while the program still runs.
#include "rules.h"

namespace burnlet::testing::safety {

namespace {

void Add(std::vector<Finding>& out, const char* kind, const std::string& what) {
  out.push_back({Property::Close, kind, what});
}

std::string At(const CloseFacts& close) {
  return " (the close came after " + std::to_string(close.requestsBefore) +
         " requests and " + std::to_string(close.boxesBefore) + " boxes)";
}

}  // namespace

void JudgeClose(const JudgedRun& run, std::vector<Finding>& out) {
  const RunFacts& facts = run.facts;
  for (const CloseFacts& close : facts.closes) {
    if (close.quitBefore) continue;
    if (close.duringRun) {
      if (close.quitAfter || !close.windowOpenAfter) {
        Add(out, "a close from outside ended an update run",
            "a close from outside during the update run ended the program "
            "or closed its window" +
                At(close));
      }
      continue;
    }
    if (!close.quitAfter) {
      Add(out, "a close from outside did not end the program",
          "a close from outside while no run was under way left the "
          "program running" +
              At(close));
      continue;
    }
    if (facts.records.size() > close.requestsBefore) {
      Add(out, "a request after a close from outside",
          std::to_string(facts.records.size() - close.requestsBefore) +
              " requests reached the layer after a close from outside ended "
              "the program" +
              At(close));
    }
    if (facts.boxes.size() > close.boxesBefore) {
      Add(out, "a box after a close from outside",
          "the box \"" +
              facts.boxes[close.boxesBefore].text.substr(
                  0, facts.boxes[close.boxesBefore].text.find('\n')) +
              "\" came after a close from outside ended the program" +
              At(close));
    }
  }
  if (facts.windowClosed && !facts.programEnded && !facts.exception) {
    Add(out, "window gone, program running",
        "the window closed, but the program did not end");
  }
}

}  // namespace burnlet::testing::safety
