#include "support/engine_fixture.h"

#include <random>

namespace trawl::test {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  auto base = std::filesystem::temp_directory_path();
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    auto p = base / (prefix + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(p)) return p;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

void EngineTest::SetUp() {
  // A derived fixture may point the engine at a data dir of its own; a test
  // that runs SetUp again gets a fresh one of ours.
  const bool ownDir = options.dataDir.empty() || options.dataDir == dataDir;
  dataDir = MakeTempDir("trawl-test");
  if (options.contentDir.empty()) options.contentDir = TRAWL_SOURCE_CONTENT;
  if (ownDir) options.dataDir = dataDir;
  options.headless = true;
  Log::Clear();
  Log::SetEchoLevel(LogLevel::Error);
  engine = std::make_unique<Engine>(options);
}

void EngineTest::TearDown() {
  engine.reset();
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  Log::SetEchoLevel(LogLevel::Message);
}

bool EngineTest::Logged(const std::string& text, LogLevel level) {
  for (auto& e : Log::entries())
    if (e.level >= level && e.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace trawl::test
