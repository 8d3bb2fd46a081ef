// What the fault sweeps share: the faults injected at one request, a guard
// that turns a run that would never end into a failure, an observer that
// notes what the program saw (the revision each INQUIRY reported, where
// "Time Out" was shown, where the third pass of the scan began), and the
// rules every update run must keep: success only for a drive that holds the
// uploaded firmware (or that the program verified by its revision), a
// failure message from the update's own list otherwise, nothing sent once
// the program has ended.
//
// Like the safety oracle, the sweeps read the drives' replies and command
// blocks themselves (the revision in INQUIRY bytes 32 to 35, the hardware
// id in bytes 122, 124 and 126 of the vendor read, the opcodes), on purpose
// never through the program's readers: a wrong reader in the program then
// shows as a violation instead of agreeing with itself.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program_rig.h"
#include "sim/core/record.h"
#include "sim/core/scenario.h"

namespace burnlet::testing::sweep {

// One fault at one request of a drive.
enum class FaultKind {
  HardwareError,      // check condition: HARDWARE ERROR
  UnitAttention,      // check condition: UNIT ATTENTION, power on or reset
  NoMedium,           // check condition: NOT READY, medium not present
  ErrorWithoutSense,  // error status, no sense bytes: the last ones stay
  NeverCompletes,     // the layer aborts it at the drive's time-out
  Slower,             // ends 2 s after TimeoutSeconds; aborted at its time-out
  MuchSlower,         // a commit that ends 10 s after TimeoutSeconds
  SlowerUnenforced,   // ends 2 s after TimeoutSeconds; the layer lets it run
  StopsWithErrors,    // this and every later request end in an error status
  StopsWithTimeouts,  // this and every later request never complete
};

inline constexpr std::array kAllFaultKinds = {
    FaultKind::HardwareError,   FaultKind::UnitAttention,
    FaultKind::NoMedium,        FaultKind::ErrorWithoutSense,
    FaultKind::NeverCompletes,  FaultKind::Slower,
    FaultKind::MuchSlower,      FaultKind::SlowerUnenforced,
    FaultKind::StopsWithErrors, FaultKind::StopsWithTimeouts,
};

std::string_view Name(FaultKind kind);
// Whether the kind is injected only where the request is a commit.
bool CommitOnly(FaultKind kind);
// The fault at the drive's request-th execute request (from 1); timeout is
// the descriptor's TimeoutSeconds.
sim::Fault MakeFault(FaultKind kind, std::uint32_t request,
                     std::chrono::seconds timeout);
// Scenario settings the kind needs (the layer's own time-outs off).
void AdjustScenario(FaultKind kind, sim::Scenario& scenario);

// A fault at one drive's request.
struct Injection {
  std::uint8_t target = 0;
  std::uint32_t request = 0;
  FaultKind kind = FaultKind::HardwareError;
};

// One run of a sweep, set up: the drives on one adapter with the injected
// fault, if any, at its drive and request (timed by the build's
// TimeoutSeconds), the scenario settings its kind needs, and the program on
// that scenario, guarded against a hang (GuardAgainstHang).
struct InjectedRun {
  InjectedRun(const FirmwareBuild& firmwareBuild,
              const std::vector<std::uint8_t>& slot,
              std::vector<sim::DriveConfig> drives,
              std::optional<sim::Duration> defaultTimeout,
              const std::optional<Injection>& injection);
  InjectedRun(const InjectedRun&) = delete;
  InjectedRun& operator=(const InjectedRun&) = delete;

  sim::Scenario scenario;
  ProgramRig rig;
};

// A run that is still going at this virtual time is taken to hang; with
// every wait of the program bounded, the longest legitimate run takes
// minutes of virtual time.
inline constexpr sim::Duration kVirtualTimeLimit = std::chrono::hours(48);

// Schedules the hang guard on the rig's clock. The fake host throws when a
// wait has nothing scheduled; with the guard in place it reaches the guard,
// which throws instead.
void GuardAgainstHang(ProgramRig& rig);

// Notes, while the program runs, what it saw.
class RunObserver {
 public:
  explicit RunObserver(ProgramRig& rig);
  RunObserver(const RunObserver&) = delete;
  RunObserver& operator=(const RunObserver&) = delete;

