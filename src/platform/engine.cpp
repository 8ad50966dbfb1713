#include "platform/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/anim/animation_set.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/internal/render_gather.h"
#include "platform/internal/scheduler.h"
#include "platform/internal/ui_input.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/player_prefs.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resource_store.h"
#include "platform/tween.h"

namespace trawl {
namespace {
Engine* current = nullptr;
std::vector<std::function<void()>>& shutdownHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), registry_(std::make_unique<Registry>()), screen_(options_.screen) {
  assert(!current && "only one engine at a time");
  current = this;
  // What the last engine left behind is not this run's: its log, its input,
  // its random draws.
  Log::Reset();
  RegisterPlatformComponents();
  Random::Seed(options_.seed);
  Input::Reset();
  scheduler_ = std::make_unique<Scheduler>(*this);
  scene_.onComponentStopped = [this](Component* c) { scheduler_->StopAll(c); };
  CreateServices();
}

// The order is documented beside Service() in engine.h; keep the two alike.
void Engine::CreateServices() {
  Create<Device>();
  Create<PlayerPrefs>();
  Create<ResourceStore>();
  Create<AnimationLibrary>();
  Create<PhysicsWorld>();
  Create<AudioSystem>();
  Create<UiInput>();
  Create<TweenManager>();
  Create<RenderGather>();
}

void Engine::ReportMissingService(const char* type) {
  Log::Error(std::string("no engine service of type ") + type + "; add it to Engine::CreateServices");
  assert(false && "a service the engine does not make was asked for");
}

Engine::~Engine() {
  ending_ = true;
  scene_.DestroyAll();
  scheduler_.reset();
  // Services go in reverse order of creation: later ones may use earlier ones.
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  services_.clear();
  for (auto& fn : shutdownHooks()) fn();
  Input::Reset();
  current = nullptr;
}

Engine& Engine::Get() {
  assert(current && "no engine");
  return *current;
}
bool Engine::Exists() { return current != nullptr; }

void Engine::OnEngineShutdown(std::function<void()> fn) { shutdownHooks().push_back(std::move(fn)); }

void Engine::AddService(std::type_index t, std::unique_ptr<EngineService> s) {
  auto it = services_.find(t);
  if (it != services_.end()) {
    auto pos = std::find_if(serviceOrder_.begin(), serviceOrder_.end(), [&](auto& p) { return p.get() == it->second; });
    it->second = s.get();
    *pos = std::move(s);
    return;
  }
  services_[t] = s.get();
  serviceOrder_.push_back(std::move(s));
}

void Engine::RunPhase(Phase p) {
  for (size_t i = 0; i < serviceOrder_.size(); ++i) serviceOrder_[i]->OnPhase(p);
}

namespace {
constexpr size_t kWalkAhead = 8;
}

template <class F>
void Engine::Walk(int kind, F&& f) {
  auto& list = scene_.walkList(kind);
  size_t n = list.size();  // components added during the walk wait for the next one
  for (size_t i = 0; i < n; ++i) {
    // Thousands of fish do not fit in the cache: ask for the components a
    // few steps ahead, and for the transforms of the nearer ones (most
    // ticks move their object), while this one ticks.
    if (i + kWalkAhead < n) Prefetch(list[i + kWalkAhead], 128);
    if (i + kWalkAhead / 2 < n)
      if (const Component* next = list[i + kWalkAhead / 2]) Prefetch(next->transform_, sizeof(Transform));
    Component* c = list[i];
    if (!c || c->IsDestroyed() || !c->life().started) continue;
    // The scene keeps enabledActive in step with isActiveAndEnabled (it runs
    // OnEnable and OnDisable as either changes); reading the flag spares
    // every walked component a look at its object and the parents above it.
    assert(c->life().enabledActive == c->isActiveAndEnabled());
    if (!c->life().enabledActive) continue;
    f(c);
  }
}

void Engine::RunFirstTicks() {
  // Only those still waiting are visited; one added by a first tick is
  // reached in the same pass, as it would be in creation order.
  auto& list = scene_.startList();
  bool ran = false;
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || c->life().started || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    c->life().started = true;
    ran = true;
    c->FirstTick();
  }
  if (ran) scene_.DropStarted();
}

void Engine::Frame(double realDelta) {
  if (beforeFrame) beforeFrame();
  realDelta = std::clamp(realDelta, 0.0, 0.1);
  unscaledDeltaTime_ = static_cast<float>(realDelta);
  deltaTime_ = static_cast<float>(realDelta * timeScale);
  unscaledTime_ += realDelta;
  time_ += realDelta * timeScale;
  ++frameCount_;

  // 1. Physics. Components created since the last frame get their first tick
  // before any other tick of theirs.
  RunFirstTicks();
  accumulator_ += realDelta * timeScale;
  constexpr double eps = 1e-7;
  while (accumulator_ + eps >= kFixedDeltaTime) {
    accumulator_ -= kFixedDeltaTime;
    if (accumulator_ < 0) accumulator_ = 0;
    ++physicsTicks_;
    fixedTime_ += kFixedDeltaTime;
    inPhysics_ = true;
    Walk(0, [](Component* c) { c->PhysicsTick(); });
    RunPhase(Phase::PhysicsStep);
    inPhysics_ = false;
    RunPhase(Phase::TriggerContacts);
    scheduler_->ResumeAfterPhysicsTick();
    RunFirstTicks();
  }
  // With the clock stopped no physics step can ever come; sequences waiting
  // for one (stage loads behind a transition) would hang forever. Let them
  // through once a frame instead, without stepping the world.
  if (timeScale <= 0) {
    ++physicsTicks_;
    scheduler_->ResumeAfterPhysicsTick();
  }

  // 2. Input.
  Input::Sample(realDelta, glm::vec2(screen_));
  RunPhase(Phase::InputSampled);

  // 3. First ticks, then frame ticks.
  RunFirstTicks();
  Walk(1, [](Component* c) { c->Tick(); });

  // 4. Sequences.
  scheduler_->ResumeFrame();

  // 5. Tweens.
  RunPhase(Phase::Tweens);

  // 6. Late ticks.
  Walk(2, [](Component* c) { c->LateTick(); });

  // 7. Render.
  RunPhase(Phase::Render);
  if (render) render();

  // 8. Pending destructions.
  scene_.FlushDestroyed();
  RunPhase(Phase::EndOfFrame);
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n; ++i) Frame(kHeadlessStep);
}

void Engine::RunFor(double seconds) {
  double end = unscaledTime_ + seconds - 1e-9;
  while (unscaledTime_ < end) Frame(kHeadlessStep);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return Engine::Get().scene().Instantiate(original, parent);
}

}  // namespace trawl
