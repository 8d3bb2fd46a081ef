// Generated runs judged by the safety oracle. Each seed of a fixed list
// draws a whole run (build, drives, faults, layer, answers, closes from
// outside); the program runs it on the test bench and the oracle judges it
// from outside. The test prints "safety: N runs, V violations", the
// violations by property and kind with the first seed of each, how much of
// the harder situations the runs met (replies cut short, closes from
// outside, boxes that failed, builds through the build step), then the
// first violating runs as JSON, one per line, and the seeds and properties
// of the others.
//
// BURNLET_SAFETY_SEEDS=12,345 replays just those seeds and prints each run
// as JSON, violating or not. BURNLET_SAFETY_KEEP=FILE writes the first few
// violating runs of every kind to FILE (by kind of violation, and by boot
// mode and packed build, where one kind has several causes), one JSON
// object per line, in the form of the regression cases
// (tests/safety/regressions.jsonl).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "case_generator.h"
#include "case_runner.h"

namespace burnlet::testing::safety {
namespace {

constexpr std::uint64_t kRuns = BURNLET_SAFETY_RUNS;
// Violating runs printed whole; the rest are counted, and replayed by seed.
constexpr int kPrinted = 20;
// Violating runs kept with BURNLET_SAFETY_KEEP, per kind of violation and
// kind of run (see RunContext).
constexpr int kKeptPerKind = 2;

// What sets a run apart where one kind of violation has several causes:
// a boot-mode drive among the drives, a packed build.
std::string RunContext(const SafetyCase& c) {
  bool boot = false;
  for (const auto& device : c.scenario.adapters.at(0).devices) {
    boot = boot || (device.drive && device.drive->revision == "BOOT");
  }
  return std::string(boot ? "boot" : "no boot") +
         (c.firmware.packed ? ", packed" : ", raw");
}

std::vector<std::uint64_t> ChosenSeeds() {
  std::vector<std::uint64_t> seeds;
  if (const char* chosen = std::getenv("BURNLET_SAFETY_SEEDS")) {
    std::stringstream in(chosen);
    std::string item;
    while (std::getline(in, item, ',')) seeds.push_back(std::stoull(item));
  }
  return seeds;
}

// The fixed list: 1 to kRuns.
std::vector<std::uint64_t> FixedSeeds() {
  std::vector<std::uint64_t> seeds;
  for (std::uint64_t seed = 1; seed <= kRuns; ++seed) seeds.push_back(seed);
  return seeds;
}

struct KindCount {
  int violations = 0;
  std::uint64_t firstSeed = 0;
  std::string firstDetail;
};

class Tally {
 public:
  void Add(const SafetyCase& c, const CaseResult& result, std::ostream* keep) {
    ++runs_;
    CountMix(c, result);
    if (result.findings.empty()) return;
    bool keepRun = false;
    for (const Finding& f : result.findings) {
      ++violations_;
      KindCount& kind = kinds_[{f.property, f.kind}];
      if (kind.violations++ == 0) {
        kind.firstSeed = c.seed;
        kind.firstDetail = f.detail;
      }
      int& kept = kept_[f.kind + " (" + RunContext(c) + ")"];
      if (kept < kKeptPerKind) {
        ++kept;
        keepRun = true;
      }
    }
    const auto json = ViolationJson(c, result);
    if (printed_++ < kPrinted) {
      runsJson_ << json.dump() << "\n";
    } else {
      runsShort_ << "seed " << c.seed << " broke";
      for (const auto& property : json["properties"]) {
        runsShort_ << " \"" << property.get<std::string>() << "\"";
      }
      runsShort_ << "\n";
    }
    if (keep != nullptr && keepRun) {
      nlohmann::ordered_json kept;
      kept["seed"] = c.seed;
      kept["found"] = json["properties"];
      kept["case"] = json["case"];
      *keep << kept.dump() << "\n";
    }
  }

  int Violations() const { return violations_; }
  // The first violating runs, one JSON object per line, then the seeds and
  // properties of the others.
  std::string Runs() const { return runsJson_.str() + runsShort_.str(); }

  std::string Summary() const {
    std::ostringstream out;
    out << "safety: " << runs_ << " runs, " << violations_ << " violations\n";
    for (Property property : kAllProperties) {
      int count = 0;
      for (const auto& [key, kind] : kinds_) {
        if (key.first == property) count += kind.violations;
      }
      out << "  " << Name(property) << ": " << count << "\n";
      for (const auto& [key, kind] : kinds_) {
        if (key.first != property) continue;
        out << "    " << kind.violations << "  " << key.second
            << " (first: seed " << kind.firstSeed << ", " << kind.firstDetail
            << ")\n";
      }
    }
    out << "  in the mix: " << mix_.shortReplies << " replies cut short (in "
        << shortRuns_ << " runs), " << mix_.closes << " closes from outside ("
        << mix_.closesDuringRun << " during a run), " << mix_.failedBoxes
        << " questions whose box failed, " << buildSteps_
        << " builds through the build step (" << refused_ << " refused)\n";
    if (printed_ > kPrinted) {
      out << "  (the first " << kPrinted
          << " violating runs follow as JSON, the others by seed: replay "
             "them with BURNLET_SAFETY_SEEDS)\n";
    }
    return out.str();
  }

 private:
  void CountMix(const SafetyCase& c, const CaseResult& result) {
    mix_.shortReplies += result.mix.shortReplies;
    shortRuns_ += result.mix.shortReplies > 0;
    mix_.closes += result.mix.closes;
    mix_.closesDuringRun += result.mix.closesDuringRun;
    mix_.failedBoxes += result.mix.failedBoxes;
    buildSteps_ += c.buildStep;
    refused_ += result.buildRefusal.has_value();
  }

  int runs_ = 0;
  int violations_ = 0;
  CaseMix mix_;
  int shortRuns_ = 0;
  int buildSteps_ = 0;
  int refused_ = 0;
  int printed_ = 0;
  std::ostringstream runsJson_;
  std::ostringstream runsShort_;
  std::map<std::pair<Property, std::string>, KindCount> kinds_;
  std::map<std::string, int> kept_;
};

TEST(SafetyRuns, GeneratedRunsKeepEverySafetyProperty) {
  const auto chosen = ChosenSeeds();
  const bool replay = !chosen.empty();
  std::ofstream keepFile;
  if (const char* path = std::getenv("BURNLET_SAFETY_KEEP")) {
    keepFile.open(path);
    ASSERT_TRUE(keepFile) << "cannot write " << path;
  }
  Tally tally;
  for (std::uint64_t seed : replay ? chosen : FixedSeeds()) {
    const SafetyCase c = DrawCase(seed);
    const CaseResult result = RunSafetyCase(c);
    if (replay) std::cout << ViolationJson(c, result).dump(2) << "\n";
    tally.Add(c, result, keepFile.is_open() ? &keepFile : nullptr);
  }
  std::cout << tally.Summary() << tally.Runs();
  EXPECT_EQ(tally.Violations(), 0);
}

}  // namespace
}  // namespace burnlet::testing::safety
