#pragma once
// One instance per manager type for an engine's run, found in the scene on
// first use or created on the spot. It stays the same one until the engine
// ends: a second copy going away (one cloned with an effect, say) changes
// nothing, and when the instance itself goes, another live copy takes over.
// Only when the last one is gone, or the engine is ending, does the lookup
// yield nothing (and it never makes a new one then).
#include <mutex>
#include <string>

#include "platform/engine.h"
#include "platform/registry.h"

namespace trawl {

// What every single-instance manager is, whatever its type (the content
// check looks for a second one).
class SingleInstanceComponent : public Component {};

template <class T>
class SingletonComponent : public SingleInstanceComponent {
 public:
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard guard(_lock);
    RegisterReset();
    if (T* t = _instance.get(); t && !t->IsDestroyed()) return t;
    Engine& engine = Engine::Get();
    if (engine.ending()) return nullptr;
    Scene& scene = engine.scene();
    _instance = scene.FindObjectOfType<T>();
    if (scene.FindObjectsOfType<T>().size() >= 2) {
      _instance->gameObject()->surviveSceneLoad = true;
      return _instance.get();
    }
    if (!_instance) {
      const ComponentType* type = Registry::Get().Find(typeid(T));
      GameObject* go = GameObject::Create("(singleton) " + (type ? type->name : std::string("Manager")));
      _instance = go->AddComponent<T>();
      go->surviveSceneLoad = true;
    }
    return _instance.get();
  }

  static bool ApplicationIsQuitting() { return applicationIsQuitting; }

  void OnDestroy() override {
    // An instance that was never looked up still has to be forgotten with its engine.
    RegisterReset();
    if (Engine::Get().ending()) {
      applicationIsQuitting = true;
      return;
    }
    // A copy that was never the instance leaves the lookup alone.
    if (_instance.get() != this) return;
    _instance.reset();
    for (T* other : Engine::Get().scene().template FindObjectsOfType<T>(true))
      if (other != this && !other->IsDestroyed()) {
        _instance = other;
        return;
      }
    applicationIsQuitting = true;
  }

 private:
  // The statics live for the process, an engine for one run: forget both
  // when the engine goes (tests make many engines).
  static void RegisterReset() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Engine::OnEngineShutdown([] {
      _instance.reset();
      applicationIsQuitting = false;
    });
  }

  static inline Ref<T> _instance;
  static inline std::mutex _lock;
  static inline bool applicationIsQuitting = false;
};

}  // namespace trawl
