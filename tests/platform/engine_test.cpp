// The frame: lifecycle calls in their order, first ticks before any other tick;
// the services the engine makes up front.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animation_set.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/render/render_gather.h"
#include "platform/resource_store.h"
#include "platform/tween.h"
#include "platform/ui/ui_input.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class EngineFrame : public test::RecorderTest {};

TEST_F(EngineFrame, CreationRunsCreateAndEnableAtOnceAndFirstTickBeforeAnyOtherTick) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  r->tag = "a";
  EXPECT_EQ(journal, (std::vector<std::string>{"r.create", "r.enable"}));
  journal.clear();
  // 1/60 s holds no 0.02 s physics step: the first frame ticks without physics.
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "a.tick", "a.late"}));
  journal.clear();
  Frames(1);  // the accumulator now holds a step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.physics", "a.tick", "a.late"}));
}

TEST_F(EngineFrame, ComponentAddedDuringATickStartsBeforeItsFirstPhysicsTick) {
  struct Spawner : Component {
    bool done = false;
    void Tick() override {
      if (done) return;
      done = true;
      auto* r = GameObject::Create("late")->AddComponent<Recorder>();
      r->tag = "late";
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Frames(1);
  journal.clear();
  Frames(1);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "late.first");
  EXPECT_EQ(journal[1], "late.physics");
}

TEST_F(EngineFrame, EveryServiceExistsBeforeAnythingAsksForIt) {
  EXPECT_NE(engine->FindService<Device>(), nullptr);
  EXPECT_NE(engine->FindService<PlayerPrefs>(), nullptr);
  EXPECT_NE(engine->FindService<ResourceStore>(), nullptr);
  EXPECT_NE(engine->FindService<AnimationLibrary>(), nullptr);
  EXPECT_NE(engine->FindService<AudioSystem>(), nullptr);
  EXPECT_NE(engine->FindService<UiInput>(), nullptr);
  EXPECT_NE(engine->FindService<TweenManager>(), nullptr);
  EXPECT_NE(engine->FindService<RenderGather>(), nullptr);
}

struct UnmadeService : EngineService {};

TEST_F(EngineFrame, AskingForAServiceTheEngineDoesNotMakeIsAProgrammingError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEBUG_DEATH(engine->Service<UnmadeService>(), "service");
#ifdef NDEBUG
  // Without asserts the program goes on, with the mistake in the log.
  EXPECT_TRUE(Logged("no engine service", LogLevel::Error));
  EXPECT_NE(engine->FindService<UnmadeService>(), nullptr);
#endif
}

// Making the service must not touch the files: a damaged store is only moved
// aside when something first reads preferences.
TEST_F(EngineFrame, PreferencesAreReadOnFirstUseNotWhenTheEngineStarts) {
  engine.reset();
  {
    std::ofstream(dataDir / "prefs.json") << "{ damaged";
  }
  engine = std::make_unique<Engine>(options);
  Frames(2);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.json"));
  PlayerPrefs::Store().GetInt("anything");
  EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.json")) << "the damaged file was not moved aside";
}

// Tests make engine after engine in one process: what one run registers,
// logs, holds or draws must not reach the next.
struct LeftBehind : Component {};

TEST_F(EngineFrame, ANewEngineSeesNothingTheLastOneLeft) {
  Registry::Get().Register<LeftBehind>("LeftBehind");
  Log::Warning("from the last run");
  Log::WriteOnce(LogLevel::Warning, "once-key", "told once a run");
  Input::QueueKeyDown(Key::Left);
  Frames(1);
  ASSERT_TRUE(Input::GetKey(Key::Left));
  int recorded = 0;
  Input::SetRecorder([&recorded](const InputFrame&) { ++recorded; });
  Input::SetLiveInputClosed(true);
  Random::Seed(options.seed);
  const float first = Random::Value();
  Random::Value();

  engine.reset();
  engine = std::make_unique<Engine>(options);
  EXPECT_EQ(Registry::Get().Find("LeftBehind"), nullptr);
  EXPECT_NE(Registry::Get().Find("Transform"), nullptr) << "the engine's own types are there";
  EXPECT_TRUE(Log::entries().empty());
  Log::WriteOnce(LogLevel::Warning, "once-key", "told once a run");
  EXPECT_EQ(Log::entries().size(), 1u) << "a key seen in the last run is new in this one";
  EXPECT_FALSE(Input::GetKey(Key::Left));
  recorded = 0;
  Input::QueueKeyDown(Key::Right);
  Frames(1);
  EXPECT_TRUE(Input::GetKey(Key::Right)) << "live input is open again";
  EXPECT_EQ(recorded, 0) << "the last run's recorder hears nothing of this one";
  EXPECT_EQ(Random::Value(), first) << "the random source starts again from the seed";
  Input::SetRecorder(nullptr);  // `recorded` goes with this test
  Input::SetLiveInputClosed(false);
}

}  // namespace
}  // namespace trawl
