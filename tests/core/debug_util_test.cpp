// The debug log: chatter only with the switch, errors always.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/chronos.h"
#include "core/debug_util.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class DebugLog : public test::GameTest {};

TEST_F(DebugLog, DebugLinesPrintOnlyWithTheSwitchButErrorsAlways) {
  DebugUtil::Log("quiet message");
  DebugUtil::LogWarning("quiet warning");
  DebugUtil::LogError("loud error");
  EXPECT_FALSE(Logged("quiet"));
  EXPECT_TRUE(Logged("loud error", LogLevel::Error));
  DebugUtil::isDebugBuild = true;
  // An empty call is enough to start the utility object, whose start-up lines are checked below.
  // The switch must already be on, because those lines are written as debug output.
  Chronos::WaitOnSecond([] {}, 0);
  Frames(1);
  EXPECT_TRUE(Logged("Chronos usage detected!!"));
  EXPECT_TRUE(Logged("Chronos Init..."));
  EXPECT_TRUE(Logged("Chronos Init Done!"));
}

}  // namespace
}  // namespace trawl
