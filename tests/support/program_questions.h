// The program's questions, the Yes/No boxes its user answers, as the test
// harnesses know them: each with the short name that generated runs and
// their JSON use, and where in a run it is asked. Every harness that plays
// the user, draws the answers, names the boxes or judges how a run ended
// reads this one table, so a question added here is answered, drawn No and
// judged in all of them.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

#include "common/texts.h"

namespace burnlet::testing {

// Where in a run a question is asked.
enum class QuestionTime {
  StartUp,       // in the start-up scan: No ends the program
  UpdateRun,     // in the update run, for a drive: No ends the run
  AfterSuccess,  // after the run succeeded: the restart
};

struct ProgramQuestion {
  std::string_view name;
  std::string_view text;
  QuestionTime asked;
};

inline constexpr std::array kProgramQuestions = {
    ProgramQuestion{"admin", texts::kAdminQuestion, QuestionTime::StartUp},
    ProgramQuestion{"older", texts::kOlderQuestion, QuestionTime::UpdateRun},
    ProgramQuestion{"same", texts::kSameQuestion, QuestionTime::UpdateRun},
    ProgramQuestion{"eject", texts::kEjectQuestion, QuestionTime::UpdateRun},
    ProgramQuestion{"restart", texts::kRestartQuestion,
                    QuestionTime::AfterSuccess},
};

// Whether text is a question of the update run, whose No ends the run.
inline bool IsUpdateRunQuestion(std::string_view text) {
  return std::any_of(kProgramQuestions.begin(), kProgramQuestions.end(),
                     [text](const ProgramQuestion& question) {
                       return question.asked == QuestionTime::UpdateRun &&
                              question.text == text;
                     });
}

}  // namespace burnlet::testing
