#pragma once
// A headless engine per test: fixed frame step, seeded random source, a
// temporary data dir that is removed afterwards, content from the repo.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"

namespace trawl::test {

std::filesystem::path MakeTempDir(const std::string& prefix);

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Override before SetUp runs (in the derived constructor) to change the options
  // (a data dir set there is used instead of the temporary one).
  EngineOptions options;
  std::unique_ptr<Engine> engine;
  std::filesystem::path dataDir;

  void Frames(int n) { engine->RunFrames(n); }
  void Seconds(double s) { engine->RunFor(s); }
  // True when some log line at `level` or above contains `text`.
  static bool Logged(const std::string& text, LogLevel level = LogLevel::Message);
};

}  // namespace trawl::test
