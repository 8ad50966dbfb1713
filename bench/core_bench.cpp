// Engine core costs: sequence start and resume, single-instance lookup, clone.
#include <benchmark/benchmark.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "platform/internal/scheduler.h"
#include "platform/sequence.h"

namespace trawl {
namespace {

struct Host : Component {};

// Never returns: each resume runs to the next co_await and suspends again, so the number of live
// sequences stays constant while a benchmark runs.
Sequence Forever() {
  while (true) co_await NextFrame();
}

EngineOptions Options() {
  EngineOptions o;
  o.dataDir = "/tmp/trawl-bench";
  return o;
}

void BM_SequenceStart(benchmark::State& state) {
  Engine engine(Options());
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  for (auto _ : state) {
    // The teardown and the new host stay off the clock. The host has to be made again because
    // DestroyAll takes the old one with the scene, leaving the pointer stale.
    state.PauseTiming();
    engine.scene().DestroyAll();
    host = GameObject::Create("host")->AddComponent<Host>();
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) StartSequence(host, Forever());
  }
  // Counts single starts: 3 iterations report 30000 items, so the rate reads per sequence, not per
  // batch.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SequenceStart)->Unit(benchmark::kMillisecond);

void BM_SequenceResume(benchmark::State& state) {
  Engine engine(Options());
  auto* host = GameObject::Create("host")->AddComponent<Host>();
  for (int i = 0; i < 10000; ++i) StartSequence(host, Forever());
  // The comma puts both calls in the timed body, so the figure covers a resume pass plus a whole
  // frame with zero delta time.
  for (auto _ : state) engine.scheduler().ResumeFrame(), engine.Frame(0);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SequenceResume)->Unit(benchmark::kMicrosecond);

void BM_InstanceLookup(benchmark::State& state) {
  Engine engine(Options());
  RegisterGameComponents();
  GameObject::Create("gm")->AddComponent<GameManager>();
  // Populates the scene, so a lookup that walked its objects would show up in the time.
  for (int i = 0; i < 200; ++i) GameObject::Create("filler");
  for (auto _ : state) benchmark::DoNotOptimize(GameManager::Instance());
}
BENCHMARK(BM_InstanceLookup);

void BM_Clone100(benchmark::State& state) {
  Engine engine(Options());
  Scene proto(false);
  GameObject* root = proto.CreateObject("root");
  // With the root this makes 100 objects, all direct children, so the hierarchy cloned is wide and
  // one level deep.
  for (int i = 0; i < 99; ++i) proto.CreateObject("child" + std::to_string(i), root->transform());
  for (auto _ : state) {
    GameObject* copy = Instantiate(*root);
    // Only Instantiate is timed; the copy is removed before the next iteration, so clones don't
    // pile up in the engine's scene.
    state.PauseTiming();
    Destroy(copy);
    engine.scene().FlushDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trawl
