#pragma once
// The engine: the live scene, the frame in a fixed order, time, and the
// services (tweens, physics, audio, resources, ...) that hook into the frame.
//
// Frame order:
//  1. physics: while the accumulator holds a fixed step: physics ticks ->
//     physics step -> trigger contacts -> sequences waiting for a physics tick
//  2. input sampled
//  3. first ticks of new components, then frame ticks
//  4. sequences waiting for the next frame or for seconds
//  5. tweens  6. late ticks  7. render  8. pending destructions
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene.h"

namespace trawl {

class Scheduler;
class Log;
class Registry;

enum class Phase {
  PhysicsStep,     // inside each fixed step, after the components' physics ticks
  TriggerContacts, // after each physics step
  InputSampled,    // step 2, right after input is sampled (UI pointer routing)
  Tweens,          // step 5
  Render,          // step 7
  EndOfFrame,      // after pending destructions
};

class EngineService {
 public:
  virtual ~EngineService() = default;
  virtual void OnPhase(Phase) {}
};

struct EngineOptions {
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  uint64_t seed = 1;
  glm::ivec2 screen{1080, 1920};
  bool headless = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Get();
  static bool Exists();
  // True while the engine is being taken down: its scene is going object by
  // object, and nothing should be looked up or made anew.
  bool ending() const { return ending_; }

  const EngineOptions& options() const { return options_; }
  Scene& scene() { return scene_; }
  Scheduler& scheduler() { return *scheduler_; }
  // The component types this engine knows (Registry::Get() is this one's).
  // Each engine starts with the engine layer's own; the program adds its
  // types to every engine it makes, so no run sees another's.
  Registry& registry() { return *registry_; }

  // One frame with the given real time step (seconds; capped at 0.1).
  void Frame(double realDelta);
  // Headless helpers: frames of exactly 1/60 s.
  static constexpr double kHeadlessStep = 1.0 / 60.0;
  void RunFrames(int n);
  void RunFor(double seconds);  // frames until `seconds` of real time have passed

  // Time.
  float timeScale = 1.0f;
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  static constexpr float kFixedDeltaTime = 0.02f;
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double fixedTime() const { return fixedTime_; }
  int64_t frameCount() const { return frameCount_; }
  int64_t physicsTickCount() const { return physicsTicks_; }
  bool inPhysicsStep() const { return inPhysics_; }
  // Scaled time gathered towards the next physics step (0 .. kFixedDeltaTime);
  // drawing uses it to place bodies between two steps.
  double physicsAccumulator() const { return accumulator_; }

  // Screen size in pixels (the window's drawable, or --screen headless).
  glm::ivec2 screenSize() const { return screen_; }
  void SetScreenSize(glm::ivec2 s) { screen_ = s; }

  // Services, looked up by type; each hooks into the frame phases. The
  // constructor makes every one of them, in this order, which is also the
  // order they run in within each phase (and the reverse of their
  // destruction, so a later one may use an earlier one):
  //
  //   Device            vibration, frame rate, quit requests
  //   PlayerPrefs       the preferences store (reads the data dir on first use)
  //   ResourceStore     templates and clips from the content dir
  //   AnimationLibrary  animation sets
  //   PhysicsWorld      PhysicsStep: bodies, colliders and ropes over Bullet;
  //                     TriggerContacts: overlaps begun in that step
  //   AudioSystem       voices; EndOfFrame: forgets finished one-shots
  //   UiInput           InputSampled: routes the pointer to the canvases
  //   TweenManager      Tweens: advances every tween
  //   RenderGather      turns the scene into a render frame on demand
  //
  // A new service goes into Engine::CreateServices (engine.cpp) at the place
  // where its phases should run, and into this list.
  template <class T>
  T& Service() {
    auto it = services_.find(typeid(T));
    if (it == services_.end()) return MissingService<T>();
    return *static_cast<T*>(it->second);
  }
  template <class T>
  T* FindService() {
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Replaces the engine's own T, keeping its place in the order.
  template <class T>
  T& SetService(std::unique_ptr<T> s) {
    assert(services_.count(typeid(T)) && "SetService replaces a service the engine made");
    T* raw = s.get();
    AddService(typeid(T), std::move(s));
    return *raw;
  }

  // Process-wide statics that belong to one engine's lifetime (single-instance
  // caches and the like) register a reset here; it runs when the engine ends.
  static void OnEngineShutdown(std::function<void()> fn);

  // Render hook (step 7), set by the windowed program.
  std::function<void()> render;
  // Runs first in every frame, before physics: input queued here is sampled
  // in this frame, as a backend's would be between frames (the autoplay bot).
  std::function<void()> beforeFrame;

 private:
  void CreateServices();
  template <class T>
  void Create() {
    AddService(typeid(T), std::make_unique<T>());
  }
  // Asking for a service the engine does not make is a programming error.
  // Builds without asserts log it and make the service after all the others.
  template <class T>
  T& MissingService() {
    ReportMissingService(typeid(T).name());
    auto s = std::make_unique<T>();
    T* raw = s.get();
    AddService(typeid(T), std::move(s));
    return *raw;
  }
  static void ReportMissingService(const char* type);
  void AddService(std::type_index t, std::unique_ptr<EngineService> s);
  void RunPhase(Phase p);
  void RunFirstTicks();
  template <class F>
  void Walk(int kind, F&& f);

  EngineOptions options_;
  // Before the scene: components and templates look their types up until the last one goes.
  std::unique_ptr<Registry> registry_;
  Scene scene_{true};
  std::unique_ptr<Scheduler> scheduler_;
  std::vector<std::unique_ptr<EngineService>> serviceOrder_;
  std::unordered_map<std::type_index, EngineService*> services_;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, accumulator_ = 0;
  int64_t frameCount_ = 0, physicsTicks_ = 0;
  bool inPhysics_ = false;
  bool ending_ = false;
  glm::ivec2 screen_;
};

// Short forms the game uses everywhere.
class Time {
 public:
  static float deltaTime() { return Engine::Get().deltaTime(); }
  static float unscaledDeltaTime() { return Engine::Get().unscaledDeltaTime(); }
  static float fixedDeltaTime() { return Engine::kFixedDeltaTime; }
  static float timeScale() { return Engine::Get().timeScale; }
  static void SetTimeScale(float s) { Engine::Get().timeScale = s < 0 ? 0 : s; }
  static float time() { return static_cast<float>(Engine::Get().time()); }
  static float unscaledTime() { return static_cast<float>(Engine::Get().unscaledTime()); }
  static int64_t frameCount() { return Engine::Get().frameCount(); }
};

// Scene shortcuts.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Get().scene().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Get().scene().FindObjectsOfType<T>(includeInactive);
}
inline void Destroy(GameObject* go) {
  if (go) go->scene()->Destroy(go);
}
inline void Destroy(Component* c) {
  if (c) c->gameObject()->scene()->Destroy(c);
}
// Clones `original` (a template's prototype or a live object) into the live scene.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

}  // namespace trawl
