// Stands beside a program on the test bench and notes what the oracle is
// allowed to see: when each message box came (how many requests had reached
// the layer by then), when the user clicked Update, how the run ended. It
// answers the Yes/No questions from a script, and (unless told to only
// watch) it stops a run that would never end: one in which no request begins or
// ends for longer than a sound program ever waits, one that outlives its bound
// of virtual time, and one that sends more requests than a sound run ever
// needs. A stopped run ends in an exception, which the oracle counts against
// "It ends".
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_rig.h"
#include "run_facts.h"
#include "time_bound.h"

namespace burnlet::testing::safety {

// What each showing of a Yes/No question returns, in order: IDYES, IDNO,
// or what a box that could not be shown returns (0 on Windows, -1 under
// Wine, IDOK with a quit request already queued). A showing past the end of
// its list is answered Yes; any box shown once the program has posted its
// quit returns IDOK, as a real one would with the quit queued.
struct AnswerScript {
  std::map<std::string, std::vector<int>> results;
};

// A close from outside the program: End Task, taskkill without /F, or
// WM_CLOSE sent by another program to either of its windows. The real
// windows hand each to the same place as the close box (Wine cases test
// that forwarding), so the bench plays them all as FakeWindow's
// CloseFromOutside. It comes when the program pumps its messages: at a
// pump, or while a box is up.
struct OutsideClose {
  enum class When {
    AfterRequests,   // at the first pump once `requests` requests came
    DuringBox,       // while the showing-th box with text `box` is up
    InsteadOfClick,  // once the scan is done, instead of the click
  };
  When when = When::AfterRequests;
  std::size_t requests = 0;
  std::string box;
  int showing = 1;
};

DescriptorValues DescriptorOf(const FirmwareBuild& firmwareBuild);

// Whether the witness stops a run that would not end, or leaves that to
// whoever runs it (a sweep has its own guard) and only notes what it saw.
enum class Stopping { StopsEndlessRuns, OnlyWatches };

class RunWitness {
 public:
  RunWitness(ProgramRig& rig, const TimeBounds& bounds,
             Stopping stopping = Stopping::StopsEndlessRuns);
  ~RunWitness();
  RunWitness(const RunWitness&) = delete;
  RunWitness& operator=(const RunWitness&) = delete;

  // Answers the Yes/No questions from the script (call once, before the
  // start); without it every question keeps the window's own answer.
  void UseAnswers(AnswerScript script);
  // Plays these closes from outside (call once, before the start).
  void UseCloses(std::vector<OutsideClose> closes);
  // Whether a close comes instead of the click on Update; CloseNow plays
  // it.
  bool ClosesInsteadOfClick() const;
  void CloseNow();
  // Call right before the click on Update, and right after the run.
  void NoteClick();
  void NoteRunEnd() { runActive_ = false; }
  void NoteException(const std::exception& error);

  // The facts of the finished run; scenario is what the layer was built
  // from (it names the drives).
  RunFacts Facts(const sim::Scenario& scenario) const;

 private:
  void Watch();
  void Arm();
  void Answer(const std::string& text);
  // Plays one close and notes how it played out; inBox: while a box is up.
  void Close(bool inBox);

  ProgramRig& rig_;
  TimeBounds bounds_;
  bool stops_ = true;
  std::function<void(const sim::RequestRecord&)> previousOnEnd_;
  std::size_t ended_ = 0;
  std::size_t executes_ = 0;
  std::size_t seenRecords_ = 0;
  std::size_t seenEnded_ = 0;
  sim::EventId watch_ = 0;
  sim::EventId deadline_ = 0;
  std::vector<std::pair<std::string, std::size_t>> shown_;
  std::map<std::string, std::deque<int>> answers_;
  std::vector<OutsideClose> closes_;
  std::vector<bool> closed_;
  std::vector<int> showings_;
  std::vector<CloseFacts> played_;
  bool runActive_ = false;
  std::vector<std::string> scanItems_;
  std::optional<std::size_t> clickRequests_;
  sim::TimePoint clickTime_{0};
  std::optional<std::string> exception_;
};

// Plays the user: starts the program, answers its questions (through the
// witness) and clicks Update when the window offers it, or closes the
// program instead when the witness has that close; keeps what the run
// throws.
void PlayUser(ProgramRig& rig, RunWitness& witness);

}  // namespace burnlet::testing::safety
