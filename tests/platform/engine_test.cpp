// The frame: lifecycle calls in their order, first ticks before any other tick;
// the services the engine makes up front.
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animation_set.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/internal/render_gather.h"
#include "platform/internal/ui_input.h"
#include "platform/log.h"
#include "platform/player_prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resource_store.h"
#include "platform/tween.h"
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

// Each tick walks only the components whose type has it, so what a type
// overrides must be read right, through a base in between too.
struct NoTicks : Component {};
struct LateOnly : Component {
  void LateTick() override {}
};
struct FrameAndPhysics : Component {
  void Tick() override {}
  void PhysicsTick() override {}
};
struct InheritsFrame : FrameAndPhysics {
  void LateTick() override {}
};

TEST(TickKinds, ATypeHasTheTicksItOrABaseOverrides) {
  EXPECT_EQ(Component::TicksOf<NoTicks>(), 0);
  EXPECT_EQ(Component::TicksOf<LateOnly>(), Component::kLateTick);
  EXPECT_EQ(Component::TicksOf<FrameAndPhysics>(), Component::kFrameTick | Component::kPhysicsTick);
  EXPECT_EQ(Component::TicksOf<InheritsFrame>(), Component::kAllTicks);
  EXPECT_EQ(Component::TicksOf<Recorder>(), Component::kAllTicks);
}

// A component whose type has only a late tick still gets its first tick first.
TEST_F(EngineFrame, AComponentWithOnlySomeTicksGetsThoseInOrderAfterItsFirstTick) {
  struct Late : Component {
    void FirstTick() override { journal.push_back("late.first"); }
    void LateTick() override { journal.push_back("late.late"); }
  };
  Make("a");
  GameObject::Create("l")->AddComponent<Late>();
  Make("b");
  journal.clear();
  Frames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "late.first", "b.first", "a.tick", "b.tick", "a.late",
                                               "late.late", "b.late", "a.physics", "b.physics", "a.tick", "b.tick",
                                               "a.late", "late.late", "b.late"}));
}

// The walks are compacted after destructions: a later destruction must still
// take out the right component, and creation order must hold for newcomers.
TEST_F(EngineFrame, DestroyingAfterAnEarlierDestructionStopsOnlyThatComponent) {
  Recorder* a = Make("a");
  Make("b");
  Recorder* c = Make("c");
  Frames(1);
  Destroy(a->gameObject());
  Frames(1);  // flushed and compacted
  Make("d");
  Destroy(c->gameObject());
  journal.clear();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"d.first", "b.physics", "d.physics", "b.tick", "d.tick", "b.late",
                                               "d.late", "c.disable", "c.destroy"}));
  journal.clear();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.physics", "d.physics", "b.tick", "d.tick", "b.late", "d.late"}));
}

// The walks close up after destructions from the first hole on: thinned in
// rounds (late ones, early ones, both in one flush, newcomers between),
// each survivor still ticks once, in creation order, and each destruction
// stops exactly the one it names.
TEST_F(EngineFrame, ACrowdThinnedInRoundsTicksEachSurvivorOnceInCreationOrder) {
  struct Round {
    std::vector<size_t> destroy;  // places among the living, in the order destroyed
    int newcomers;
  };
  const std::vector<Round> rounds = {
      {{19, 18}, 0}, {{1}, 0}, {{5, 15, 2}, 0}, {{}, 3}, {{16, 0}, 2}, {{7, 3, 8, 4}, 1}, {{0, 0, 0}, 0},
  };
  std::vector<Recorder*> living;
  int made = 0;
  auto make = [&] { living.push_back(Make("r" + std::to_string(made++))); };
  for (int i = 0; i < 20; ++i) make();
  Frames(1);
  for (size_t r = 0; r < rounds.size(); ++r) {
    SCOPED_TRACE(r);
    for (size_t at : rounds[r].destroy) {
      ASSERT_LT(at, living.size());
      Destroy(living[at]->gameObject());
      living.erase(living.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (int i = 0; i < rounds[r].newcomers; ++i) make();
    Frames(1);  // flushed, the newcomers started
    journal.clear();
    Frames(1);
    std::vector<std::string> ticks, want;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(ticks),
                 [](const std::string& e) { return e.ends_with(".tick"); });
    for (Recorder* each : living) want.push_back(each->tag + ".tick");
    EXPECT_EQ(ticks, want);
  }
}

// What a tick destroys is not ticked later in the same walk, and what it
// makes waits for its first tick in the next frame: none skipped, none twice.
TEST_F(EngineFrame, ATickThatDestroysAndSpawnsLeavesTheRestOfTheWalkWhole) {
  struct Culler : Component {
    Ref<GameObject> victim;
    bool done = false;
    void Tick() override {
      if (done) return;
      done = true;
      trawl::Destroy(victim.get());
      auto* r = GameObject::Create("spawn")->AddComponent<Recorder>();
      r->tag = "spawn";
    }
  };
  Make("a");
  auto* culler = GameObject::Create("culler")->AddComponent<Culler>();
  Recorder* b = Make("b");
  Make("c");
  culler->victim = b->gameObject();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "b.first", "c.first", "a.tick", "r.create", "r.enable",
                                               "c.tick", "a.late", "c.late", "b.disable", "b.destroy"}));
  journal.clear();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"spawn.first", "a.physics", "c.physics", "spawn.physics", "a.tick",
                                               "c.tick", "spawn.tick", "a.late", "c.late", "spawn.late"}));
}

// Waiting for its first tick outlives frames while the object is inactive,
// and ends cleanly if it is destroyed before it ever started.
TEST_F(EngineFrame, AComponentInactiveAtCreationStartsWhenActivatedOrIsDroppedUnstarted) {
  GameObject* sleeper = GameObject::Create("s");
  sleeper->SetActive(false);
  auto* s = sleeper->AddComponent<Recorder>();
  s->tag = "s";
  GameObject* never = GameObject::Create("n");
  never->SetActive(false);
  never->AddComponent<Recorder>()->tag = "n";
  Frames(3);
  journal.clear();
  sleeper->SetActive(true);
  Destroy(never);
  Frames(1);  // n is flushed at its end while it still waits
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"s.create", "s.enable", "s.first", "s.physics", "s.tick", "s.late",
                                               "s.physics", "s.tick", "s.late"}));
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
