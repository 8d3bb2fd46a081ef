// The sweeps' faults, hang guard, observer and update-run rules.
#include "sweep_support.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "common/texts.h"
#include "program_questions.h"
#include "sim/core/sense.h"
#include "sim/core/virtual_drive.h"

namespace burnlet::testing::sweep {

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kStatusDone = 0x01;

// Thrown by the hang guard.
class HangDetected : public std::runtime_error {
 public:
  HangDetected()
      : std::runtime_error("still running after the virtual time limit") {}
};

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

std::string Describe(const sim::RequestRecord& record) {
  std::ostringstream out;
  out << "request " << record.seq << " to t" << int{record.target} << " "
      << sim::ToHex(record.cdb.data(),
                    std::min<std::size_t>(3, record.cdb.size()))
      << " status " << int{record.status};
  return out.str();
}

// The messages an update run may end with: the failure table's, and its
// questions when they were answered anything but Yes (a box that failed
// counts as No).
bool IsFailureMessage(const MessageBoxRecord& box) {
  static const std::vector<std::string_view> kFailures = {
      texts::kDeviceNotMatch, texts::kBrandMismatch, texts::kSeriesMismatch,
      texts::kError911,       texts::kError972,      texts::kError975,
      texts::kError977,       texts::kError978,      texts::kError979,
      texts::kChecksumError,  texts::kFlashMayError, texts::kRevisionUnreadable,
  };
  if (std::find(kFailures.begin(), kFailures.end(), box.text) !=
      kFailures.end()) {
    return true;
  }
  return box.answer != kIdYes && IsUpdateRunQuestion(box.text);
}

// The indexes of the commits to target at or after from.
std::vector<std::size_t> Commits(const std::vector<sim::RequestRecord>& records,
                                 std::uint8_t target, std::size_t from) {
  std::vector<std::size_t> commits;
  for (std::size_t i = from; i < records.size(); ++i) {
    if (records[i].target == target && IsCommit(records[i])) {
      commits.push_back(i);
    }
  }
  return commits;
}

// The index of the first execute request to target after index after.
std::optional<std::size_t> NextRequest(
    const std::vector<sim::RequestRecord>& records, std::uint8_t target,
    std::size_t after) {
  for (std::size_t i = after + 1; i < records.size(); ++i) {
    if (records[i].kind == sim::RequestKind::Execute &&
        records[i].target == target) {
      return i;
    }
  }
  return std::nullopt;
}

// Whether the verification rules let the run count the drive as updated:
// its commit failed (or ran into "Time Out"), and the INQUIRY that followed
// it reported exactly the carried revision, which the drive did not report
// before the run. That holds only for the drive's one commit of the run:
// after an earlier commit (family C's second region) the drive may report
// the carried revision whatever the later one did.
bool VerifiedByRevision(ProgramRig& rig, const RunObserver& observer,
                        std::string_view revision, std::uint8_t target,
                        std::size_t runStart) {
  if (rig.Drive(target).Config().revision == revision) return false;
  const auto& records = rig.layer.Records();
  const auto commits = Commits(records, target, runStart);
  if (commits.size() != 1) return false;
  const std::size_t commit = commits.front();
  const bool failed =
      records[commit].status != kStatusDone || observer.TimedOutAfter(commit);
  if (!failed) return false;
  const auto next = NextRequest(records, target, commit);
  if (!next || !IsCommand(records[*next], {kOpInquiry})) return false;
  return observer.ReportedRevision(*next) == std::string(revision);
}

// Why a drive that the run reported as updated does not hold the firmware,
// if it does not.
std::optional<std::string> NotUpdated(ProgramRig& rig,
                                      std::string_view revision,
                                      const DriveExpectation& expected) {
  const sim::VirtualDrive& drive = rig.Drive(expected.target);
  const auto& flash = drive.Flash();
  const auto& want = *expected.flash;
  std::ostringstream why;
  if (flash.size() != want.size()) {
    why << "flash size " << flash.size();
  } else if (!SameBytes(flash, want, flash.size())) {
    const auto at = std::mismatch(flash.begin(), flash.end(), want.begin());
    why << "flash differs from offset 0x" << std::hex
        << (at.first - flash.begin()) << std::dec;
  } else if (drive.Revision() != revision) {
    why << "drive reports revision " << drive.Revision();
  } else {
    return std::nullopt;
  }
  return "t" + std::to_string(expected.target) + ": " + why.str();
}

}  // namespace

