// Cost of the master bus on one device block (1024 stereo frames, 23 ms of
// sound). The bus runs on the audio thread every block; the aim is at most
// 1 % of the block's own time, 232 us. The per_frame counter reads the cost
// of one frame directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "backend/master_bus.h"

namespace {

using trawl::backend::MasterBus;

void Block(benchmark::State& state) {
  constexpr size_t kFrames = 1024;
  // A loud, changing mix, so both the leveller and the limiter work.
  std::vector<float> source(kFrames * 2);
  for (size_t i = 0; i < kFrames; ++i) {
    const float v = 3.0f * std::sin(0.05f * static_cast<float>(i)) * MasterBus::kHeadroom;
    source[2 * i] = v, source[2 * i + 1] = -v;
  }
  MasterBus bus(2, 44100);
  std::vector<float> block(source.size());
  for (auto _ : state) {
    block = source;
    bus.Process(block.data(), kFrames);
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(kFrames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Block);

}  // namespace
