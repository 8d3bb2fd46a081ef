// How a run of the program ends, and the one place that ends it. Each step
// that ends the run (a refusal, a failure, a No to a question, the restart
// question) says how in a RunEnding: the box and its caption and style, what
// becomes of the window, and whether biSystemMenu comes back. EndRun shows
// it and ends the program; no step ends the program by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "state/program_state.h"

namespace burnlet {

// Whether biSystemMenu is put back before the program ends.
enum class SystemMenu { Leave, PutBack };

// What becomes of the window once the box has been answered.
enum class WindowAfter {
  // As the run left it.
  Stays,
  // Closed by the run itself: the one close allowed while a run is under
  // way, after a failed commit. The close handler ends the program too.
  Closes,
  // Without list and buttons, the panel saying why: a refusal at start-up.
  Emptied,
};

struct RunEnding {
  // A box with this text, caption and style; a question's answer is handed
  // back by EndRun.
  static RunEnding Message(std::string_view text,
                           std::optional<std::string_view> caption,
                           std::uint32_t style, SystemMenu menu);
  // A question's No ends the run: the question said why, no box follows.
  static RunEnding Answered(SystemMenu menu);
  // A failed commit: the box, then the window closed and biSystemMenu back.
  static RunEnding ClosingWindow(std::string_view text);

  // The box, or none when a question's answer ends the run.
  std::optional<std::string> text;
  // The caption and the panel are texts that outlive the ending.
  std::optional<std::string_view> caption;  // none: the system's default
  std::uint32_t style = kMbOk;
  WindowAfter window = WindowAfter::Stays;
  std::string_view panel;  // with WindowAfter::Emptied
  SystemMenu menu = SystemMenu::Leave;
};

// Ends the run as ending says: the session's hold released, the box, the
// window, biSystemMenu, then EndProgram. Returns the box's answer (0 when
// no box is shown).
// biSystemMenu comes back when the run refuses the descriptor or the drive
// (its checks or their question) or a write, commit or the last INQUIRY
// fails; never for an empty queue, a carried image unfit for the drive (no
// entry, checksum, reference byte), No to the eject, a start-up ending or
// the restart question.
int EndRun(ProgramState& state, const RunEnding& ending);

}  // namespace burnlet