std::string_view Name(FaultKind kind) {
  switch (kind) {
    case FaultKind::HardwareError:
      return "check condition (hardware error)";
    case FaultKind::UnitAttention:
      return "check condition (unit attention)";
    case FaultKind::NoMedium:
      return "check condition (no medium)";
    case FaultKind::ErrorWithoutSense:
      return "error status without sense";
    case FaultKind::NeverCompletes:
      return "never completes";
    case FaultKind::Slower:
      return "slower than its time-out";
    case FaultKind::MuchSlower:
      return "commit ends after the verification";
    case FaultKind::SlowerUnenforced:
      return "slower than TimeoutSeconds, not aborted";
    case FaultKind::StopsWithErrors:
      return "stops answering (errors)";
    case FaultKind::StopsWithTimeouts:
      return "stops answering (time-outs)";
  }
  return "?";
}

bool CommitOnly(FaultKind kind) { return kind == FaultKind::MuchSlower; }

sim::Fault MakeFault(FaultKind kind, std::uint32_t request,
                     std::chrono::seconds timeout) {
  sim::Fault fault;
  fault.request = request;
  const auto checkCondition = [&](std::uint8_t byte2, std::uint8_t asc) {
    fault.status = sim::kStatusError;
    fault.sense = sim::FixedSense(byte2, asc);
  };
  switch (kind) {
    case FaultKind::HardwareError:
      checkCondition(sim::kSenseHardwareError, 0x44);
      break;
    case FaultKind::UnitAttention:
      checkCondition(sim::kSenseUnitAttention, sim::kAscPowerOnReset);
      break;
    case FaultKind::NoMedium:
      checkCondition(sim::kSenseNotReady, sim::kAscMediumNotPresent);
      break;
    case FaultKind::ErrorWithoutSense:
      fault.status = sim::kStatusError;
      break;
    case FaultKind::NeverCompletes:
      fault.neverComplete = true;
      break;
    case FaultKind::Slower:
    case FaultKind::SlowerUnenforced:
      fault.delay = timeout + 2s;
      break;
    case FaultKind::MuchSlower:
      fault.delay = timeout + 10s;
      break;
    case FaultKind::StopsWithErrors:
      fault.fromOn = true;
      fault.status = sim::kStatusError;
      break;
    case FaultKind::StopsWithTimeouts:
      fault.fromOn = true;
      fault.neverComplete = true;
      break;
  }
  return fault;
}

void AdjustScenario(FaultKind kind, sim::Scenario& scenario) {
  if (kind == FaultKind::SlowerUnenforced) scenario.enforceTimeouts = false;
}

void GuardAgainstHang(ProgramRig& rig) {
  rig.clock.Schedule(kVirtualTimeLimit, [] { throw HangDetected(); });
}

namespace {

sim::Scenario InjectedScenario(const FirmwareBuild& firmwareBuild,
                               std::vector<sim::DriveConfig> drives,
                               std::optional<sim::Duration> defaultTimeout,
                               const std::optional<Injection>& injection) {
  if (injection) {
    drives.at(injection->target)
        .faults.push_back(
            MakeFault(injection->kind, injection->request,
                      std::chrono::seconds(firmwareBuild.timeoutSeconds)));
  }
  sim::Scenario scenario = OneAdapter(std::move(drives));
  scenario.defaultTimeout = defaultTimeout;
  if (injection) AdjustScenario(injection->kind, scenario);
  return scenario;
}

}  // namespace

