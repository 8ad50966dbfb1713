/*
 * Keeps a tree of game objects and drives the lifecycle calls of their components. Objects are
 * made singly or cloned as whole trees; while the scene is live, active ones then get OnCreate and
 * OnEnable, and their components enter index-addressed tick and start lists. Destroying flags and
 * queues: FlushDestroyed later makes the closing calls and empties handles and list slots, then
 * Compact frees the objects and closes the holes. Handlers may change the tree while these methods
 * run, so flags are set before a call and state is read again after it.
 */
#include "platform/scene.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>

#include "platform/registry.h"

namespace trawl {

Scene::~Scene() { DestroyAll(); }

namespace {
// Templates are built on worker threads too.
std::atomic<std::uint64_t> structureCount{0};
}  // namespace

// The counter is shared by all scenes, so two scenes never stamp the same number; fetch_add
// returns the old value, so the first stamp is 1. Relaxed order is enough because the number has
// to be unique but publishes no other data.
void Scene::StructureChanged() { structure_ = structureCount.fetch_add(1, std::memory_order_relaxed) + 1; }

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool rect) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this));
  GameObject* raw = go.get();
  raw->name = std::move(name);
  raw->sceneIndex_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(go));
  StructureChanged();
  // The transform first, so that it is always component 0. No lifecycle yet:
  // the object is not in the hierarchy until parented.
  Scene* self = raw->scene_;
  raw->scene_ = nullptr;
  if (rect) {
    // UI rects are the UI's business; the scene makes one by its registered name.
    [[maybe_unused]] Component* t = raw->AddComponent("RectTransform");
    assert(t && raw->transform() == t && "RectTransform is registered with the engine's own types");
  } else {
    raw->AddComponent<Transform>();
  }
  raw->scene_ = self;
  if (parent) raw->transform()->SetParent(parent, false);
  if (live_ && raw->activeInHierarchy()) {
    // A fresh object has only its transform; still give it the usual calls.
    CreateAndEnable(raw);
  }
  return raw;
}

void Scene::OnComponentAdded(Component* c) {
  if (live_ && c->gameObject()->activeInHierarchy()) CreateAndEnable(c);
}

// OnCreate runs once per component, OnEnable again on later activations. `created` is set before
// the handler runs, so a nested call cannot create it twice.
void Scene::CreateAndEnable(Component* c) {
  if (!c->life().created) {
    c->life().created = true;
    if (!c->life().registered) {
      c->life().registered = true;
      c->life().tickIndex = static_cast<uint32_t>(tickList_.size());
      tickList_.push_back(c);
      // Bit k of ticks() puts the component in walks_[k]: a value of 5 enters lists 0 and 2.
      // Unlist reads the same bits again, so they must not change while the component is
      // registered.
      for (int k = 0; k < 3; ++k)
        if (c->ticks() & (1u << k)) {
          c->life().walkIndex[k] = static_cast<uint32_t>(walks_[k].size());
          walks_[k].push_back(c);
        }
      if (!c->life().started) {
        c->life().startIndex = static_cast<uint32_t>(startList_.size());
        startList_.push_back(c);
      }
    }
    c->OnCreate();
  }
  // OnCreate may have disabled or destroyed the component or switched its object off, so all three
  // are checked after it.
  if (c->enabled() && !c->IsDestroyed() && c->gameObject()->activeInHierarchy()) Enable(c);
}

void Scene::Enable(Component* c) {
  if (c->life().enabledActive) return;
  // Set before the handler, so a nested Enable returns at once; Disable mirrors this.
  c->life().enabledActive = true;
  c->OnEnable();
}

void Scene::Disable(Component* c) {
  if (!c->life().enabledActive) return;
  c->life().enabledActive = false;
  c->OnDisable();
}

void Scene::OnComponentEnabledChanged(Component* c) {
  // A change made before creation needs no call here: CreateAndEnable reads enabled() once
  // OnCreate has run.
  if (!live_ || !c->gameObject()->activeInHierarchy() || !c->life().created) return;
  if (c->enabled()) Enable(c);
  else Disable(c);
}

