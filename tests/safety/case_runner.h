// Runs one generated case on the test bench (the program with its firmware,
// the fake window and host, the simulated layer on the virtual clock), lets
// the witness watch it and the oracle judge it, and reports what it found
// in the shape a person can read and replay: the case and the answers
// given, as JSON.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "oracle.h"
#include "run_witness.h"
#include "safety_case.h"

namespace burnlet::testing::safety {

// The case's program on the bench, kept after its run so that the facts
// (which point at the drives' flash) can be read and judged. A case made
// through the build step that the build step refuses has no program: its
// facts hold only the refusal.
class CaseBench {
 public:
  explicit CaseBench(const SafetyCase& safetyCase);
  CaseBench(const CaseBench&) = delete;
  CaseBench& operator=(const CaseBench&) = delete;

  // Plays the user through the whole run and collects the facts.
  const RunFacts& Run();
  const RunFacts& Facts() const { return facts_; }
  const BuildView& Build() const { return build_; }

 private:
  SafetyCase case_;
  std::shared_ptr<const std::vector<std::uint8_t>> file_;
  BuildView build_;
  std::optional<std::string> refusal_;
  std::optional<ProgramRig> rig_;
  std::optional<RunWitness> witness_;
  RunFacts facts_;
};

// What of the harder situations a run met, for the count of the mix.
struct CaseMix {
  // Replies that came with good status and fewer bytes than asked.
  int shortReplies = 0;
  // Closes from outside that came, and how many of them during the run.
  int closes = 0;
  int closesDuringRun = 0;
  // Yes/No questions whose box returned neither Yes nor No.
  int failedBoxes = 0;
};

struct CaseResult {
  std::vector<Finding> findings;
  // The boxes as they were shown and answered.
  std::vector<ShownBox> boxes;
  // The execute requests, each as "t<target> <command> <status>" with the
  // status in hex ("00" for one still running), and the boxes among them.
  std::vector<std::string> requests;
  sim::TimePoint took{0};
  // The build step's refusal, when it made no program.
  std::optional<std::string> buildRefusal;
  CaseMix mix;
};

CaseResult RunSafetyCase(const SafetyCase& safetyCase);

// The seed, the properties broken, the findings, the case (descriptor
// values, firmware, scenario, answer script), the boxes with the answers
// given and the requests among them.
nlohmann::ordered_json ViolationJson(const SafetyCase& safetyCase,
                                     const CaseResult& result);

}  // namespace burnlet::testing::safety