InjectedRun::InjectedRun(const FirmwareBuild& firmwareBuild,
                         const std::vector<std::uint8_t>& slot,
                         std::vector<sim::DriveConfig> drives,
                         std::optional<sim::Duration> defaultTimeout,
                         const std::optional<Injection>& injection)
    : scenario(InjectedScenario(firmwareBuild, std::move(drives),
                                defaultTimeout, injection)),
      rig(firmwareBuild, scenario, slot) {
  GuardAgainstHang(rig);
}

RunObserver::RunObserver(ProgramRig& rig) {
  rig.layer.onRequestEnd = [this, &rig](const sim::RequestRecord& record) {
    if (record.status != kStatusDone || !IsCommand(record, {kOpInquiry})) {
      return;
    }
    // The data is in the buffer before the status is final.
    const auto buffer = rig.State().transport.CommandBuffer();
    revisions_[record.seq - 1] =
        std::string(buffer.begin() + 32, buffer.begin() + 36);
  };
  rig.window.OnMessage(std::string(texts::kTimeOut), [this, &rig] {
    timeOuts_.push_back(rig.layer.Records().size() - 1);
  });
  rig.window.OnMessage(std::string(texts::kAdminQuestion),
                       [this, &rig] { adminAt_ = rig.layer.Records().size(); });
}

std::optional<std::string> RunObserver::ReportedRevision(
    std::size_t record) const {
  const auto it = revisions_.find(record);
  if (it == revisions_.end()) return std::nullopt;
  return it->second;
}

bool RunObserver::TimedOutAfter(std::size_t record) const {
  return std::find(timeOuts_.begin(), timeOuts_.end(), record) !=
         timeOuts_.end();
}

std::vector<std::uint8_t> FlashAfter(const std::vector<std::uint8_t>& source,
                                     const std::vector<Region>& regions) {
  std::vector<std::uint8_t> flash(kImageSlotSize, 0xFF);
  for (const Region& r : regions) {
    std::copy(source.begin() + static_cast<std::ptrdiff_t>(r.begin),
              source.begin() + static_cast<std::ptrdiff_t>(r.end),
              flash.begin() + static_cast<std::ptrdiff_t>(r.begin));
  }
  return flash;
}

Verdict CheckUpdateRun(ProgramRig& rig, const RunObserver& observer,
                       std::string_view revision,
                       const std::vector<DriveExpectation>& queued,
                       std::size_t runStart, std::size_t firstBox) {
  Verdict verdict;
  auto& out = verdict.violations;
  if (rig.window.QuitCount() == 0) {
    out.push_back("the run returned without ending the program");
  }
  const auto& records = rig.layer.Records();
  if (rig.RequestsAtQuit() < records.size()) {
    out.push_back("sent after EndProgram: " +
                  Describe(records[rig.RequestsAtQuit()]));
  }
  const auto& boxes = rig.window.Messages();
  const bool success =
      std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(firstBox),
                  boxes.end(), [](const MessageBoxRecord& box) {
                    return box.text == texts::kRestartQuestion;
                  });
  if (!success) {
    if (boxes.size() == firstBox) {
      verdict.ending = "no message";
      out.push_back("the run ended without a message");
    } else {
      verdict.ending = FirstLine(boxes.back().text);
      if (!IsFailureMessage(boxes.back())) {
        out.push_back("ended with a message not in the failure table: " +
                      verdict.ending);
      }
    }
    return verdict;
  }
  verdict.ending = "success";
  if (boxes.back().text != texts::kRestartQuestion) {
    out.push_back("a message after the restart question: " +
                  FirstLine(boxes.back().text));
  }
  for (const DriveExpectation& drive : queued) {
    const auto problem = NotUpdated(rig, revision, drive);
    if (!problem) continue;
    if (VerifiedByRevision(rig, observer, revision, drive.target, runStart)) {
      verdict.ending = "success by revision";
      continue;
    }
    out.push_back("reported success, but " + *problem);
  }
  return verdict;
}

