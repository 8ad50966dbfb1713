// Deferred calls: one hidden utility object, each call on its own clock.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/chronos.h"
#include "core/debug_util.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Deferred : public test::GameTest {
 protected:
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

// The utility object can go in the middle of a frame (it is an ordinary
// scene object); a call scheduled before the end of that frame must still
// get an object that lives, not one that kills itself on creation.
TEST_F(Deferred, ACallInTheFrameTheUtilityObjectWasDestroyedStillFires) {
  int fired = 0;
  Chronos::CheckInit();
  Destroy(Chronos::instance()->gameObject());
  Chronos::WaitOnSecond([&] { ++fired; }, 0.1f);
  Seconds(0.5);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(ChronosObjects(), 1);
}

}  // namespace
}  // namespace trawl
