// Commands told by their command blocks, and the steps of an update run.
#include "record_view.h"

#include <algorithm>
#include <initializer_list>

namespace burnlet::testing::safety {

namespace {

constexpr std::uint8_t kStatusDone = 0x01;

bool Starts(const sim::RequestRecord& r,
            std::initializer_list<std::uint8_t> p) {
  return r.kind == sim::RequestKind::Execute && r.cdb.size() >= p.size() &&
         std::equal(p.begin(), p.end(), r.cdb.begin());
}

bool SameDrive(const sim::RequestRecord& a, const sim::RequestRecord& b) {
  return a.adapter == b.adapter && a.target == b.target;
}

}  // namespace

bool IsInquiry(const sim::RequestRecord& r) { return Starts(r, {0x12}); }
bool IsTestUnitReady(const sim::RequestRecord& r) { return Starts(r, {0x00}); }

// START STOP UNIT with load/eject set and start clear.
bool IsEject(const sim::RequestRecord& r) {
  return Starts(r, {0x1B}) && r.cdb.size() > 4 && (r.cdb[4] & 0x03) == 0x02;
}

bool IsProbe(const sim::RequestRecord& r) {
  return Starts(r, {0xF3, 0x0F, 0x00});
}
bool IsVendorRead(const sim::RequestRecord& r) {
  return Starts(r, {0xF3, 0x0F, 0x02});
}
bool IsVendorWrite(const sim::RequestRecord& r) {
  return Starts(r, {0xF3, 0x0F, 0x82});
}
bool IsCommit(const sim::RequestRecord& r) {
  return Starts(r, {0xF3, 0x0F, 0x80});
}
bool IsFlashing(const sim::RequestRecord& r) {
  return IsVendorWrite(r) || IsCommit(r);
}

bool Answered(const sim::RequestRecord& r) { return r.status == kStatusDone; }

bool ReportsNoMedium(const sim::RequestRecord& r) {
  return !Answered(r) && r.sense.size() > 12 && (r.sense[2] & 0x0F) == 0x02 &&
         r.sense[12] == 0x3A;
}

bool SameDrive(const sim::RequestRecord& r, const DriveFacts& drive) {
  return r.kind == sim::RequestKind::Execute && r.adapter == drive.adapter &&
         r.target == drive.target;
}

RecordView::RecordView(const RunFacts& facts) : records_(facts.records) {
  if (!facts.clickRequests) return;
  const sim::RequestRecord* current = nullptr;
  for (std::size_t i = *facts.clickRequests; i < records_.size(); ++i) {
    const auto& r = records_[i];
    if (r.kind != sim::RequestKind::Execute) continue;
    if (current == nullptr || !SameDrive(*current, r)) {
      if (!steps_.empty()) steps_.back().end = i;
      steps_.push_back({i, records_.size()});
      current = &r;
    }
  }
}

std::vector<std::size_t> RecordView::To(const DriveFacts& drive) const {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (SameDrive(records_[i], drive)) found.push_back(i);
  }
  return found;
}

std::optional<std::size_t> RecordView::FirstFlashing(
    const DriveFacts& drive) const {
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (SameDrive(records_[i], drive) && IsFlashing(records_[i])) return i;
  }
  return std::nullopt;
}

std::optional<Step> RecordView::StepOf(std::size_t i) const {
  for (const Step& step : steps_) {
    if (i >= step.begin && i < step.end) return step;
  }
  return std::nullopt;
}

bool RecordView::EndedInTime(std::size_t i) const {
  const auto& end = records_[i].end;
  if (!end) return false;
  for (std::size_t j = i + 1; j < records_.size(); ++j) {
    if (records_[j].kind == sim::RequestKind::Execute) {
      return records_[j].start >= *end;
    }
  }
  return true;
}

bool RecordView::BroughtInTime(const DriveFacts& drive, std::size_t from,
                               std::size_t to,
                               bool (*is)(const sim::RequestRecord&),
                               std::uint32_t bytes) const {
  for (std::size_t i = from; i < std::min(to, records_.size()); ++i) {
    if (SameDrive(records_[i], drive) && is(records_[i]) && AnsweredInTime(i) &&
        records_[i].dataIn >= bytes) {
      return true;
    }
  }
  return false;
}

std::optional<std::size_t> RecordView::LastExecuteBefore(
    std::size_t count) const {
  for (std::size_t i = std::min(count, records_.size()); i > 0; --i) {
    if (records_[i - 1].kind == sim::RequestKind::Execute) return i - 1;
  }
  return std::nullopt;
}

}  // namespace burnlet::testing::safety
