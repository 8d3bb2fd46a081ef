// The start-up's integrity check of the carried descriptor and image.
#include "app/firmware_integrity.h"

#include <string>

#include "common/texts.h"
#include "image/firmware_check.h"

namespace burnlet {

bool CheckBuiltInFirmware(ProgramState& state) {
  const auto refusal = CheckFirmware(state.descriptorBytes, state.slot);
  if (!refusal) return true;
  std::string text(texts::kFirmwareIntegrityFailed);
  text += *refusal;
  state.window.ShowMessage(text, texts::kCaptionRavelin, kMbIconInformation);
  state.window.SetDriveListVisible(false);
  state.window.SetButtonsVisible(false);
  state.window.SetPanelText(texts::kPanelFirmwareRefused);
  state.EndProgram();
  return false;
}

}  // namespace burnlet
