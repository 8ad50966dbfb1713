// Cost of one tween phase with many tweens running. The aim is at most 50 ns
// a tween with 10,000 running; the per_tween counter reads it directly.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/tween.h"

namespace {

using namespace trawl;

constexpr float kStep = 1.0f / 60.0f;

// Looping forever so none finishes while the benchmark runs.
void Loop(Tween t) { t.SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine); }

void Measure(benchmark::State& state, TweenManager& tweens, int count) {
  tweens.Update(kStep, kStep);  // past the lazy start
  for (auto _ : state) tweens.Update(kStep, kStep);
  // Seconds per tween, printed with an SI prefix ("25n" is 25 ns).
  state.counters["per_tween"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["running"] = tweens.activeCount();
}

void BM_ValueTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine(EngineOptions{});
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (float& v : values) Loop(DoValue([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 2.0f));
  Measure(state, engine.Service<TweenManager>(), n);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_ValueTweens)->Arg(10000);

void BM_MoveTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine(EngineOptions{});
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("Mover")->transform();
    Loop(DoMove(t, {0, 0, static_cast<float>(i)}, 2.0f));
  }
  Measure(state, engine.Service<TweenManager>(), n);
}
BENCHMARK(BM_MoveTweens)->Arg(10000);

// Closer to a busy scene: children of moving parents, and the heavier kinds.
void BM_MixedTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine engine(EngineOptions{});
  Transform* parent = GameObject::Create("Parent")->transform();
  parent->localPosition = {3, 0, 5};
  parent->localRotation = Euler(0, 30, 0);
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("Mover", parent)->transform();
    const float f = static_cast<float>(i);
    switch (i % 5) {
      case 0: Loop(DoMove(t, {f, 1, 0}, 2.0f)); break;
      case 1: Loop(DoLocalMoveY(t, f, 2.0f)); break;
      case 2: Loop(DoRotate(t, {0, f, 0}, 2.0f)); break;
      case 3: Loop(DoPunchScale(t, {1, 1, 1}, 2.0f)); break;
      case 4: Loop(DoJump(t, {f, 0, 0}, 2, 3, 2.0f)); break;
    }
  }
  Measure(state, engine.Service<TweenManager>(), n);
}
BENCHMARK(BM_MixedTweens)->Arg(10000);

}  // namespace
