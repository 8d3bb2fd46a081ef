// The start-up's integrity check of the carried descriptor and image.
#include "app/firmware_integrity.h"

#include <string>

#include "common/texts.h"
#include "image/firmware_check.h"
#include "image/firmware_template.h"
#include "state/run_ending.h"

namespace burnlet {

namespace {

// Tells the user, leaves the window without list and buttons and ends.
bool Refuse(ProgramState& state, std::string_view text,
            std::string_view panel) {
  RunEnding ending = RunEnding::Message(text, texts::kCaptionRavelin,
                                        kMbIconInformation, SystemMenu::Leave);
  ending.window = WindowAfter::Emptied;
  ending.panel = panel;
  EndRun(state, ending);
  return false;
}

}  // namespace

bool CheckBuiltInFirmware(ProgramState& state) {
  if (IsFirmwareTemplate(state.descriptorBytes, state.slot)) {
    return Refuse(state, texts::kTemplateNotAnUpdater, texts::kPanelTemplate);
  }
  const auto refusal = CheckFirmware(state.descriptorBytes, state.slot);
  if (!refusal) return true;
  std::string text(texts::kFirmwareIntegrityFailed);
  text += *refusal;
  return Refuse(state, text, texts::kPanelFirmwareRefused);
}

}  // namespace burnlet
