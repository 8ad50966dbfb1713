// What loading nested templates costs. A chain: each of D templates holds 50
// objects of its own and instances the next; a fan: a template instancing
// one of 1000 objects N times. Each load is on a fresh store, so every
// template in it is read, parsed and built; the counters give the objects the
// top template holds and the time per object, which should stay flat as the
// depth or the fan grows (each nested template is built once and copied once
// per instance). Past the store's limits the load fails fast: the last
// benchmarks time a 5000-deep chain and an 8-level fan of ten that would hold
// ten million objects.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_setup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;
using namespace trawl;

struct Content {
  fs::path dir;
  Content() {
    dir = fs::temp_directory_path() / ("trawl-content-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  ~Content() { fs::remove_all(dir); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
};

std::string Objects(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"name":"o","transform":{"position":[1,2,3]}})";
  return s;
}

void Chain(Content& c, const std::string& dir, int depth, int own) {
  for (int i = 0; i < depth; ++i) {
    std::string kids = Objects(own);
    if (i + 1 < depth) kids += R"(,{"instance":")" + dir + "/T" + std::to_string(i + 1) + "\"}";
    c.Write(dir + "/T" + std::to_string(i) + ".json", R"({"name":"T","children":[)" + kids + "]}");
  }
}

void Load(benchmark::State& state, const fs::path& dir, const std::string& path) {
  Log::SetEcho(false);
  // The component types a template names are the running engine's.
  Engine engine(EngineOptions{});
  size_t objects = 0;
  for (auto _ : state) {
    ResourceStore store(dir);
    auto t = store.LoadTemplate(path);
    objects = t ? t->objectCount() : 0;
    benchmark::DoNotOptimize(t);
  }
  state.counters["objects"] = static_cast<double>(objects);
  if (objects)
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(objects),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void BM_InstanceChain(benchmark::State& state) {
  Content c;
  Chain(c, "Chain", static_cast<int>(state.range(0)), 50);
  Load(state, c.dir, "Chain/T0");
}
BENCHMARK(BM_InstanceChain)->Arg(1)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_InstanceFan(benchmark::State& state) {
  Content c;
  c.Write("Fan/Leaf.json", R"({"name":"Leaf","children":[)" + Objects(999) + "]}");
  std::string kids;
  for (int i = 0; i < state.range(0); ++i) kids += std::string(i ? "," : "") + R"({"instance":"Fan/Leaf"})";
  c.Write("Fan/Top.json", R"({"name":"Top","children":[)" + kids + "]}");
  Load(state, c.dir, "Fan/Top");
}
BENCHMARK(BM_InstanceFan)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_RefusedChain5000(benchmark::State& state) {
  Content c;
  Chain(c, "Chain", 5000, 1);
  Load(state, c.dir, "Chain/T0");
}
BENCHMARK(BM_RefusedChain5000)->Unit(benchmark::kMillisecond);

void BM_RefusedFan8x10(benchmark::State& state) {
  Content c;
  for (int i = 0; i < 8; ++i) {
    std::string kids;
    for (int k = 0; i < 7 && k < 10; ++k)
      kids += std::string(k ? "," : "") + R"({"instance":"Fan/T)" + std::to_string(i + 1) + "\"}";
    c.Write("Fan/T" + std::to_string(i) + ".json", R"({"name":"T","children":[)" + kids + "]}");
  }
  Load(state, c.dir, "Fan/T0");
}
BENCHMARK(BM_RefusedFan8x10)->Unit(benchmark::kMillisecond);

}  // namespace
