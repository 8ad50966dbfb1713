/*
 * Takes one name of a path to a Node on an object or component, and turns a live object back into
 * path text. Built-in values are wrapped as copies, while registered fields go through
 * MemberOfTable. A name that a component does not know is passed on to its object, and the object
 * branch never hands it back, so the lookup ends there.
 */
#include "platform/field_paths.h"

#include "platform/field_refs.h"
#include "platform/game_object.h"
#include "platform/registry.h"

namespace trawl {

OrderedJson PrintObjectRef(const Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return go->transform()->Path();
  if (auto* c = dynamic_cast<const Component*>(o)) return c->transform()->Path() + ":" + c->TypeName();
  return nullptr;
}

namespace {
// The Node points into a heap copy that it also keeps alive, so writing through it changes the
// copy and not the object.
template <class T>
Node Value(T v) {
  auto p = std::make_shared<T>(std::move(v));
  return Node{p.get(), OpsOf<T>(), p, {}};
}
template <class T>
Node RefNode(T* target) {
  return Value(Ref<T>(target));
}
}  // namespace

Node MemberOfObject(Object* o, std::string_view name) {
  if (!o) return {};
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (name == "active") return Value(go->activeInHierarchy());
    if (name == "activeSelf") return Value(go->activeSelf());
    if (name == "name") return Value(go->name);
    if (name == "tag") return Value(go->tag);
    if (name == "transform") return RefNode<Transform>(go->transform());
    if (name == "childCount") return Value(go->transform()->childCount());
    // A component wins over a child of the same name.
    if (Component* c = go->GetComponentByName(name)) return RefNode<Component>(c);
    // Children by name, so paths can walk the hierarchy.
    if (Transform* t = go->transform()->Find(name)) return RefNode<GameObject>(t->gameObject());
    // Fall back to the transform's own values (position, ...), without
    // bouncing back to the object.
    Transform* own = go->transform();
    // The lookup uses the runtime type, so a derived transform brings its own table.
    if (const ComponentType* t = Registry::Get().Find(typeid(*own)); t && t->table) return MemberOfTable(*t->table, own, name);
    return {};
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c) return {};
  // Table fields come first, so a field called "enabled" hides the built-in one.
  if (const ComponentType* t = Registry::Get().Find(typeid(*c)); t && t->table)
    if (Node n = MemberOfTable(*t->table, c, name)) return n;
  if (name == "gameObject") return RefNode<GameObject>(c->gameObject());
  if (name == "enabled") return Value(c->enabled());
  if (c != c->transform()) {
    if (name == "transform") return RefNode<Transform>(c->transform());
  }
  return MemberOfObject(c->gameObject(), name);
}

}  // namespace trawl
