// Deferred calls: one hidden utility object, each call on its own clock.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/chronos.h"
#include "core/debug_util.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class Deferred : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    DebugUtil::isDebugBuild = false;
  }
  void TearDown() override {
    DebugUtil::isDebugBuild = false;
    EngineTest::TearDown();
  }
  int ChronosObjects() {
    int n = 0;
    for (auto& o : engine->scene().objects())
      if (!o->IsDestroyed() && o->name == "[UTILITY]Chronos") ++n;
    return n;
  }
};

TEST_F(Deferred, DeferredCallsMakeOneHiddenUtilityObjectAndRunOnTheirClock) {
  int scaled = 0, real = 0;
  Chronos::WaitOnSecond([&] { ++scaled; }, 1);
  Chronos::WaitOnRealtimeSecond([&] { ++real; }, 1);
  EXPECT_EQ(ChronosObjects(), 1);
  ASSERT_NE(Chronos::instance(), nullptr);
  EXPECT_TRUE(Chronos::instance()->gameObject()->hidden);
  Time::SetTimeScale(0);
  Seconds(1.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_EQ(scaled, 1);
  EXPECT_TRUE(Chronos::chronosInit);
}

TEST_F(Deferred, ZeroDelayNeverRunsInsideTheSchedulingCall) {
  int calls = 0;
  Chronos::WaitOnRealtimeSecond([&] { ++calls; }, 0);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Deferred, ASecondChronosDestroysItsOwnObject) {
  Chronos::CheckInit();
  Chronos* first = Chronos::instance();
  GameObject* extra = GameObject::Create("extra");
  extra->AddComponent<Chronos>();
  Frames(1);
  EXPECT_EQ(Chronos::instance(), first);
  EXPECT_EQ(engine->scene().FindByName("extra"), nullptr);
}

TEST_F(Deferred, ADestroyedUtilityObjectIsRemadeAndItsWaitsNeverFire) {
  int lost = 0, kept = 0;
  Chronos::WaitOnSecond([&] { ++lost; }, 0.5f);
  Destroy(Chronos::instance()->gameObject());
  Frames(1);
  Chronos::WaitOnSecond([&] { ++kept; }, 0.1f);
  EXPECT_EQ(ChronosObjects(), 1);
  Seconds(1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(kept, 1);
}

// The old object is only marked until the frame ends: a call made before then
// must not mistake it for the live instance.
TEST_F(Deferred, ACallInTheFrameOfTheDestructionMakesAWorkingInstance) {
  int lost = 0, kept = 0, realKept = 0;
  Chronos::WaitOnSecond([&] { ++lost; }, 0.5f);
  Destroy(Chronos::instance()->gameObject());
  Chronos::WaitOnSecond([&] { ++kept; }, 0.1f);
  Chronos::WaitOnRealtimeSecond([&] { ++realKept; }, 0.1f);
  Frames(1);
  EXPECT_EQ(ChronosObjects(), 1);
  ASSERT_NE(Chronos::instance(), nullptr);
  EXPECT_FALSE(Chronos::instance()->IsDestroyed());
  Seconds(1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(realKept, 1);
}

}  // namespace
}  // namespace trawl
