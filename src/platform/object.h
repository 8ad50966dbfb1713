#pragma once
// Scene objects, components and weak handles. The scene owns objects, objects
// own components; everything else holds Ref<T>, which reads empty once its
// target has really been destroyed (at the end of the frame it was marked in).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/space.h"

namespace trawl {

class Object;
class GameObject;
class Component;
class Transform;
class Scene;
template <class C>
class FieldTable;

struct ObjectControl {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
  const std::shared_ptr<ObjectControl>& Control() const { return control_; }
  // Goes up each time some handle starts reading empty. A raw pointer taken
  // from a Ref stays good for as long as this has not moved, so code that
  // visits the same targets every frame can skip resolving its handles.
  static uint64_t EmptiedCount() { return emptied_; }

 protected:
  Object();

 private:
  friend class Scene;  // empties the handles of what a flush takes out, before freeing it
  std::shared_ptr<ObjectControl> control_;
  static inline uint64_t emptied_ = 0;
};

// A weak handle to a scene object or component.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : c_(p ? static_cast<const Object*>(p)->Control() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return c_ && c_->ptr ? static_cast<T*>(c_->ptr) : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { c_.reset(); }

 private:
  std::shared_ptr<ObjectControl> c_;
};

// Argument of a message sent by name.
using MessageArg = std::variant<std::monostate, float, int, bool, std::string>;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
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
  bool enabled_ = true;
  bool destroyed_ = false;
  uint8_t ticks_ = kAllTicks;
  LifeState life_;
};

class Transform : public Component {
 public:
  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* p, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Transform* Find(std::string_view path) const;  // "a/b" below this transform
  Transform* root();
  bool IsChildOf(const Transform* p) const;
  std::string Path() const;  // names from the scene root, "Canvas/MainMenu/Play"

  // Local space.
  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};

  Vec3 localEulerAngles() const { return EulerAngles(localRotation); }
  void SetLocalEulerAngles(Vec3 e) { localRotation = Euler(e); }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(Euler(e)); }
  Vec3 lossyScale() const;
  glm::mat4 localToWorld() const;
  glm::mat4 worldToLocal() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 forward() const { return Rotate(rotation(), {0, 0, 1}); }
  Vec3 right() const { return Rotate(rotation(), {1, 0, 0}); }
  Vec3 up() const { return Rotate(rotation(), {0, 1, 0}); }
  void Translate(Vec3 d) { SetPosition(position() + d); }
  void LookAt(Vec3 target, Vec3 up = {0, 1, 0});

  virtual bool IsRect() const { return false; }
  // Where this transform's origin sits in its parent's space. Plain transforms
  // use localPosition; UI rects derive it from anchors and pivot.
  virtual Vec3 LocalTranslation() const { return localPosition; }
  virtual void SetLocalTranslation(Vec3 p) { localPosition = p; }

  // The transform's fields, shared by RectTransform's table (which adds its own).
  template <class C>
  static void TransformFields(FieldTable<C>& t);
  static void Fields(FieldTable<Transform>& t);

 private:
  friend class GameObject;
  friend class Scene;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class GameObject final : public Object {
 public:
  // Creates an object in the engine's live scene (under parent when given).
  static GameObject* Create(std::string name, Transform* parent = nullptr, bool rect = false);

  std::string name;
  std::string tag = "Untagged";
  bool hidden = false;             // left out of object listings
  bool surviveSceneLoad = false;

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool a);
  // Every change of an activeSelf or a parent anywhere calls this, so that
  // activeInHierarchy, asked of every component several times a frame, can
  // keep its answer until the next change instead of walking up each time.
  static void HierarchyChanged();
  bool IsDestroyed() const { return destroyed_; }
  bool CompareTag(std::string_view t) const { return tag == t; }

  template <class T>
  T* AddComponent() {
    auto c = Component::New<T>();
    T* raw = c.get();
    Attach(std::move(c), typeid(T));
    return raw;
  }
  Component* AddComponent(const std::string& typeName);  // through the registry; null when unknown
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Self first, then depth first through the children.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_->children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  Component* GetComponentByName(std::string_view typeName) const;

  // Calls every component on this object that registered a handler named `message`.
  // Returns the number of handlers called.
  int SendMessage(std::string_view message, const MessageArg& arg = {});

 private:
  friend class Scene;
  friend class Transform;
  explicit GameObject(Scene* scene);
  void Attach(std::unique_ptr<Component> c, std::type_index type);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject()->CollectInChildren<T>(out, includeInactive);
  }

  Scene* scene_;
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  bool flushed_ = false;     // taken out of its scene; freed when the flush ends
  mutable bool activeInHierarchy_ = false;  // as last worked out, at activeStamp_
  uint32_t sceneIndex_ = 0;  // place in the scene's object list
  mutable uint32_t activeStamp_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// Instantiated only where platform/fields.h makes FieldTable complete.
template <class C>
void Transform::TransformFields(FieldTable<C>& t) {
  t.Add("localPosition", &Transform::localPosition);
  t.Add("localScale", &Transform::localScale);
  t.Property("localEulerAngles", [](C& x) { return x.localEulerAngles(); },
             [](C& x, Vec3 v) { x.SetLocalEulerAngles(v); });
  t.Property("position", [](C& x) { return x.position(); }, [](C& x, Vec3 v) { x.SetPosition(v); });
  t.Property("eulerAngles", [](C& x) { return x.eulerAngles(); }, [](C& x, Vec3 v) { x.SetEulerAngles(v); });
  t.Property("lossyScale", [](C& x) { return x.lossyScale(); });
  t.Property("childCount", [](C& x) { return x.childCount(); });
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace trawl
