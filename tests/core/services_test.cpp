// Deferred calls, the debug log and the loader's delivery rules.
#include <gtest/gtest.h>

#include "core/chronos.h"
#include "core/debug_util.h"
#include "core/game.h"
#include "core/pre_loader.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Exercises deferred calls, debug logging and prefab or audio loading on a running engine.
// Scheduling or starting a sequence returns before its callback has run; the tests then advance
// frames or seconds and look at what was delivered. Chronos waits hang on one shared utility
// object, while loader sequences run on a host component that the test makes itself.
class Services : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    // The switch is static and outlives a test, so it is reset on both sides; otherwise a test
    // that turns it on would change what later ones log.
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

TEST_F(Services, DeferredCallsMakeOneHiddenUtilityObjectAndRunOnTheirClock) {
  int scaled = 0, real = 0;
  Chronos::WaitOnSecond([&] { ++scaled; }, 1);
  Chronos::WaitOnRealtimeSecond([&] { ++real; }, 1);
  EXPECT_EQ(ChronosObjects(), 1);
  ASSERT_NE(Chronos::instance(), nullptr);
  EXPECT_TRUE(Chronos::instance()->gameObject()->hidden);
  // At scale 0 the scaled clock stands still, so 1.1 s of running completes just the realtime
  // wait. The scaled one still owes its full second and fires after the scale returns to 1.
  Time::SetTimeScale(0);
  Seconds(1.1);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(scaled, 0);
  Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_EQ(scaled, 1);
  EXPECT_TRUE(Chronos::chronosInit);
}

TEST_F(Services, ZeroDelayNeverRunsInsideTheSchedulingCall) {
  int calls = 0;
  Chronos::WaitOnRealtimeSecond([&] { ++calls; }, 0);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Services, ASecondChronosDestroysItsOwnObject) {
  Chronos::CheckInit();
  Chronos* first = Chronos::instance();
  GameObject* extra = GameObject::Create("extra");
  extra->AddComponent<Chronos>();
  Frames(1);
  EXPECT_EQ(Chronos::instance(), first);
  EXPECT_EQ(engine->scene().FindByName("extra"), nullptr);
}

TEST_F(Services, ADestroyedUtilityObjectIsRemadeAndItsWaitsNeverFire) {
  int lost = 0, kept = 0;
  Chronos::WaitOnSecond([&] { ++lost; }, 0.5f);
  // The wait of 0.5 s dies with the object that carried it. The later Seconds(1) runs well past
  // that delay, so a surviving wait would show up in lost.
  Destroy(Chronos::instance()->gameObject());
  Frames(1);
  Chronos::WaitOnSecond([&] { ++kept; }, 0.1f);
  EXPECT_EQ(ChronosObjects(), 1);
  Seconds(1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(kept, 1);
}

TEST_F(Services, DebugLinesPrintOnlyWithTheSwitchButErrorsAlways) {
  DebugUtil::Log("quiet message");
  DebugUtil::LogWarning("quiet warning");
  DebugUtil::LogError("loud error");
  EXPECT_FALSE(Logged("quiet"));
  EXPECT_TRUE(Logged("loud error", LogLevel::Error));
  DebugUtil::isDebugBuild = true;
  // The callback is empty because the scheduling itself is what logs: it has to create Chronos
  // here, which brings out the init lines too.
  Chronos::WaitOnSecond([] {}, 0);
  Frames(1);
  EXPECT_TRUE(Logged("Chronos usage detected!!"));
  EXPECT_TRUE(Logged("Chronos Init..."));
  EXPECT_TRUE(Logged("Chronos Init Done!"));
}

// Runs a loader sequence on a host component and records what it delivered.
struct LoadHost : Component {};

TEST_F(Services, LoadsDeliverAfterAPhysicsTickAndTheCallbackSeesTheCloneBeforeItIsHidden) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  GameObject* parent = GameObject::Create("parent");
  GameObject* got = nullptr;
  bool activeInCallback = false;
  // Taken before the sequence starts, so the later comparison proves that at least one physics
  // tick passed before delivery.
  int64_t startTick = engine->physicsTickCount();
  StartSequence(host, PreLoader::Load(
                          "Prefabs/Props/Buoy",
                          [&](GameObject* go) {
                            got = go;
                            // Sampled inside the callback because the final false argument leaves
                            // the clone inactive afterwards; checking later could not show the
                            // order.
                            activeInCallback = go->activeSelf();
                          },
                          parent->transform(), false));
  EXPECT_EQ(got, nullptr);
  while (!got && engine->frameCount() < 20) Frames(1);
  ASSERT_NE(got, nullptr);
  EXPECT_GE(engine->physicsTickCount(), startTick + 1);
  EXPECT_TRUE(activeInCallback);
  EXPECT_FALSE(got->activeSelf());
  EXPECT_EQ(got->transform()->parent(), parent->transform());
  EXPECT_EQ(got->name, "Buoy");  // the loader never renames a clone
  // Get on an object without the component gives null rather than adding one.
  EXPECT_EQ(PreLoader::Get<LoadHost>(got), nullptr);
}

TEST_F(Services, AMissingPathDeliversNothingAndWarnsOnlyWithTheDebugSwitch) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    DebugUtil::isDebugBuild = debug;
    Log::Clear();
    bool called = false;
    // A non-null marker that is never dereferenced: got can become null only if the callback
    // really handed over null.
    GameObject* got = reinterpret_cast<GameObject*>(1);
    StartSequence(host, PreLoader::Load("Prefabs/Nothing", [&](GameObject* go) {
      called = true;
      got = go;
    }));
    Frames(6);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(Logged("This Path: Prefabs/Nothing may not be found, therefore return null"), debug);
  }
}

TEST_F(Services, AudioLoadsHandOverTheClip) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  std::shared_ptr<AudioClip> clip;
  StartSequence(host, PreLoader::LoadAudio("Audio/SFX/Coin", [&](std::shared_ptr<AudioClip> c) { clip = c; }));
  Frames(6);
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->length, 0);
}

}  // namespace
}  // namespace trawl