  // The revision (INQUIRY bytes 32 to 35) that the INQUIRY of this record
  // index delivered, when it completed without error.
  std::optional<std::string> ReportedRevision(std::size_t record) const;
  // Whether "Time Out" was shown right after the request of this record
  // index, before any other request.
  bool TimedOutAfter(std::size_t record) const;
  // How many requests had reached the layer when the administrator question
  // was asked; none when it was not asked.
  std::optional<std::size_t> AdminQuestionAt() const { return adminAt_; }

 private:
  std::map<std::size_t, std::string> revisions_;
  std::vector<std::size_t> timeOuts_;
  std::optional<std::size_t> adminAt_;
};

// What a queued drive's flash holds after it took the firmware.
struct DriveExpectation {
  std::uint8_t target = 0;
  const std::vector<std::uint8_t>* flash = nullptr;
};

// The flash of a fresh drive (all 0xFF) with regions [begin, end) copied
// from source at the same offsets.
struct Region {
  std::size_t begin = 0;
  std::size_t end = 0;
};
std::vector<std::uint8_t> FlashAfter(const std::vector<std::uint8_t>& source,
                                     const std::vector<Region>& regions);

// How one run ended and what it broke.
struct Verdict {
  std::string ending;  // "success", "success by revision" or the last box
  std::vector<std::string> violations;
  // What the safety oracle found (see oracle_watch.h); counted with the
  // violations.
  std::vector<std::string> oracle = {};
  sim::Duration took{0};  // virtual time from the start of the program
};

// Checks a finished update run whose first request has record index
// runStart and whose first message box has index firstBox.
Verdict CheckUpdateRun(ProgramRig& rig, const RunObserver& observer,
                       std::string_view revision,
                       const std::vector<DriveExpectation>& queued,
                       std::size_t runStart, std::size_t firstBox);

// The exception a run threw, as a violation.
std::string Crashed(const std::exception& error);

// Counts runs, endings and violations of one sweep and reports them.
class Tally {
 public:
  void Add(const std::string& label, const Verdict& verdict);
  int Runs() const { return runs_; }
  int Violations() const { return violations_; }
  // "<name>: <runs> runs, <violations> violations", the endings and the
  // longest run in virtual time.
  std::string Summary(std::string_view name) const;
  // The first few violations, one per line, with the run they came from.
  std::string FirstViolations(std::size_t count = 8) const;

 private:
  int runs_ = 0;
  int violations_ = 0;
  std::map<std::string, int> endings_;
  std::vector<std::string> details_;
  sim::Duration longest_{0};
  std::string longestLabel_;
};

// Whether the first count bytes of a and b (both at least that long) are
// equal.
bool SameBytes(const std::vector<std::uint8_t>& a,
               const std::vector<std::uint8_t>& b, std::size_t count);

// Whether the record's command block starts with these bytes.
bool IsCommand(const sim::RequestRecord& record,
               std::initializer_list<std::uint8_t> prefix);
inline constexpr std::uint8_t kOpInquiry = 0x12;
bool IsCommit(const sim::RequestRecord& record);
bool IsVendorWrite(const sim::RequestRecord& record);

// One request of a fault-free run: its drive, its number among that
// drive's requests (as the fault trigger counts them) and what it was.
struct Position {
  std::uint8_t target = 0;
  std::uint32_t request = 0;
  std::string command;
  bool commit = false;
};
// The execute requests of the records from index `from` on, numbered per
// drive from the first record.
std::vector<Position> Positions(const std::vector<sim::RequestRecord>& records,
                                std::size_t from = 0);
// Names one run of a sweep: "<case>, request <k> (t<drive> <command>),
// <fault>", with k counted from 0 here and shown from 1.
std::string RunLabel(std::string_view caseName, std::size_t k,
                     const Position& at, FaultKind kind);

// One case of a sweep: every fault kind at every position (the commit-only
// kinds at commits only), each run made by `run` and counted in the case's
// tally, which is returned, and in `total`.
Tally SweepCase(std::string_view caseName,
                const std::vector<Position>& positions,
                const std::function<Verdict(const Injection&)>& run,
                Tally& total);

}  // namespace burnlet::testing::sweep