void Scene::CreateAndEnable(GameObject* go) {
  // Index loops: a handler may add components or children.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->IsDestroyed()) continue;
    if (!go->activeInHierarchy()) return;  // a handler deactivated us
    CreateAndEnable(c);
  }
  auto& kids = go->transform()->children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject* ch = kids[i]->gameObject();
    // The child's own flag is enough here: if a handler has meanwhile switched a parent off, the
    // recursive call finds the child inactive in the hierarchy and returns before its first
    // component.
    if (ch->activeSelf_ && !ch->IsDestroyed()) CreateAndEnable(ch);
  }
}

// Goes by enabledActive, not by the hierarchy state, since the object may already read as
// inactive. onComponentStopped is also called for components that were not enabled.
void Scene::DisableTree(GameObject* go) {
  for (size_t i = 0; i < go->components_.size(); ++i) {
    Component* c = go->components_[i].get();
    if (c->life().enabledActive) Disable(c);
    if (onComponentStopped) onComponentStopped(c);
  }
  auto& kids = go->transform()->children_;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject* ch = kids[i]->gameObject();
    if (ch->activeSelf_) DisableTree(ch);
  }
}

void Scene::PropagateActivation(GameObject* go, bool active) {
  if (!live_) return;
  if (active) CreateAndEnable(go);
  else DisableTree(go);
}

// Works in two passes: the first makes all objects and components and records source to copy in
// ctx.map, the second copies fields. The map is thus complete when CloneTable gets it, even for a
// root field that refers to something deep in the tree.
GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
  CloneContext ctx;
  struct Pair {
    const Component* src;
    Component* dst;
  };
  std::vector<Pair> pairs;
  std::vector<GameObject*> made;

  // Build the tree without lifecycle: detach this scene until it is complete.
  bool wasLive = live_;
  live_ = false;
  std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* p) {
    GameObject* go = CreateObject(src.name, nullptr, src.transform()->IsRect());
    made.push_back(go);
    go->tag = src.tag;
    go->hidden = src.hidden;
    go->activeSelf_ = src.activeSelf_;
    GameObject::HierarchyChanged();
    ctx.map[&src] = go;
    ctx.map[src.transform()] = go->transform();
    pairs.push_back({src.transform(), go->transform()});
    for (auto& c : src.components_) {
      if (c.get() == src.transform() || c->IsDestroyed()) continue;
      const Component& each = *c;
      const ComponentType* t = Registry::Get().Find(typeid(each));
      // A type without a registered factory is left out of the copy.
      if (!t || !t->factory) continue;
      auto nc = t->factory();
      Component* raw = nc.get();
      raw->enabled_ = c->enabled_;
      raw->gameObject_ = go;
      raw->transform_ = go->transform();
      go->components_.push_back(std::move(nc));
      StructureChanged();
      ctx.map[c.get()] = raw;
      pairs.push_back({c.get(), raw});
    }
    if (p) {
      go->transform()->parent_ = p;
      GameObject::HierarchyChanged();
      p->children_.push_back(go->transform());
    }
    for (Transform* ch : src.transform()->children_)
      if (!ch->gameObject()->IsDestroyed()) copy(*ch->gameObject(), go->transform());
    return go;
  };
  GameObject* root = copy(original, nullptr);

  for (auto& pr : pairs) {
    const Transform* st = dynamic_cast<const Transform*>(pr.src);
    if (st) {
      auto* dt = static_cast<Transform*>(pr.dst);
      dt->localPosition = st->localPosition;
      dt->localRotation = st->localRotation;
      dt->localScale = st->localScale;
    }
    const ComponentType* t = Registry::Get().Find(typeid(*pr.src));
    if (t && t->table) CloneTable(*t->table, pr.dst, pr.src, ctx);
  }
  live_ = wasLive;
  // Linked only after the copying, so cloning an object under itself does not walk into its own
  // new copy.
  if (parent) {
    root->transform()->parent_ = parent;
    GameObject::HierarchyChanged();
    StructureChanged();
    parent->children_.push_back(root->transform());
  }
  // Handlers first run here, with the tree whole and the fields already copied.
  if (live_ && root->activeInHierarchy()) CreateAndEnable(root);
  return root;
}

