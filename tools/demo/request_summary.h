// What reached each drive, summed up from the simulated layer's record (one
// JSON object per request, see docs/simulated-drives.md): the commands sent,
// the blocks written and the commits with their outcome.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace burnlet::demo {

// How often one kind of command was sent to a drive, and how often it did
// not complete without error.
struct CommandCount {
  std::string name;
  int sent = 0;
  int failed = 0;
};

struct CommitOutcome {
  std::uint8_t mode = 0;
  std::uint8_t status = 0;  // 1 done, 2 aborted, 4 error, 0 still running
  std::optional<std::int64_t> milliseconds;  // none while still running
  std::string sense;                         // hex, on a failure
};

struct DriveActivity {
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  // Every command but the block writes and the commits, in order of first
  // use.
  std::vector<CommandCount> commands;
  std::uint32_t blocksWritten = 0;  // writes the drive took
  std::uint32_t blocksRefused = 0;
  std::uint64_t bytesWritten = 0;
  // The stretch the taken writes cover, [lowest offset, highest end).
  std::uint64_t writtenFrom = 0;
  std::uint64_t writtenTo = 0;
  std::vector<CommitOutcome> commits;
};

struct RecordSummary {
  std::vector<DriveActivity> drives;  // in order of first request
  std::string layerError;  // the layer's own complaint (a bad scenario)
};

// Reads the record; throws std::runtime_error on a line that is no record.
RecordSummary SummarizeRecord(std::istream& record);

}  // namespace burnlet::demo
