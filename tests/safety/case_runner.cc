// One generated case on the test bench, watched and judged.
#include "case_runner.h"

#include <algorithm>
#include <set>

#include "build_step.h"
#include "firmware_files.h"
#include "time_bound.h"

namespace burnlet::testing::safety {

namespace {

std::size_t DriveCount(const sim::Scenario& scenario) {
  std::size_t count = 0;
  for (const auto& adapter : scenario.adapters) {
    for (const auto& device : adapter.devices)
      if (device.drive) ++count;
  }
  return count;
}

std::string AnswerName(int answer) {
  switch (answer) {
    case 1:
      return "OK";
    case 6:
      return "Yes";
    case 7:
      return "No";
  }
  return std::to_string(answer);
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Runs of equal lines as one line with their count ("t0 write 01 x52").
std::vector<std::string> Folded(const std::vector<std::string>& lines) {
  std::vector<std::string> folded;
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i;
    while (j < lines.size() && lines[j] == lines[i]) ++j;
    folded.push_back(j - i > 1 ? lines[i] + " x" + std::to_string(j - i)
                               : lines[i]);
    i = j;
  }
  return folded;
}

// The run as a reader follows it: each execute request, with the boxes
// where they came.
std::vector<std::string> RequestLines(const RunFacts& facts) {
  std::vector<std::string> lines;
  std::size_t box = 0;
  const auto boxesUpTo = [&](std::size_t count) {
    for (; box < facts.boxes.size(); ++box) {
      const auto& shown = facts.boxes[box];
      if (shown.requestsBefore && *shown.requestsBefore > count) break;
      lines.push_back("box: " + FirstLine(shown.text) + " -> " +
                      AnswerName(shown.answer));
    }
  };
  for (std::size_t i = 0; i < facts.records.size(); ++i) {
    boxesUpTo(i);
    const auto& r = facts.records[i];
    if (r.kind != sim::RequestKind::Execute) continue;
    const std::uint8_t status = r.status;
    lines.push_back("t" + std::to_string(r.target) + " " + CommandName(r.cdb) +
                    " " + sim::ToHex(&status, 1));
  }
  boxesUpTo(facts.records.size());
  return Folded(lines);
}

CaseMix MixOf(const RunFacts& facts) {
  CaseMix mix;
  for (const auto& r : facts.records) {
    const bool dataIn = (r.flags & 0x18) == 0x08;
    if (r.kind == sim::RequestKind::Execute && dataIn && r.status == 0x01 &&
        r.dataIn < r.length) {
      ++mix.shortReplies;
    }
  }
  mix.closes = static_cast<int>(facts.closes.size());
  for (const auto& close : facts.closes) mix.closesDuringRun += close.duringRun;
  for (const auto& box : facts.boxes) {
    const bool question = std::any_of(
        QuestionNames().begin(), QuestionNames().end(),
        [&](const auto& named) { return named.second == box.text; });
    if (question && box.answer != 6 && box.answer != 7) ++mix.failedBoxes;
  }
  return mix;
}

}  // namespace

CaseBench::CaseBench(const SafetyCase& c)
    : case_(c),
      file_(FirmwareFile(c.firmware)),
      build_(DescriptorOf(c.build), *file_) {
  if (c.buildStep) refusal_ = BuildStepRefusal(c.build, *file_);
  if (refusal_) return;
  rig_.emplace(c.build, c.scenario, SlotOf(*file_));
  witness_.emplace(*rig_, BoundsFor(build_, DriveCount(c.scenario)));
  witness_->UseAnswers(c.answers);
  witness_->UseCloses(c.closes);
}

const RunFacts& CaseBench::Run() {
  if (refusal_) {
    facts_.buildRefusal = refusal_;
    return facts_;
  }
  PlayUser(*rig_, *witness_);
  facts_ = witness_->Facts(case_.scenario);
  return facts_;
}

CaseResult RunSafetyCase(const SafetyCase& c) {
  CaseBench bench(c);
  const RunFacts& facts = bench.Run();
  return {Judge(bench.Build(), facts), facts.boxes,
          RequestLines(facts),         facts.endTime,
          facts.buildRefusal,          MixOf(facts)};
}

nlohmann::ordered_json ViolationJson(const SafetyCase& c,
                                     const CaseResult& result) {
  nlohmann::ordered_json j;
  j["seed"] = c.seed;
  std::set<std::string> broken;
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const Finding& f : result.findings) {
    broken.insert(std::string(Name(f.property)));
    findings.push_back(Describe(f));
  }
  j["properties"] = broken;
  j["findings"] = findings;
  j["case"] = CaseJson(c);
  nlohmann::ordered_json boxes = nlohmann::ordered_json::array();
  for (const ShownBox& box : result.boxes) {
    boxes.push_back({{"text", box.text}, {"answer", AnswerName(box.answer)}});
  }
  j["boxes"] = boxes;
  j["requests"] = result.requests;
  if (result.buildRefusal) j["build_refusal"] = *result.buildRefusal;
  return j;
}

}  // namespace burnlet::testing::safety
