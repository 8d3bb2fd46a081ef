// A stand-in for an ASPI layer or bridge that completes a data-in request
// with good status and fewer bytes than asked, copying only the bytes it
// received (as USB and ATAPI bridges do, and our NT layer passes on). It
// wraps the simulated layer's entry points; for the requests a test chooses
// it puts back, past the bytes kept, what the data area held before the
// request. The simulated drives must answer those requests at once (no
// latency), so that the reply is complete when the layer's call returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ports/aspi_entry_points.h"

namespace burnlet::testing {

class ShortReplies {
 public:
  // inner: the entry points that reach the drives. dataArea: the data area
  // the program's requests use at the time of the call.
  ShortReplies(const AspiEntryPoints& inner,
               std::function<std::span<std::uint8_t>()> dataArea);
  ~ShortReplies();
  ShortReplies(const ShortReplies&) = delete;
  ShortReplies& operator=(const ShortReplies&) = delete;

  // The entry points that pass through this wrapper. Only one wrapper can
  // be reached through them at a time: the one made last.
  AspiEntryPoints EntryPoints() const;

  // The occurrence-th data-in request (1-based, counted from now on) to
  // target whose command block starts with prefix brings only its first
  // kept bytes; with fromOn, so does every later such request.
  void Cut(std::uint8_t target, std::vector<std::uint8_t> prefix,
           std::uint32_t occurrence, std::size_t kept, bool fromOn = false);

  std::uint32_t Send(void* request);

 private:
  struct Rule {
    std::uint8_t target;
    std::vector<std::uint8_t> prefix;
    std::uint32_t occurrence;
    std::size_t kept;
    bool fromOn;
    std::uint32_t seen = 0;
  };

  AspiEntryPoints inner_;
  std::function<std::span<std::uint8_t>()> dataArea_;
  std::vector<Rule> rules_;
};

}  // namespace burnlet::testing
