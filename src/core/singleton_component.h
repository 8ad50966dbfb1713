#pragma once
// One process-wide instance per manager type, found in the scene on first use
// or created on the spot. Once any instance of T has been destroyed the lookup
// yields nothing for the rest of the run (the game is shutting down).
#include <mutex>
#include <string>

#include "platform/engine.h"
#include "platform/registry.h"

namespace trawl {

template <class T>
class SingletonComponent : public Component {
 public:
  static T* Instance() {
    if (applicationIsQuitting) return nullptr;
    std::lock_guard guard(_lock);
    RegisterReset();
    if (T* t = _instance.get(); t && !t->IsDestroyed()) return t;
    Scene& scene = Engine::Get().scene();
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
