// Particles: what one live particle costs the engine each frame (simulation
// alone, and with the gather that hands it to the renderer), and how many draw
// calls the effects take when all sixteen of the game's are alive at once,
// with the particle count multiplied to show that the calls stay flat. The
// draw-call runs need a display (run under xvfb-run); they skip without one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "backend/window.h"
#include "platform/engine.h"
#include "platform/internal/render_gather.h"
#include "platform/log.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/resources.h"

namespace {

using namespace trawl;

std::filesystem::path ContentDir() {
  if (const char* content = std::getenv("TRAWL_BENCH_CONTENT")) return content;
  for (const char* dir : {"content", "../content", "../../content", "../../../content"})
    if (std::filesystem::exists(std::filesystem::path(dir) / "Prefabs" / "VFX")) return dir;
  return "content";
}

std::unique_ptr<Engine> MakeEngine() {
  EngineOptions o;
  o.contentDir = ContentDir();
  o.headless = true;
  Log::SetEchoLevel(LogLevel::Error);
  return std::make_unique<Engine>(o);
}

// A steady crowd: as many born as die each frame, with every per-particle
// feature switched on (gravity, drag, spin, both curves, colour choice).
ParticleSystem* SteadyEmitter(int count) {
  auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
  ps->looping = true;
  ps->duration = 1;
  ps->maxParticles = count;
  ps->startLifetime = 2;
  ps->rateOverTime = static_cast<float>(count) / 2.0f;
  ps->shape = ParticleShape::Sphere;
  ps->radius = 1;
  ps->startSpeed = FloatRange(1, 4);
  ps->startSize = FloatRange(0.2f, 0.5f);
  ps->spin = FloatRange(-90, 90);
  ps->gravity = 0.5f;
  ps->drag = 0.5f;
  ps->startColors = {Color::FromHex(0xE84A3C), Color::FromHex(0xFFC83D), Color::FromHex(0x2ECC71)};
  ps->sizeOverLife = {{0, 0}, {0.2f, 1}, {1, 0.3f}};
  ps->colorOverLife = {{0, Color{1, 1, 1, 1}}, {0.7f, Color{1, 1, 1, 1}}, {1, Color{1, 1, 1, 0}}};
  ps->simulationSpace = SimulationSpace::World;
  for (int i = 0; i < 180; ++i) ps->Simulate(1.0f / 60);
  return ps;
}

void PerParticle(benchmark::State& state, int live) {
  state.counters["particles"] = live;
  state.counters["time_per_particle"] =
      benchmark::Counter(live, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SimulatePerParticle(benchmark::State& state) {
  auto engine = MakeEngine();
  ParticleSystem* ps = SteadyEmitter(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ps->Simulate(1.0f / 60);
    benchmark::DoNotOptimize(ps->renderer()->particles.data());
  }
  PerParticle(state, ps->particleCount());
}

void BM_SimulateAndGatherPerParticle(benchmark::State& state) {
  auto engine = MakeEngine();
  GameObject::Create("Camera")->AddComponent<Camera>();
  ParticleSystem* ps = SteadyEmitter(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ps->Simulate(1.0f / 60);
    std::vector<CameraView> views = RenderGather::GatherCameras();
    benchmark::DoNotOptimize(views.data());
  }
  PerParticle(state, ps->particleCount());
}

// The contact-sheet scene: all sixteen effects, 0.25 s after they started.
RenderFrame SixteenEffectsFrame(int* particles) {
  auto engine = MakeEngine();
  auto scene = engine->Service<ResourceStore>().LoadTemplate("Scenes/Effects");
  if (!scene) return {};
  Instantiate(*scene->root());
  engine->RunFor(0.25);
  RenderFrame frame = engine->Service<RenderGather>().Build();
  *particles = 0;
  for (const ParticleBatch& b : frame.cameras.at(0).particles) *particles += static_cast<int>(b.particles.size());
  return frame;
}

backend::Window* SharedWindow(std::string* error) {
  static std::string openError;
  static std::unique_ptr<backend::Window> window = [] {
    backend::WindowOptions o;
    o.sizeGiven = true;
    o.hidden = true;
    o.keepStillScene = false;  // each iteration draws the same frame: time the drawing, not the keeping
    o.vsync = false;
    o.contentDir = ContentDir();
    return backend::Window::Open(o, &openError);
  }();
  *error = openError;
  return window.get();
}

// range(0): how many copies of every effect's particles (1 = the sixteen as
// they are); range(1): 0 draws the frame without its particles, for the
// calls the rest of the scene takes.
void BM_SixteenEffectsDrawCalls(benchmark::State& state) {
  std::string error;
  backend::Window* window = SharedWindow(&error);
  if (!window) {
    state.SkipWithError(("no display: " + error).c_str());
    return;
  }
  int particles = 0;
  RenderFrame frame = SixteenEffectsFrame(&particles);
  if (frame.cameras.empty()) {
    state.SkipWithError("Scenes/Effects did not load");
    return;
  }
  auto& batches = frame.cameras[0].particles;
  if (state.range(1) == 0) {
    batches.clear();
    particles = 0;
  } else {
    const std::vector<ParticleBatch> one = batches;
    for (int64_t k = 1; k < state.range(0); ++k)
      for (ParticleBatch b : one) {
        for (ParticleDraw& d : b.particles) d.position.x += 0.05f * static_cast<float>(k);
        batches.push_back(std::move(b));
      }
    particles *= static_cast<int>(state.range(0));
  }
  window->Render(frame);
  for (auto _ : state) window->Render(frame);
  state.counters["draw_calls"] = window->LastDrawCalls();
  state.counters["particles"] = particles;
  state.counters["batches"] = static_cast<double>(batches.size());
}

BENCHMARK(BM_SimulatePerParticle)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SimulateAndGatherPerParticle)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_SixteenEffectsDrawCalls)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
