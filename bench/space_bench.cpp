/*
 * Times rotation, easing and random-number maths one call per iteration. The rotation runs share a
 * table of turns built before their timed loops from a fixed seed, so they see the same inputs
 * every time, and DoNotOptimize keeps the unused results from being dropped.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/ease.h"
#include "platform/random.h"
#include "platform/space.h"

namespace {

using namespace trawl;

std::vector<Quat> Turns() {
  Random::Seed(1);
  std::vector<Quat> out;
  // The count is a power of two so callers can wrap with & 255: index 256 reads entry 0 again.
  for (int i = 0; i < 256; ++i) {
    const float x = Random::Range(0.0f, 360.0f);
    const float y = Random::Range(0.0f, 360.0f);
    const float z = Random::Range(0.0f, 360.0f);
    out.push_back(Euler(x, y, z));
  }
  return out;
}

void BM_EulerRoundTrip(benchmark::State& state) {
  const std::vector<Quat> turns = Turns();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Euler(EulerAngles(turns[i++ & 255])));
  }
}
BENCHMARK(BM_EulerRoundTrip);

void BM_LookRotation(benchmark::State& state) {
  const std::vector<Quat> turns = Turns();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LookRotation(Forward(turns[i++ & 255])));
  }
}
BENCHMARK(BM_LookRotation);

void BM_Slerp(benchmark::State& state) {
  const std::vector<Quat> turns = Turns();
  size_t i = 0;
  for (auto _ : state) {
    // Neighbours are blended; at i = 255 the pair is entries 255 and 0.
    benchmark::DoNotOptimize(Slerp(turns[i & 255], turns[(i + 1) & 255], 0.3f));
    ++i;
  }
}
BENCHMARK(BM_Slerp);

void BM_EvaluateEase(benchmark::State& state) {
  int e = 0;
  float t = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Evaluate(static_cast<Ease>(e), t));
    e = (e + 1) % kEaseCount;
    // The 77th step reaches about 1.001, which is evaluated once before t returns to 0.
    t = t >= 1.0f ? 0.0f : t + 0.013f;
  }
}
BENCHMARK(BM_EvaluateEase);

void BM_RandomRange(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(Random::Range(-1.0f, 1.0f));
  }
}
BENCHMARK(BM_RandomRange);

}  // namespace
