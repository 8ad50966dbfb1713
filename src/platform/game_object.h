#pragma once
// Game objects: a name, a tag, a transform and the components, with the
// lookups that find components on an object and below it.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/component.h"
#include "platform/transform.h"

namespace trawl {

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

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace trawl
