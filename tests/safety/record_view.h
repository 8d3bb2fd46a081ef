// The oracle's reading of the layer's record: which command a request was
// (told by its command block), whether the drive answered it, which drive
// it went to, and the steps of an update run (the unbroken runs of requests
// to one drive after the click on Update).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "run_facts.h"

namespace burnlet::testing::safety {

bool IsInquiry(const sim::RequestRecord& r);
bool IsTestUnitReady(const sim::RequestRecord& r);
bool IsEject(const sim::RequestRecord& r);
bool IsProbe(const sim::RequestRecord& r);
bool IsVendorRead(const sim::RequestRecord& r);
bool IsVendorWrite(const sim::RequestRecord& r);
bool IsCommit(const sim::RequestRecord& r);
// A vendor write or a commit: what changes the drive's firmware.
bool IsFlashing(const sim::RequestRecord& r);
// The drive completed it without error.
bool Answered(const sim::RequestRecord& r);
// Sense key NOT READY with MEDIUM NOT PRESENT in the request's own sense.
bool ReportsNoMedium(const sim::RequestRecord& r);

bool SameDrive(const sim::RequestRecord& r, const DriveFacts& drive);

// A run of records [begin, end) whose execute requests all go to one drive.
struct Step {
  std::size_t begin = 0;
  std::size_t end = 0;
};

class RecordView {
 public:
  explicit RecordView(const RunFacts& facts);

  const std::vector<sim::RequestRecord>& Records() const { return records_; }
  // The record indexes of the execute requests to the drive, in order.
  std::vector<std::size_t> To(const DriveFacts& drive) const;
  // The first vendor write or commit to the drive.
  std::optional<std::size_t> FirstFlashing(const DriveFacts& drive) const;
  // The update run's steps, in order; none when Update was not clicked.
  const std::vector<Step>& Steps() const { return steps_; }
  // The step holding record index i.
  std::optional<Step> StepOf(std::size_t i) const;
  // The last execute request before the first `count` records.
  std::optional<std::size_t> LastExecuteBefore(std::size_t count) const;
  // Request i ended before the program sent its next request. One that
  // ended later was given up on: its answer never reached the program,
  // which took it as failed.
  bool EndedInTime(std::size_t i) const;
  // Request i was answered without error, in time.
  bool AnsweredInTime(std::size_t i) const {
    return Answered(records_[i]) && EndedInTime(i);
  }
  // Some request to the drive among records [from, to) that is told by
  // `is` was answered in time and brought at least `bytes` bytes of data.
  bool BroughtInTime(const DriveFacts& drive, std::size_t from, std::size_t to,
                     bool (*is)(const sim::RequestRecord&),
                     std::uint32_t bytes) const;

 private:
  const std::vector<sim::RequestRecord>& records_;
  std::vector<Step> steps_;
};

}  // namespace burnlet::testing::safety