void Scene::MarkTree(GameObject* go) {
  if (go->destroyed_) return;
  go->destroyed_ = true;
  for (auto& c : go->components_) c->destroyed_ = true;
  for (Transform* ch : go->transform()->children_) MarkTree(ch->gameObject());
}

void Scene::Destroy(GameObject* go) {
  if (!go || go->destroyed_) return;
  // Flag the whole tree now so lookups skip it; the objects stay readable until the flush.
  pendingObjects_.push_back(go);
  MarkTree(go);
}

void Scene::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  // An object cannot exist without its transform, so destroying that destroys the object.
  if (c == c->gameObject()->transform()) {
    Destroy(c->gameObject());
    return;
  }
  c->destroyed_ = true;
  pendingComponents_.push_back(c);
}

// Slots are set to null, not erased, so the indices stored in other components stay valid until
// Compact. firstHole_[0] belongs to tickList_ and firstHole_[k + 1] to walks_[k]; holes at 40 and
// then 12 leave 12.
void Scene::Unlist(Component* c) {
  // The handle reads empty from here on, as it did when objects were freed on the spot.
  c->control_->ptr = nullptr;
  ++Object::emptied_;
  if (!c->life().registered) return;
  tickList_[c->life().tickIndex] = nullptr;
  firstHole_[0] = std::min(firstHole_[0], static_cast<size_t>(c->life().tickIndex));
  for (int k = 0; k < 3; ++k)
    if (c->ticks() & (1u << k)) {
      walks_[k][c->life().walkIndex[k]] = nullptr;
      firstHole_[k + 1] = std::min(firstHole_[k + 1], static_cast<size_t>(c->life().walkIndex[k]));
    }
  // DropStarted removes started components without updating their startIndex, so that slot may by
  // now belong to another.
  if (!c->life().started) startList_[c->life().startIndex] = nullptr;
  c->life().registered = false;
  compactTickList_ = true;
}

void Scene::DeleteTree(GameObject* go) {
  // Children go first: A with children B and C enters doomed_ as B, C, A.
  for (Transform* ch : std::vector<Transform*>(go->transform()->children_)) DeleteTree(ch->gameObject());
  for (auto& c : go->components_) Unlist(c.get());
  go->transform()->children_.clear();
  go->flushed_ = true;
  go->control_->ptr = nullptr;
  ++Object::emptied_;
  doomed_.push_back(go);
}

void Scene::FlushDestroyed() {
  // Handlers may destroy more; that lands in the emptied queues and is taken in another round.
  // Objects stay allocated until Compact, so gameObject() can still be read in later rounds.
  while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
    auto comps = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (Component* c : comps) {
      GameObject* go = c->gameObject();
      if (go->flushed_) continue;  // went with its object earlier in this flush
      if (live_ && c->life().enabledActive) Disable(c);
      if (onComponentStopped) onComponentStopped(c);
      if (live_ && c->life().created) c->OnDestroy();
      Unlist(c);
      auto& v = go->components_;
      v.erase(std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }));
      StructureChanged();
    }
    auto objs = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (GameObject* go : objs) {
      // Skip objects already taken out as part of an earlier tree in this flush.
      if (go->flushed_) continue;
      if (live_) {
        // All OnDisable calls of the tree come before its first OnDestroy. The notify pass also
        // reaches inactive children, which DisableTree skips, and can call onComponentStopped a
        // second time for the same component.
        if (go->activeInHierarchy()) DisableTree(go);
        std::function<void(GameObject*)> notify = [&](GameObject* g) {
          for (auto& c : g->components_) {
            if (onComponentStopped) onComponentStopped(c.get());
            if (c->life().created) c->OnDestroy();
          }
          for (Transform* ch : g->transform()->children_) notify(ch->gameObject());
        };
        notify(go);
      }
      // A surviving parent must drop its pointer before the object is freed.
      if (Transform* p = go->transform()->parent_) {
        auto& sib = p->children_;
        sib.erase(std::find(sib.begin(), sib.end(), go->transform()));
        go->transform()->parent_ = nullptr;
        GameObject::HierarchyChanged();
        StructureChanged();
      }
      DeleteTree(go);
    }
  }
  Compact();
}

