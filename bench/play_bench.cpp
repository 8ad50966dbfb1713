// The CPU cost of play without drawing: whole frames of a stage with 0 to
// 10 000 fish (boat, net on its rope, a shark on patrol, the dock), alone
// and with the poses a drawn frame adds, the physics step alone, and one
// fish's tick against a plain loop doing the same maths on arrays.
//
// Frames are 1/60 s and physics runs at 50 Hz, so a frame holds zero or one
// step; a run of 600 frames is the unit, reported per frame ("frame", CPU time).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "gameplay/fish_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "platform/internal/grid_broadphase.h"
#include "platform/anim/animation_set.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/space.h"

namespace trawl {
namespace {

constexpr int kFrames = 600;
constexpr float kFinishZ = 300;

// A stage as the game builds it, from the game's own templates, with the
// boat under way. The engine lives as long as the stage.
class PlayStage {
 public:
  explicit PlayStage(int fish) {
    EngineOptions o;
    o.contentDir = TRAWL_SOURCE_CONTENT;
    o.dataDir = std::filesystem::temp_directory_path() / "trawl-bench";
    o.headless = true;
    Log::SetEchoLevel(LogLevel::Error);
    engine_ = std::make_unique<Engine>(o);
    RegisterGameComponents();
    GameManager* gm = GameManager::Instance();
    // The screens are not booted; a finished game would only ask them for WIN.
    GameObject::Create("ui")->AddComponent<UIManager>()->SetEnabled(false);

    auto& store = Engine::Get().Service<ResourceStore>();
    GameObject* root = GameObject::Create("Stage");
    lc_ = root->AddComponent<LevelController>();
    lc_->fishTotal = fish;
    lc_->fishLimit = std::max(fish, LevelController::kMaxFish);  // the crowds past a stage's limit
    lc_->fishType = {TemplateRef{"Prefabs/Fish/Fish1", store.LoadTemplate("Prefabs/Fish/Fish1")}};
    auto place = [&](const char* path, Vec3 at) {
      auto t = store.LoadTemplate(path);
      if (!t) return;
      Instantiate(*t->root(), root->transform())->transform()->SetPosition(at);
    };
    place("Prefabs/Props/Dock", {0, 0, kFinishZ});
    place("Prefabs/Hazards/Shark", {0, 0, 150});
    gm->LevelController = lc_;
    if (auto player = store.LoadTemplate("Prefabs/Player/Player")) Instantiate(*player->root(), root->transform());
    lc_->Init();
    // The boat skin is built on the next physics tick.
    engine_->RunFor(0.05);
    gm->IsGameplay = true;
  }

  Engine& engine() { return *engine_; }
  std::vector<FishMovement*> Fish() {
    std::vector<FishMovement*> out;
    for (FishMovement* f : engine_->scene().FindObjectsOfType<FishMovement>()) out.push_back(f);
    return out;
  }

