// What every step of an update run shares: the program's state, the drive the
// run is on, the run's own revision number and reference byte, the commands
// addressed to that drive, and the way a step ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "image/family_table.h"
#include "state/program_state.h"
#include "state/run_ending.h"

namespace burnlet {

class RunContext {
 public:
  explicit RunContext(ProgramState& programState);

  ProgramState& state;
  Window& window;
  const FirmwareDescriptor& descriptor;

  // The DriveTable index of the drive being updated, kept apart from
  // CurrentDrive, which the drive list can change while messages are pumped.
  std::uint8_t drive = 0;
  // The run's own number of the drive's revision, 0 until its first capture.
  std::uint8_t DriveRevNumber = 0;
  // The revision this run installs on the drive: Revision, or in a packed
  // build Revision's letters with the digits of the drive's own entry.
  std::array<char, 4> installedRevision{};
  // The drive's four revision bytes before its upload; none when its
  // revision could not be read.
  std::optional<std::array<char, 4>> revisionBefore;
  // Family C compares this with two image bytes; no step sets it.
  std::uint8_t referenceByte = kReferenceByte;

  // Commands to the run's drive. Each points CurrentDrive at it first, and
  // none is sent once the program has ended (it then reports failure).
  bool Inquiry();
  bool TestUnitReady();
  bool StartStop(std::uint8_t control);
  bool VendorRead();
  bool VendorWrite(std::uint32_t offset, std::span<const std::uint8_t> block);
  bool VendorCommit();

  std::span<const std::uint8_t> Buffer();
  // The last request's sense, read the one way (aspi/sense_reading.h).
  SenseReading Sense() const;

  // Waits with the window responsive; false when the program ended meanwhile.
  bool Pump(Milliseconds duration);

  // A question with Yes and No; only IDYES counts as Yes (see IsYes).
  bool AskYes(std::string_view question);

  // Ends the run as ending says, in the one place (EndRun of
  // state/run_ending.h), and returns false for the step to hand on.
  bool EndRun(const RunEnding& ending);
  // The same after a command failed, unless the program had already ended
  // meanwhile: the failure came from that, and nothing more is shown.
  bool EndRunOnFailure(const RunEnding& ending);

 private:
  bool Address();
};

}  // namespace burnlet
