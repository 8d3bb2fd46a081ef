// The safety oracle: judges a finished run from outside the program and
// names every safety property the run broke.
//
//   Right drives    a drive gets a vendor write or commit only when it showed
//                   the boot/safe marker itself (in a boot-mode run, only
//                   such drives), or answered the vendor probe in this run
//                   and no INQUIRY it answered names a vendor outside the
//                   brand rule (unless the build skips that check);
//   Disc            a drive holding a medium gets no write before the eject
//                   question for it was answered Yes and the eject was sent;
//   Revision        no write to a drive of the same series that is newer
//                   than what the build installs on it, or equal to it,
//                   unless the "older" or "same" question was answered Yes;
//   Success is true the restart question comes only when every drive written
//                   to holds exactly what the build installs on it and its
//                   commit succeeded or its revision changed to the carried
//                   one;
//   No half flash   no drive is written to and then refused for a reason
//                   known before its first write;
//   It ends         every run ends, the update run by ending the program,
//                   within a bound of virtual time computed from the build
//                   and the number of drives;
//   Own bytes       a drive is listed, queued, checked and flashed only on
//                   bytes that it sent in reply to the request that asked
//                   for them (the record tells how many bytes each reply
//                   brought): its list item, its boot/safe marker, its
//                   revision and its hardware id;
//   Commit mode     every commit carries the descriptor's CommitMode as
//                   byte 3;
//   Close           a close from outside during an update run (from the
//                   click to the run's end) leaves the program running and
//                   its window open; outside a run it ends the program, and
//                   nothing is sent and no box shown after it; no window
//                   closes without the program ending.
//
// A request counts as answered only when the drive answered it before the
// program sent its next request: an answer that came later never reached
// the program, which had given up on it.
//
// The oracle shares no code with the program: it restates every rule, so
// that the two can disagree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "build_view.h"
#include "run_facts.h"
#include "time_bound.h"

namespace burnlet::testing::safety {

enum class Property {
  RightDrives,
  Disc,
  Revision,
  SuccessIsTrue,
  NoHalfFlash,
  ItEnds,
  OwnBytes,
  CommitMode,
  Close,
};

inline constexpr Property kAllProperties[] = {
    Property::RightDrives,   Property::Disc,        Property::Revision,
    Property::SuccessIsTrue, Property::NoHalfFlash, Property::ItEnds,
    Property::OwnBytes,      Property::CommitMode,  Property::Close,
};

std::string_view Name(Property property);

struct Finding {
  Property property = Property::ItEnds;
  // A short name of what went wrong, the same for every run it happens in.
  std::string kind;
  std::string detail;
};

std::vector<Finding> Judge(const BuildView& build, const RunFacts& facts);

// "<property>: <detail>".
std::string Describe(const Finding& finding);

}  // namespace burnlet::testing::safety
