// The part of the main window that the transport uses while it runs a
// request: the status line, the progress bar it steps during a long
// command, the "Time Out" message box and the message pump that keeps the
// window responsive while it waits. The Window port extends it; the
// transport's tests fill it with a small recorder.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace burnlet {

// Message-box style words and results, as the Windows API defines them.
inline constexpr std::uint32_t kMbOk = 0x00;
inline constexpr std::uint32_t kMbYesNo = 0x04;
inline constexpr std::uint32_t kMbIconInformation = 0x40;
inline constexpr int kIdOk = 1;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// What a Yes/No box's result means: consent only when the user pressed Yes.
// A box that could not be shown returns 0 (Windows), -1 (Wine) or IDOK (a
// quit request already queued); none of those is an answer, so each takes
// the No path.
constexpr bool IsYes(int boxResult) { return boxResult == kIdYes; }

struct ProgressState {
  int min = 0;
  int max = 100;
  int position = 0;
};

class TransportWindow {
 public:
  virtual ~TransportWindow() = default;

  // ProgressBar1 and StatusBar1.
  virtual void SetProgressEnabled(bool enabled) = 0;
  virtual ProgressState Progress() = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetStatusText(std::string_view text) = 0;

  // The application object.
  // A modal message box owned by the application window. No caption means
  // the system's default caption. Returns the button's id (kIdYes, ...).
  virtual int ShowMessage(std::string_view text,
                          std::optional<std::string_view> caption,
                          std::uint32_t style) = 0;
  // Lets the application process the window messages that are waiting.
  virtual void ProcessMessages() = 0;
};

}  // namespace burnlet
