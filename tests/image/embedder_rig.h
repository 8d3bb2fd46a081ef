// The fixture both burnlet-embed test files share: a folder of the test's
// own, and the tool's command line run as a user types it, keeping what it
// printed.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "embedder.h"
#include "test_dir.h"

namespace burnlet::testing {

class EmbedderRig : public ::testing::Test {
 protected:
  explicit EmbedderRig(const std::string& dirPrefix) : dir_(dirPrefix) {}

  // Runs the command line; returns the exit code, keeps what it printed.
  int Run(const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    out_.str("");
    err_.str("");
    return RunEmbedder(views, out_, err_);
  }

  TestDir dir_;
  std::ostringstream out_;
  std::ostringstream err_;
};

}  // namespace burnlet::testing
