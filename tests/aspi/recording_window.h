// A Window for transport tests: keeps the progress bar's state and records
// every status text, progress change, message box and message pump in
// order, so a test can compare the whole visible sequence.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ports/window.h"

namespace burnlet::testing {

class RecordingWindow : public Window {
 public:
  std::vector<std::string> events;
  ProgressState bar{0, 100, 0};
  bool progressEnabled = true;
  int pumps = 0;
  std::function<void()> onPump;

  void SetStatusText(std::string_view text) override {
    events.push_back("status:" + std::string(text));
  }
  void SetProgressEnabled(bool enabled) override {
    progressEnabled = enabled;
    events.push_back(enabled ? "bar:on" : "bar:off");
  }
  ProgressState Progress() override { return bar; }
  void SetProgressRange(int min, int max) override {
    bar.min = min;
    bar.max = max;
  }
  void SetProgressPosition(int position) override {
    bar.position = position;
    events.push_back("pos:" + std::to_string(position));
  }
  int ShowMessage(std::string_view text,
                  std::optional<std::string_view> caption,
                  std::uint32_t style) override {
    events.push_back("box:" + std::string(text) + "|" +
                     std::string(caption.value_or("<none>")) + "|" +
                     std::to_string(style));
    return kIdOk;
  }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump();
  }

  // Not used by the transport.
  void SetCaption(std::string_view) override {}
  void SetSystemMenu(bool) override {}
  void Close() override {}
  void AddDriveItem(std::string_view) override {}
  void SetDriveItemText(int, std::string_view) override {}
  int DriveItemCount() override { return 0; }
  void SelectDriveItem(int) override {}
  int SelectedDriveItem() override { return -1; }
  void FocusDriveList() override {}
  void SetDriveListVisible(bool) override {}
  void SetDriveListEnabled(bool) override {}
  void SetRevisionText(std::string_view) override {}
  std::string RevisionText() override { return {}; }
  void SetUpdateEnabled(bool) override {}
  void SetExitEnabled(bool) override {}
  void SetButtonsVisible(bool) override {}
  void SetPanelText(std::string_view) override {}
  void SetTimerEnabled(TimerId, bool) override {}
  void PostQuit() override {}
};

}  // namespace burnlet::testing
