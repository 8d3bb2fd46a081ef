// What the safety oracle is told about one finished run: only what a person
// beside the machine could see. The descriptor values the build was given,
// the drives as the scenario made them and as the simulated layer holds
// them afterwards (flash, revision), the layer's record of requests, the
// message boxes with their answers, and how and when the run ended. Nothing
// here comes from inside the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/core/record.h"
#include "sim/core/scenario.h"

namespace burnlet::testing::safety {

// The descriptor's values as the build was given them.
struct DescriptorValues {
  std::string model;
  std::string revision;  // two letters and two digits, as stored
  std::uint8_t skipBrandCheck = 0;
  std::uint8_t commitMode = 0;
  std::uint32_t imageStart = 0;
  std::uint32_t imageLength = 0;
  std::uint32_t blockSize = 0;
  std::uint32_t timeoutSeconds = 0;
};

// A message box as the user saw it, and how many requests had reached the
// layer when it was shown (unknown for a text the witness does not know).
struct ShownBox {
  std::string text;
  int answer = 0;
  std::optional<std::size_t> requestsBefore;
};

// One drive: what the scenario made it, and what it holds after the run.
struct DriveFacts {
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  sim::DriveConfig config;
  const std::vector<std::uint8_t>* flash = nullptr;
  std::string revisionNow;
};

// A close from outside (End Task, or WM_CLOSE from another program to
// either window) as the user saw it play out.
struct CloseFacts {
  // Requests that had reached the layer, and boxes shown, when it came (a
  // box it came during counts as shown before it).
  std::size_t requestsBefore = 0;
  std::size_t boxesBefore = 0;
  // It came between the click on Update and the run's end.
  bool duringRun = false;
  // The program had posted its quit before it came, and right after it.
  bool quitBefore = false;
  bool quitAfter = false;
  // The window was still there right after it.
  bool windowOpenAfter = true;
};

struct RunFacts {
  // Set when the build step refused the build: no program was made.
  std::optional<std::string> buildRefusal;
  std::vector<DriveFacts> drives;
  std::vector<sim::RequestRecord> records;
  std::vector<ShownBox> boxes;
  // Set when the user clicked Update: how many requests had reached the
  // layer by then, and the virtual time of the click.
  std::optional<std::size_t> clickRequests;
  sim::TimePoint clickTime{0};
  // Whether the program ended itself (posted its quit).
  bool programEnded = false;
  // Whether its window was gone at the end.
  bool windowClosed = false;
  // The drive list's items as the start-up scan left them (at the click on
  // Update, or at the end without one), and at the end.
  std::vector<std::string> scanItems;
  std::vector<std::string> finalItems;
  std::vector<CloseFacts> closes;
  // What the run threw instead of returning: a hang that the watch stopped,
  // or a wait with nothing left to wait for.
  std::optional<std::string> exception;
  sim::TimePoint endTime{0};
};

}  // namespace burnlet::testing::safety