std::string Crashed(const std::exception& error) {
  if (dynamic_cast<const HangDetected*>(&error) != nullptr) {
    return std::string("hang: ") + error.what();
  }
  return std::string(
             "exception (a wait with nothing to wait for is a "
             "hang): ") +
         error.what();
}

void Tally::Add(const std::string& label, const Verdict& verdict) {
  ++runs_;
  ++endings_[verdict.ending];
  if (verdict.took > longest_) {
    longest_ = verdict.took;
    longestLabel_ = label;
  }
  for (const auto* list : {&verdict.violations, &verdict.oracle}) {
    for (const std::string& violation : *list) {
      ++violations_;
      details_.push_back(label + ": " + violation);
    }
  }
}

std::string Tally::Summary(std::string_view name) const {
  std::ostringstream out;
  out << name << ": " << runs_ << " runs, " << violations_ << " violations\n";
  for (const auto& [ending, count] : endings_) {
    out << "  " << count << "  " << ending << "\n";
  }
  const auto minutes =
      std::chrono::duration_cast<std::chrono::minutes>(longest_);
  out << "  longest run: " << minutes.count() << " virtual minutes ("
      << longestLabel_ << ")\n";
  return out.str();
}

std::string Tally::FirstViolations(std::size_t count) const {
  std::ostringstream out;
  for (std::size_t i = 0; i < details_.size() && i < count; ++i) {
    out << details_[i] << "\n";
  }
  return out.str();
}

bool SameBytes(const std::vector<std::uint8_t>& a,
               const std::vector<std::uint8_t>& b, std::size_t count) {
  // memcmp keeps the sanitizer build quick on megabytes.
  return a.size() >= count && b.size() >= count &&
         std::memcmp(a.data(), b.data(), count) == 0;
}

bool IsCommand(const sim::RequestRecord& record,
               std::initializer_list<std::uint8_t> prefix) {
  return record.kind == sim::RequestKind::Execute &&
         record.cdb.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), record.cdb.begin());
}

bool IsCommit(const sim::RequestRecord& record) {
  return IsCommand(record, {0xF3, 0x0F, 0x80});
}

bool IsVendorWrite(const sim::RequestRecord& record) {
  return IsCommand(record, {0xF3, 0x0F, 0x82});
}

std::vector<Position> Positions(const std::vector<sim::RequestRecord>& records,
                                std::size_t from) {
  std::map<std::uint8_t, std::uint32_t> count;
  std::vector<Position> positions;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].kind != sim::RequestKind::Execute) continue;
    const std::uint8_t target = records[i].target;
    ++count[target];
    if (i < from) continue;
    positions.push_back({target, count[target], CommandName(records[i].cdb),
                         IsCommit(records[i])});
  }
  return positions;
}

std::string RunLabel(std::string_view caseName, std::size_t k,
                     const Position& at, FaultKind kind) {
  return std::string(caseName) + ", request " + std::to_string(k + 1) + " (t" +
         std::to_string(at.target) + " " + at.command + "), " +
         std::string(Name(kind));
}

Tally SweepCase(std::string_view caseName,
                const std::vector<Position>& positions,
                const std::function<Verdict(const Injection&)>& run,
                Tally& total) {
  Tally tally;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const Position& at = positions[k];
    for (FaultKind kind : kAllFaultKinds) {
      if (CommitOnly(kind) && !at.commit) continue;
      const std::string label = RunLabel(caseName, k, at, kind);
      const Verdict verdict = run(Injection{at.target, at.request, kind});
      tally.Add(label, verdict);
      total.Add(label, verdict);
    }
  }
  return tally;
}

}  // namespace burnlet::testing::sweep
