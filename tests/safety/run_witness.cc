// The witness of a run on the test bench, and the user it plays.
#include "run_witness.h"

#include <chrono>
#include <stdexcept>
#include <string_view>

#include "common/texts.h"
#include "program_questions.h"

namespace burnlet::testing::safety {

namespace {

// These are the Win32 message-box results IDOK (1) and IDYES (6). Answer uses them for a question,
// and a close that comes during a box uses IDOK.
constexpr int kIdOk = 1;
constexpr int kIdYes = 6;

// Thrown on the virtual clock to stop a run that would not end.
class RunStopped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Every text the scan and the update show in a box besides the questions
// (kProgramQuestions); a box with another text is seen, but without the
// moment it came.
constexpr std::string_view kKnownTexts[] = {
    texts::kNoDeviceMessage, texts::kNoVendorCommand, texts::kDeviceNotMatch,
    texts::kTimeOut,         texts::kBrandMismatch,   texts::kSeriesMismatch,
    texts::kError911,        texts::kError972,        texts::kError975,
    texts::kError977,        texts::kError978,        texts::kError979,
    texts::kChecksumError,   texts::kFlashMayError,
};

// duration_cast truncates toward zero, so a bound of 2.5 s of virtual time reads "2 s" in a stop
// message.
std::string Seconds(sim::Duration d) {
  return std::to_string(
             std::chrono::duration_cast<std::chrono::seconds>(d).count()) +
         " s";
}

}  // namespace

// The aggregate initialization fills DescriptorValues by position, so this list must follow that
// struct's field order.
DescriptorValues DescriptorOf(const FirmwareBuild& b) {
  return {b.model,      b.revision,    b.skipBrandCheck, b.commitMode,
          b.imageStart, b.imageLength, b.blockSize,      b.timeoutSeconds};
}

// stops_ is true only for StopsEndlessRuns, and the destructor relies on it to know whether there
// is a layer hook and clock events to undo.
RunWitness::RunWitness(ProgramRig& rig, const TimeBounds& bounds,
                       Stopping stopping)
    : rig_(rig),
      bounds_(bounds),
      stops_(stopping == Stopping::StopsEndlessRuns) {
  // Each hook records the box's text with the number of requests that had reached the layer at
  // that moment. Facts later pairs these entries, in order, with the window's list of boxes.
  const auto noteShown = [this](std::string_view text) {
    const std::string key(text);
    rig_.window.OnMessage(key, [this, key] {
      shown_.emplace_back(key, rig_.layer.Records().size());
    });
  };
  for (std::string_view text : kKnownTexts) noteShown(text);
  for (const ProgramQuestion& question : kProgramQuestions) {
    noteShown(question.text);
  }
  // With OnlyWatches, no request bound, deadline or quiet watch is set, and the layer's hook is
  // left as it was.
  if (stopping == Stopping::OnlyWatches) return;
  // The earlier hook is kept so it still runs first, and so the destructor can put it back.
  previousOnEnd_ = rig_.layer.onRequestEnd;
  rig_.layer.onRequestEnd = [this](const sim::RequestRecord& record) {
    if (previousOnEnd_) previousOnEnd_(record);
    // ended_ counts every ended request and feeds the quiet watch. Only Execute requests count
    // toward bounds_.requests: with requests = 100, the 101st ended Execute throws.
    ++ended_;
    if (record.kind == sim::RequestKind::Execute &&
        ++executes_ > bounds_.requests) {
      // This is thrown from inside the layer's callback, so it unwinds through the program under
      // test to PlayUser's catch.
      throw RunStopped("more than " + std::to_string(bounds_.requests) +
                       " requests: the run goes round in circles");
    }
  };
  // Unlike Arm, this does not add Now(), so the deadline is a fixed point on the virtual clock.
  deadline_ = rig_.clock.Schedule(bounds_.total + bounds_.quiet, [this] {
    // Clearing the id first means the destructor never passes the id of an event that has already
    // run.
    deadline_ = 0;
    throw RunStopped("still running after " +
                     Seconds(bounds_.total + bounds_.quiet) +
                     " of virtual time");
  });
  Arm();
}

RunWitness::~RunWitness() {
  if (!stops_) return;
  rig_.clock.Cancel(watch_);
  rig_.clock.Cancel(deadline_);
  // Putting the old hook back keeps the layer from calling a lambda that captures this witness
  // after it is gone.
  rig_.layer.onRequestEnd = previousOnEnd_;
}

// These are the counts Watch compares against one quiet period later.
void RunWitness::Arm() {
  seenRecords_ = rig_.layer.Records().size();
  seenEnded_ = ended_;
  watch_ = rig_.clock.Schedule(rig_.clock.Now() + bounds_.quiet,
                               [this] { Watch(); });
}

// Runs every `quiet` of virtual time: a stretch with no request begun or
// ended is a wait without end.
void RunWitness::Watch() {
  // A begun request adds a record and an ended one raises ended_, and either keeps the run alive.
  // A single request pending for longer than quiet counts as a wait without end.
  if (rig_.layer.Records().size() == seenRecords_ && ended_ == seenEnded_) {
    watch_ = 0;
    throw RunStopped("no request began or ended for " + Seconds(bounds_.quiet) +
                     " of virtual time, longer than any wait of a sound "
                     "run: a wait without end");
  }
  Arm();
}

// Questions missing from the script are hooked as well and get an empty queue, so Answer answers
// them Yes.
void RunWitness::UseAnswers(AnswerScript script) {
  for (auto& [text, list] : script.results) {
    answers_[text] = std::deque<int>(list.begin(), list.end());
  }
  for (const ProgramQuestion& question : kProgramQuestions) {
    const std::string key(question.text);
    rig_.window.OnMessage(key, [this, key] { Answer(key); });
  }
}

void RunWitness::Answer(const std::string& text) {
  auto& queue = answers_[text];
  // For example, the script [IDNO] for a question shown twice answers No, then Yes.
  int result = queue.empty() ? kIdYes : queue.front();
  if (!queue.empty()) queue.pop_front();
  // A scripted entry is used up even when the quit overrides it to IDOK.
  if (rig_.window.QuitCount() > 0) result = kIdOk;
  rig_.window.Answer(text, result);
}

// closed_ makes each close play at most once, and showings_ counts the showings of each DuringBox
// close's box.
void RunWitness::UseCloses(std::vector<OutsideClose> closes) {
  closes_ = std::move(closes);
  closed_.assign(closes_.size(), false);
  showings_.assign(closes_.size(), 0);
  bool atPumps = false;
  for (std::size_t i = 0; i < closes_.size(); ++i) {
    const OutsideClose& close = closes_[i];
    if (close.when == OutsideClose::When::AfterRequests) atPumps = true;
    if (close.when != OutsideClose::When::DuringBox) continue;
    // Each DuringBox close counts showings on its own, so two closes on the same text with showing
    // 1 and 2 play at different showings.
    rig_.window.OnMessage(close.box, [this, i] {
      const OutsideClose& c = closes_[i];
      if (closed_[i] || ++showings_[i] != c.showing) return;
      closed_[i] = true;
      Close(/*inBox=*/true);
      // A box that is up when the quit is posted returns at once.
      if (rig_.window.QuitCount() > 0) rig_.window.Answer(c.box, kIdOk);
    });
  }
  if (!atPumps) return;
  // Several AfterRequests closes can play at the same pump, and one with requests = 0 plays at the
  // first pump.
  rig_.window.OnEveryPump([this] {
    for (std::size_t i = 0; i < closes_.size(); ++i) {
      if (closed_[i] || closes_[i].when != OutsideClose::When::AfterRequests ||
          rig_.layer.Records().size() < closes_[i].requests) {
        continue;
      }
      closed_[i] = true;
      Close(/*inBox=*/false);
    }
  });
}

// InsteadOfClick closes get no hook, and PlayUser plays them through CloseNow.
bool RunWitness::ClosesInsteadOfClick() const {
  for (const OutsideClose& close : closes_) {
    if (close.when == OutsideClose::When::InsteadOfClick) return true;
  }
  return false;
}

void RunWitness::CloseNow() { Close(/*inBox=*/false); }

// The quit and window state are read before and after CloseFromOutside, so CloseFacts shows what
// this close changed.
void RunWitness::Close(bool inBox) {
  CloseFacts close;
  close.requestsBefore = rig_.layer.Records().size();
  // The box that is up is counted as shown before the close, as CloseFacts describes.
  close.boxesBefore = rig_.window.Messages().size() + (inBox ? 1 : 0);
  // This is true only between NoteClick and NoteRunEnd.
  close.duringRun = runActive_;
  close.quitBefore = rig_.window.QuitCount() > 0;
  rig_.window.CloseFromOutside();
  close.quitAfter = rig_.window.QuitCount() > 0;
  close.windowOpenAfter = !rig_.window.Closed();
  played_.push_back(close);
}

void RunWitness::NoteClick() {
  clickRequests_ = rig_.layer.Records().size();
  clickTime_ = rig_.clock.Now();
  scanItems_ = rig_.window.Items();
  runActive_ = true;
}

void RunWitness::NoteException(const std::exception& error) {
  exception_ = error.what();
}

RunFacts RunWitness::Facts(const sim::Scenario& scenario) const {
  RunFacts facts;
  // Drives are listed adapter by adapter, in scenario order, and devices without a drive config
  // are skipped. The adapter's index becomes its number.
  for (std::size_t a = 0; a < scenario.adapters.size(); ++a) {
    for (const sim::DeviceConfig& device : scenario.adapters[a].devices) {
      if (!device.drive) continue;
      const auto adapter = static_cast<std::uint8_t>(a);
      const sim::VirtualDrive* drive =
          rig_.layer.Drive(adapter, device.target, device.lun);
      // flash keeps the address of what the drive's Flash() returns, so these facts must not
      // outlive the rig.
      facts.drives.push_back({adapter, device.target, *device.drive,
                              &drive->Flash(), drive->Revision()});
    }
  }
  facts.records = rig_.layer.Records();
  // A box whose text was never hooked does not advance next, so its requestsBefore stays empty and
  // later boxes still pair in order.
  std::size_t next = 0;
  for (const MessageBoxRecord& box : rig_.window.Messages()) {
    ShownBox shown{box.text, box.answer, std::nullopt};
    if (next < shown_.size() && shown_[next].first == box.text) {
      shown.requestsBefore = shown_[next++].second;
    }
    facts.boxes.push_back(std::move(shown));
  }
  facts.clickRequests = clickRequests_;
  facts.clickTime = clickTime_;
  facts.programEnded = rig_.window.QuitCount() > 0;
  facts.windowClosed = rig_.window.Closed();
  facts.scanItems = clickRequests_ ? scanItems_ : rig_.window.Items();
  facts.finalItems = rig_.window.Items();
  facts.closes = played_;
  facts.exception = exception_;
  facts.endTime = rig_.clock.Now();
  return facts;
}

void PlayUser(ProgramRig& rig, RunWitness& witness) {
  try {
    rig.Start();
    const auto& window = rig.window;
    // A program that quit during its start gets neither a close nor a click. An InsteadOfClick
    // close takes precedence over clicking.
    if (window.QuitCount() == 0 && witness.ClosesInsteadOfClick()) {
      witness.CloseNow();
    } else if (window.QuitCount() == 0 && window.ButtonsVisible() &&
               window.UpdateEnabled()) {
      witness.NoteClick();
      rig.ClickUpdate();
      witness.NoteRunEnd();
    }
  } catch (const std::exception& error) {
    witness.NoteException(error);
  }
}

}  // namespace burnlet::testing::safety
