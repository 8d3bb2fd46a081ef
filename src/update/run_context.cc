// Commands addressed to the run's drive and the way a step ends the run.
#include "update/run_context.h"

#include "commands/commands.h"
#include "common/texts.h"

namespace burnlet {

RunContext::RunContext(ProgramState& programState)
    : state(programState),
      window(programState.window),
      descriptor(programState.descriptor) {}

bool RunContext::Address() {
  if (state.Ended()) return false;
  state.drives.CurrentDrive = drive;
  return true;
}

bool RunContext::Inquiry() {
  return Address() && CmdInquiry(state.transport, kInquiryLength);
}

bool RunContext::TestUnitReady() {
  return Address() && CmdTestUnitReady(state.transport);
}

bool RunContext::StartStop(std::uint8_t control) {
  return Address() && CmdStartStop(state.transport, control, 0);
}

bool RunContext::VendorRead() {
  return Address() && CmdVendorRead(state.transport, kHardwareIdSelector);
}

// The drive's first block write starts the time in which the session may
// not end and the system may not sleep.
bool RunContext::VendorWrite(std::uint32_t offset,
                             std::span<const std::uint8_t> block) {
  if (!Address()) return false;
  state.HoldSession();
  return SendBlock(state.transport, offset, block);
}

bool RunContext::VendorCommit() {
  return Address() && CmdVendorCommit(state.transport, descriptor.CommitMode());
}

std::span<const std::uint8_t> RunContext::Buffer() {
  return state.transport.CommandBuffer();
}

SenseReading RunContext::Sense() const { return state.transport.LastSense(); }

bool RunContext::Pump(Milliseconds duration) {
  state.PumpDelay(duration);
  return !state.Ended();
}

bool RunContext::AskYes(std::string_view question) {
  return IsYes(window.ShowMessage(question, texts::kCaptionRavelin,
                                  kMbYesNo | kMbIconInformation));
}

bool RunContext::EndRun(const RunEnding& ending) {
  burnlet::EndRun(state, ending);
  return false;
}

bool RunContext::EndRunOnFailure(const RunEnding& ending) {
  if (state.Ended()) return false;
  return EndRun(ending);
}

}  // namespace burnlet
