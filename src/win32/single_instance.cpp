// The single-instance hand-over.
#include "win32/single_instance.h"

#include <string>

#include "common/texts.h"
#include "win32/windows_api.h"

namespace burnlet::win32 {

bool HandOverToRunningInstance() {
  HWND running = ::FindWindowA(nullptr, std::string(texts::kAppTitle).c_str());
  if (running == nullptr) return false;
  HWND popup = ::GetLastActivePopup(running);
  if (::IsIconic(running)) ::ShowWindow(running, SW_RESTORE);
  ::SetForegroundWindow(popup);
  return true;
}

}  // namespace burnlet::win32
