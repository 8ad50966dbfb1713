#pragma once
// A container of objects. The engine's live scene runs lifecycles and ticks;
// a template's private scene just holds its prototype objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"


namespace trawl {

class Scene {
 public:
  explicit Scene(bool live) : live_(live) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool live() const { return live_; }

  GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool rect = false);
  // Deep copy of `original` (from any scene) into this one, under `parent`
  // keeping the original's local transform. Lifecycle runs for active parts.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

  // Marks for destruction at the end of the frame (FlushDestroyed).
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Disables, notifies and frees everything marked: constant work for each
  // object, plus one compaction of the object and tick lists per flush.
  void FlushDestroyed();
  void DestroyAll();  // immediately, e.g. when the engine shuts down

  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Moves on whenever an object comes or goes, a component is added to or
  // taken from one, or one changes parent: a list of components drawn from
  // the scene (and what it found up their parents) holds while this is
  // unchanged, and only activation and enabling need asking again. No two
  // scenes ever report the same value, so a list knows whose it is.
  std::uint64_t structure() const { return structure_; }

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
      if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
      for (auto* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  Component* FindComponentByTypeName(std::string_view type, bool includeInactive) const;
  GameObject* FindByName(std::string_view name) const;  // active objects only

 private:
  // Objects and components report their changes; the engine walks the tick
  // list and stops sequences through onComponentStopped.
  friend class Component;
  friend class Transform;
  friend class GameObject;
  friend class Engine;

  // Lifecycle plumbing (live scenes).
  void OnComponentAdded(Component* c);
  void PropagateActivation(GameObject* go, bool active);
  void OnComponentEnabledChanged(Component* c);

  // Components in creation order (entries become null when destroyed).
  std::vector<Component*>& tickList() { return tickList_; }
  // The same, for one tick (bit index of Component::TickKind): only those
  // whose type overrides it.
  std::vector<Component*>& walkList(int kind) { return walks_[kind]; }
  // The same, for those whose FirstTick has not run yet (entries become null
  // when destroyed; DropStarted takes out the started ones).
  std::vector<Component*>& startList() { return startList_; }
  void DropStarted();

  // Called when a component stops being active (disabled, deactivated or destroyed).
  std::function<void(Component*)> onComponentStopped;

  void CreateAndEnable(GameObject* go);
  void CreateAndEnable(Component* c);
  void DisableTree(GameObject* go);
  void Enable(Component* c);
  void Disable(Component* c);
  void MarkTree(GameObject* go);
  void Unlist(Component* c);
  void DeleteTree(GameObject* go);
  void Compact();

  // A new value from one count shared by every scene.
  void StructureChanged();

  bool live_;
  std::uint64_t structure_ = 0;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; each knows its index
  std::vector<Component*> tickList_;                  // each registered component knows its index
  std::vector<Component*> walks_[3];
  std::vector<Component*> startList_;
  std::vector<GameObject*> pendingObjects_;
  std::vector<Component*> pendingComponents_;
  // Objects taken out during a flush, in the order they went. They stay in
  // objects_ (marked) until the flush ends, so lookups made by the flush's own
  // handlers never meet a hole, and are freed in this order.
  std::vector<GameObject*> doomed_;
  bool compactTickList_ = false;
  // The lowest index emptied since the lists were last closed up: the tick
  // list, then each walk.
  size_t firstHole_[4] = {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

}  // namespace trawl
