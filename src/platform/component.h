#pragma once
// Components: what an object is made of, with the lifecycle the engine calls.
// The lookups (GetComponent...) are defined in game_object.h.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/object.h"

namespace trawl {

class GameObject;
class Transform;

// Argument of a message sent by name.
using MessageArg = std::variant<std::monostate, float, int, bool, std::string>;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  // Kept beside the object's pointer: a tick that moves its object would
  // otherwise read the object only to find the transform.
  Transform* transform() const { return transform_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  const std::string& TypeName() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Lifecycle, in the order the engine calls it.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void FirstTick() {}
  virtual void Tick() {}
  virtual void PhysicsTick() {}
  virtual void LateTick() {}
  virtual void OnTrigger(Component& /*otherCollider*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // The tick calls a component's type overrides: the engine walks each tick
  // over only the components that have it. One built without its type known
  // gets every walk.
  enum TickKind : uint8_t { kPhysicsTick = 1, kFrameTick = 2, kLateTick = 4, kAllTicks = 7 };
  uint8_t ticks() const { return ticks_; }
  template <class T>
  static constexpr uint8_t TicksOf() {
    using Plain = void (Component::*)();
    uint8_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::PhysicsTick), Plain>) m |= kPhysicsTick;
    if constexpr (!std::is_same_v<decltype(&T::Tick), Plain>) m |= kFrameTick;
    if constexpr (!std::is_same_v<decltype(&T::LateTick), Plain>) m |= kLateTick;
    return m;
  }
  // A new T that knows its ticks.
  template <class T>
  static std::unique_ptr<T> New() {
    auto c = std::make_unique<T>();
    static_cast<Component*>(c.get())->ticks_ = TicksOf<T>();
    return c;
  }


 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  // Where the component is in its lifecycle, kept by the scene and the engine.
  struct LifeState {
    bool created = false;       // OnCreate ran
    bool started = false;       // FirstTick ran
    bool enabledActive = false; // OnEnable ran last (vs OnDisable)
    bool registered = false;    // in the engine's tick list
    uint32_t tickIndex = 0;     // where, while registered
    uint32_t walkIndex[3] = {};  // where in each tick's walk it has (see ticks())
    uint32_t startIndex = 0;     // where in the list of those still waiting for FirstTick
  };
  LifeState& life() { return life_; }
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;  // the object's, which it keeps for life
  bool enabled_ = true;
  bool destroyed_ = false;
  uint8_t ticks_ = kAllTicks;
  LifeState life_;
};

}  // namespace trawl