// Each list closes up from its first hole only: what goes is most often
// young (a splash, a popped coin) and near the end, and a stage of
// thousands of fish would otherwise have every one of them renumbered (a
// write into each, out of cache) for each splash that ends.
void Scene::Compact() {
  if (!doomed_.empty()) {
    // Holds the doomed objects so that their destructors run after objects_ is closed up and
    // renumbered.
    std::vector<std::unique_ptr<GameObject>> freed;
    freed.reserve(doomed_.size());
    size_t n = objects_.size();
    for (GameObject* go : doomed_) {
      n = std::min(n, static_cast<size_t>(go->sceneIndex_));
      freed.push_back(std::move(objects_[go->sceneIndex_]));
    }
    doomed_.clear();
    // Survivors keep their order. With six slots and 2 and 4 doomed, n starts at 2, slot 3 moves
    // to 2, slot 5 to 3, and the size becomes 4.
    for (size_t i = n; i < objects_.size(); ++i) {
      if (!objects_[i]) continue;
      objects_[i]->sceneIndex_ = static_cast<uint32_t>(n);
      if (i != n) objects_[n] = std::move(objects_[i]);
      ++n;
    }
    objects_.resize(n);
    StructureChanged();
    freed.clear();  // in the order they were taken out
  }
  if (compactTickList_) {
    // A list without a hole has SIZE_MAX here, so n becomes its size and the loop does nothing.
    size_t n = std::min(firstHole_[0], tickList_.size());
    for (size_t i = n; i < tickList_.size(); ++i)
      if (Component* c = tickList_[i]) {
        c->life().tickIndex = static_cast<uint32_t>(n);
        tickList_[n++] = c;
      }
    tickList_.resize(n);
    for (int k = 0; k < 3; ++k) {
      auto& walk = walks_[k];
      n = std::min(firstHole_[k + 1], walk.size());
      for (size_t i = n; i < walk.size(); ++i)
        if (Component* c = walk[i]) {
          c->life().walkIndex[k] = static_cast<uint32_t>(n);
          walk[n++] = c;
        }
      walk.resize(n);
    }
    std::fill(std::begin(firstHole_), std::end(firstHole_), SIZE_MAX);
    DropStarted();
    compactTickList_ = false;
  }
}

// Closes up over emptied slots and started components, renumbering the rest because Unlist finds
// them by startIndex.
void Scene::DropStarted() {
  size_t n = 0;
  for (Component* c : startList_)
    if (c && !c->life().started) {
      c->life().startIndex = static_cast<uint32_t>(n);
      startList_[n++] = c;
    }
  startList_.resize(n);
}

void Scene::DestroyAll() {
  for (auto& o : objects_)
    if (o && !o->transform()->parent_ && !o->destroyed_) Destroy(o.get());
  FlushDestroyed();
  // Also takes objects that handlers created during the flush.
  objects_.clear();
  StructureChanged();
  tickList_.clear();
  for (auto& w : walks_) w.clear();
  startList_.clear();
}

Component* Scene::FindComponentByTypeName(std::string_view type, bool includeInactive) const {
  for (auto& o : objects_) {
    if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
    if (Component* c = o->GetComponentByName(type)) return c;
  }
  return nullptr;
}

// Returns the first match in creation order, which Compact preserves, or null; inactive objects
// are not found.
GameObject* Scene::FindByName(std::string_view name) const {
  for (auto& o : objects_)
    if (!o->IsDestroyed() && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

}  // namespace trawl
