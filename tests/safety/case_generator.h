// Draws a whole run from a seed: a build of one of the families (A, B raw,
// B packed with one or two entries, C with or without a second region,
// now and then with damaged reference bytes or a cut-off packed file, or
// with a partial last block in one of its regions), made through the build
// step or handed to the program as it is (a program patched past the build
// step); one to eight drives of our brands in either case and of other
// makers (series letters that match or not, numbers 0 to 99, boot markers,
// markers in the wrong case, another drive's strings, an additional length
// that does not cover the fields, media, the vendor command answered or
// refused, hardware ids of entry 1, entry 2 or none, commits that succeed,
// fail, fail but program or run past TimeoutSeconds, with or without unit
// attentions); a layer with or without a default time-out; up to three
// faults of any kind at any request and up to two replies cut short with
// good status (from none to all but one of their bytes); Yes or No to each
// question, now and then a box that fails (0, -1, IDOK) or returns
// IDCANCEL; and now and then a close from outside at any point of the run.
// The same seed always draws the same run.
#pragma once

#include <cstdint>

#include "safety_case.h"

namespace burnlet::testing::safety {

SafetyCase DrawCase(std::uint64_t seed);

}  // namespace burnlet::testing::safety