 private:
  std::unique_ptr<Engine> engine_;
  LevelController* lc_ = nullptr;
};

// Runs kFrames of a fresh stage per iteration, calling after(engine) after
// each frame, and reports the time per frame.
template <class After>
void RunPlayFrames(benchmark::State& state, After after) {
  const int fish = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto stage = std::make_unique<PlayStage>(fish);
    state.ResumeTiming();
    after(stage->engine(), kFrames);
    state.PauseTiming();
    stage.reset();
    state.ResumeTiming();
  }
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlayFrame(benchmark::State& state) {
  RunPlayFrames(state, [](Engine& engine, int frames) { engine.RunFrames(frames); });
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(150)->Arg(300)->Arg(450)->Arg(600)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same frames with the poses a drawn frame writes (the fish swim is
// posed for the picture, not by the tick): what a window's frame pays on the
// CPU before it gathers and draws.
void BM_PlayFramePosed(benchmark::State& state) {
  RunPlayFrames(state, [](Engine& engine, int frames) {
    auto& anims = engine.Service<AnimationLibrary>();
    for (int f = 0; f < frames; ++f) {
      engine.RunFrames(1);
      anims.PoseDeferred();
    }
  });
}
BENCHMARK(BM_PlayFramePosed)->Arg(300)->Unit(benchmark::kMillisecond);

// The world step with 300 fish triggers, the net and the boat in it, and the
// dispatch of the contacts it found.
void BM_PhysicsStep300(benchmark::State& state) {
  PlayStage stage(300);
  stage.engine().RunFrames(60);
  auto& world = Engine::Get().Service<PhysicsWorld>();
  for (auto _ : state) {
    world.OnPhase(Phase::PhysicsStep);
    world.OnPhase(Phase::TriggerContacts);
  }
  state.counters["pairs"] = static_cast<double>(world.stats().broadphasePairs);
}
BENCHMARK(BM_PhysicsStep300)->Unit(benchmark::kMicrosecond);

// FishMovement::Tick on 300 free fish (none in the net), one call each.
void BM_FishTick(benchmark::State& state) {
  PlayStage stage(300);
  stage.engine().RunFrames(2);
  std::vector<FishMovement*> fish = stage.Fish();
  for (auto _ : state)
    for (FishMovement* f : fish) f->Tick();
  state.counters["per_fish"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(fish.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FishTick);

// The same maths as a fish's tick, on plain arrays: the timer and target
// redraws, the side check, the surfacing check, the turn toward the target by
// a random share and the step toward it.
struct PlainFish {
  std::vector<Vec3> pos, target;
  std::vector<Quat> rot;
  std::vector<float> speed, timer, delay;
  std::vector<bool> risen;
};

PlainFish MakePlainFish(size_t n) {
  PlainFish p;
  Random::Seed(1);
  for (size_t i = 0; i < n; ++i) {
    float z = Random::Range(30.0f, kFinishZ);
    p.pos.push_back({static_cast<float>(Random::Range(-15, 15)), 0, z});
    p.target.push_back({static_cast<float>(Random::Range(-15, 15)), 0, Random::Range(0.0f, kFinishZ)});
    p.rot.push_back(Identity());
    p.speed.push_back(Random::Range(0.3f, 2.0f));
    p.timer.push_back(0);
    p.delay.push_back(Random::Range(4.0f, 8.0f));
    p.risen.push_back(false);
  }
  return p;
}

void PlainTick(PlainFish& p, float dt, float boatZ) {
  for (size_t i = 0; i < p.pos.size(); ++i) {
    p.timer[i] += dt;
    if (p.timer[i] > p.delay[i] || p.pos[i].x < -15 || p.pos[i].x > 15) {
      p.timer[i] = 0;
      p.delay[i] = Random::Range(4.0f, 8.0f);
      float z;
      do z = Random::Range(p.pos[i].z - 5, p.pos[i].z + 5);
      while (z < 0 || z > kFinishZ);
      p.target[i] = {static_cast<float>(Random::Range(-15, 15)), p.pos[i].y, z};
      p.speed[i] = Random::Range(0.3f, 2.0f);
    }
    if (!p.risen[i] && boatZ >= p.pos[i].z - FishMovement::kSurfaceDistance) {
      p.risen[i] = true;
      p.target[i].y = 0;
    }
    float share = Random::Range(1.0f, 3.0f) * 2 * dt;
    p.rot[i] = Slerp(p.rot[i], LookRotation(p.target[i] - p.pos[i]), share);
    p.pos[i] = MoveTowards(p.pos[i], p.target[i], p.speed[i] * dt);
  }
}

void BM_FishPlainLoop(benchmark::State& state) {
  PlainFish p = MakePlainFish(300);
  const float dt = 1.0f / 60;
  for (auto _ : state) {
    PlainTick(p, dt, 0);
    benchmark::DoNotOptimize(p.pos.data());
  }
  state.counters["per_fish"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(p.pos.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FishPlainLoop);

// The floor a play frame is held against: the plain loop above for every
// fish each frame, and at 50 Hz Bullet's broadphase alone over the fish, the
// net and the boat (AABBs moved, overlapping pairs found), nothing else.
void BM_PlainLoopBulletFrame(benchmark::State& state) {
  const size_t fish = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    PlainFish p = MakePlainFish(fish);
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    btCollisionObject dummy;
    std::vector<btBroadphaseProxy*> proxies;
    auto box = [](Vec3 c, float r) { return std::pair{btVector3(c.x - r, c.y - r, c.z - r), btVector3(c.x + r, c.y + r, c.z + r)}; };
    for (size_t i = 0; i < fish + 2; ++i) {
      auto [lo, hi] = box(i < fish ? p.pos[i] : Vec3(0, 0, 0), i < fish ? 0.5f : 1.5f);
      proxies.push_back(broadphase->createProxy(lo, hi, 0, &dummy, 1, -1, nullptr));
    }
    double accumulator = 0;
    float boatZ = 0;
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      const float dt = 1.0f / 60;
      accumulator += dt;
      while (accumulator >= Engine::kFixedDeltaTime) {
        accumulator -= Engine::kFixedDeltaTime;
        boatZ += 6 * Engine::kFixedDeltaTime;
        for (size_t i = 0; i < proxies.size(); ++i) {
          Vec3 at = i < fish ? p.pos[i] : Vec3(0, 0, boatZ - 6.0f * static_cast<float>(i - fish));
          auto [lo, hi] = box(at, i < fish ? 0.5f : 1.5f);
          broadphase->setAabb(proxies[i], lo, hi, nullptr);
        }
        broadphase->calculateOverlappingPairs(nullptr);
      }
      PlainTick(p, dt, boatZ);
      benchmark::DoNotOptimize(p.pos.data());
    }
    state.PauseTiming();
    for (btBroadphaseProxy* proxy : proxies) broadphase->destroyProxy(proxy, nullptr);
    state.ResumeTiming();
  }
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopBulletFrame)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The broadphase alone over a crowd of fish boxes that drift each step and
// pair only with a few nets sweeping through them: the game's grid against
// the sweep and prune it replaced, per fish and step ("per_fish"). The fish
// fill the same water at every count, as a stage's do.
template <class Make>
void RunBroadphase(benchmark::State& state, Make make) {
  const int fish = static_cast<int>(state.range(0));
  constexpr int kNets = 4;
  auto bp = make();
  Random::Seed(3);
  std::vector<btVector3> at;
  std::vector<btBroadphaseProxy*> proxies;
  for (int i = 0; i < fish + kNets; ++i) {
    bool net = i >= fish;
    btVector3 c(Random::Range(-15.0f, 15.0f), Random::Range(-1.0f, 0.0f), Random::Range(30.0f, kFinishZ));
    btVector3 h = net ? btVector3(1.6f, 1.6f, 1.6f) : btVector3(0.52f, 0.52f, 0.52f);
    at.push_back(c);
    proxies.push_back(bp->createProxy(c - h, c + h, 0, nullptr, net ? 4 : 8, net ? -1 : 4, nullptr));
  }
  int step = 0;
  for (auto _ : state) {
    ++step;
    for (int i = 0; i < fish + kNets; ++i) {
      bool net = i >= fish;
      btVector3& c = at[static_cast<size_t>(i)];
      c += net ? btVector3(0, 0, 0.12f) : btVector3(0.02f * std::sin(0.1f * static_cast<float>(step + i)), 0,
                                                     0.02f * std::cos(0.1f * static_cast<float>(step + i)));
      if (c.z() > kFinishZ) c.setZ(30);
      btVector3 h = net ? btVector3(1.6f, 1.6f, 1.6f) : btVector3(0.52f, 0.52f, 0.52f);
      bp->setAabb(proxies[static_cast<size_t>(i)], c - h, c + h, nullptr);
    }
    bp->calculateOverlappingPairs(nullptr);
  }
  state.counters["per_fish"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * fish, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (btBroadphaseProxy* p : proxies) bp->destroyProxy(p, nullptr);
}

const btVector3 kBenchWorld(10000, 10000, 10000);
void BM_BroadphaseGrid(benchmark::State& state) {
  RunBroadphase(state, [] { return std::make_unique<GridBroadphase>(-kBenchWorld, kBenchWorld, 2.5f); });
}
void BM_BroadphaseSweep(benchmark::State& state) {
  RunBroadphase(state, [] { return std::make_unique<bt32BitAxisSweep3>(-kBenchWorld, kBenchWorld, 16384, nullptr, true); });
}
BENCHMARK(BM_BroadphaseGrid)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BroadphaseSweep)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trawl
