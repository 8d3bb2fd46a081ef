// The bounds of a run's virtual time.
#include "time_bound.h"

#include <chrono>

namespace burnlet::testing::safety {

namespace {

using namespace std::chrono_literals;

// Requests of the start-up scan per drive: INQUIRY, probe, and in the third
// pass INQUIRY, probe and vendor read (twice when a zero id byte 126 leaves
// open whether the id arrived).
constexpr std::size_t kScanRequestsPerDrive = 6;
// Requests of a drive's step on the window's thread besides its blocks: the
// brand INQUIRY, the revision INQUIRY, stop, TEST UNIT READY, eject, the
// vendor read (twice, as in the scan), and up to four INQUIRYs after the
// update.
constexpr std::size_t kStepWindowRequests = 11;
// The INQUIRY that verifies a failed commit runs on the worker thread.
constexpr std::size_t kVerifications = 1;
// The TEST UNIT READY poll after a commit: about two minutes, with room for
// "about", plus the request under way when they are up.
constexpr sim::Duration kPoll = 130s;
// The waits of a step: after the stop, before the verification, after the
// commit and before the INQUIRY retries.
constexpr sim::Duration kFixedWaits = 3s + 3s + 5s + 1s;
constexpr sim::Duration kMargin = 10s;
constexpr std::size_t kPollTries = 100;

}  // namespace

TimeBounds BoundsFor(const BuildView& build, std::size_t drives) {
  const sim::Duration window = 31s;
  const sim::Duration worker =
      std::chrono::seconds(build.Descriptor().timeoutSeconds) + 31s;
  std::size_t windowBlocks = 0;
  std::size_t workerBlocks = 0;
  const std::uint32_t blockSize = build.Descriptor().blockSize;
  for (const UploadRegion& region : build.Regions()) {
    const std::size_t blocks = (region.end - region.begin) / blockSize;
    (region.afterFirstCommit ? workerBlocks : windowBlocks) += blocks;
  }
  const auto commits = static_cast<std::size_t>(build.CommitsPerDrive());
  TimeBounds b;
  b.scan = static_cast<long>(drives * kScanRequestsPerDrive) * window + kMargin;
  b.step = static_cast<long>(kStepWindowRequests + windowBlocks) * window +
           static_cast<long>(commits + kVerifications + workerBlocks) * worker +
           kPoll + window + kFixedWaits + kMargin;
  b.total = b.scan + static_cast<long>(drives) * b.step + kMargin;
  b.quiet = worker + kFixedWaits + 60s;
  b.requests = 100 + drives * (kScanRequestsPerDrive + kStepWindowRequests +
                               windowBlocks + workerBlocks + commits +
                               kVerifications + kPollTries);
  return b;
}

}  // namespace burnlet::testing::safety
