
/*
 * Implements the object model: components attached to game objects, and transforms that link those
 * objects into a tree. World position, rotation and scale are not stored; each query composes them
 * by walking the parent links. Whether an object is active also depends on its ancestors, but that
 * answer is cached against a global stamp. Code that changes a parent link or an active flag must
 * therefore move the stamp before asking again, and then tell the scene if the answer changed.
 */
#include <algorithm>
#include <atomic>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/scene.h"

namespace trawl {

Object::Object() : control_(std::make_shared<ObjectControl>(ObjectControl{this})) {}
Object::~Object() {
  // The control block is shared and can outlive the object; the null written here is how its other
  // holders learn that the object is gone. The count rises only if the pointer had not been
  // cleared already.
  if (control_->ptr) ++emptied_;
  control_->ptr = nullptr;
}

// ---------------------------------------------------------------- Component

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (gameObject_->scene()) gameObject_->scene()->OnComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_->activeInHierarchy(); }

const std::string& Component::TypeName() const {
  static const std::string unknown = "Component";
  // `typeid(*this)` gives the dynamic type, so a derived component finds its own entry; an
  // unregistered one reads as "Component".
  const ComponentType* t = Registry::Get().Find(typeid(*this));
  return t ? t->name : unknown;
}

// ---------------------------------------------------------------- Transform

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  // IsChildOf also answers true for the transform itself, so this rejects self-parenting too.
  assert(!(p && p->IsChildOf(this)) && "parenting would make a cycle");
  GameObject* go = gameObject();
  // The active state and world pose must be read while the old parent is still linked, since both
  // are worked out through `parent_`.
  bool wasActive = go->activeInHierarchy();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
  }
  parent_ = p;
  // Without a new stamp, the activeInHierarchy call below would return the answer cached under the
  // old parent.
  GameObject::HierarchyChanged();
  if (go->scene()) go->scene()->StructureChanged();
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // World scale is divided by the new parent's, per axis: 6 under a parent of 2 becomes a local
    // 3. An axis where the parent's scale is 0 takes the world value as it is, avoiding a division
    // by zero.
    Vec3 ps = p ? p->lossyScale() : Vec3(1);
    localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  bool nowActive = go->activeInHierarchy();
  if (wasActive != nowActive && go->scene()) go->scene()->PropagateActivation(go, nowActive);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Root objects: order of creation among roots.
    int i = 0;
    for (auto& o : gameObject()->scene()->objects()) {
      // Objects already flushed don't take up an index.
      if (o->flushed_ || o->transform()->parent_) continue;
      if (o->transform() == this) return i;
      ++i;
    }
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  sib.erase(std::find(sib.begin(), sib.end(), this));
  // Clamped after the erase, so the size no longer counts this transform. With three siblings,
  // index 5 becomes 2, the last place; SetAsLastSibling relies on this when it passes the full
  // count of 3.
  i = std::clamp(i, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + i, const_cast<Transform*>(this));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : 0)); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." steps stay where they are, so "a//b" finds the same as "a/b", and an empty
    // path returns this transform. Among children of the same name, the first in sibling order
    // wins.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* ch : cur->children_)
      if (!ch->gameObject()->IsDestroyed() && ch->gameObject()->name == part) {
        next = ch;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

std::string Transform::Path() const {
  std::string s = gameObject()->name;
  for (const Transform* t = parent_; t; t = t->parent_) s = t->gameObject()->name + "/" + s;
  return s;
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = TRS(LocalTranslation(), localRotation, localScale);
  // Each parent multiplies from the left, so a point meets the innermost transform first and the
  // root last.
  for (const Transform* t = parent_; t; t = t->parent_) m = TRS(t->LocalTranslation(), t->localRotation, t->localScale) * m;
  return m;
}

glm::mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

// A point goes up the chain one parent at a time (scale, turn, move), and
// comes down it the same way undone: the same maps as the matrices, without
// building a matrix per level or inverting one. Every fish asks for its
// place several times a frame.
namespace {
// Exactly the identity: turning by it hands a point back bit for bit.
bool IsUnturned(const Quat& q) { return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0; }
}  // namespace

Vec3 Transform::position() const {
  Vec3 p = Translation();
  for (const Transform* t = parent_; t; t = t->parent_) {
    // Most parents (a stage, a boat's holders) are unturned: the turn would
    // hand p back unchanged, bit for bit, at the cost of two cross products.
    const Quat& q = t->localRotation;
    // For example, a child at (1,0,0) under an unturned parent at (10,0,0) with scale 2 lands at
    // (12,0,0).
    if (IsUnturned(q)) p = t->Translation() + t->localScale * p;
    else p = t->Translation() + q * (t->localScale * p);
  }
  return p;
}

void Transform::SetPosition(Vec3 p) {
  if (!parent_) {
    SetLocalTranslation(p);
    return;
  }
  // Ancestors from the root down; deeper trees than this take the matrix.
  constexpr int kMaxDepth = 32;
  const Transform* chain[kMaxDepth];
  int n = 0;
  for (const Transform* t = parent_; t; t = t->parent_) {
    // Reached only with a 33rd ancestor. `p` has not been altered yet, so the matrix route still
    // starts from the original world point.
    if (n == kMaxDepth) {
      SetLocalTranslation(Vec3(parent_->worldToLocal() * glm::vec4(p, 1)));
      return;
    }
    chain[n++] = t;
  }
  // `chain[0]` is the direct parent, so counting down undoes the root first. Each step reverses
  // position(): move back, turn back, then unscale, as in (12 - 10) / 2 = 1. The conjugate undoes
  // a turn only for unit quaternions.
  while (n-- > 0) {
    const Transform* t = chain[n];
    const Quat& q = t->localRotation;
    if (IsUnturned(q)) p = (p - t->Translation()) / t->localScale;
    else p = (glm::conjugate(q) * (p - t->Translation())) / t->localScale;
  }
  SetLocalTranslation(p);
}

Quat Transform::ComposedRotation() const {
  Quat q = localRotation;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation * q;
  return q;
}

void Transform::SetRotation(Quat q) {
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left.
  // Normalizing stops rounding error from building up over repeated calls.
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale;
  // A plain per-axis product that ignores rotation, so it is only approximate when a turned child
  // sits under an unevenly scaled ancestor.
  for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale;
  return s;
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorld() * glm::vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocal() * glm::vec4(p, 1)); }

void Transform::LookAt(Vec3 target, Vec3 up) { SetRotation(LookRotation(target - position(), up)); }

void Transform::Fields(FieldTable<Transform>& t) { TransformFields(t); }

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Scene* scene) : scene_(scene) {}

GameObject* GameObject::Create(std::string name, Transform* parent, bool rect) {
  return Engine::Get().scene().CreateObject(std::move(name), parent, rect);
}

namespace {
// Starts above the stamp of a fresh object, so nothing is taken as known.
std::atomic<uint32_t> hierarchyStamp{1};
}  // namespace

// One stamp serves every object, so a change anywhere outdates all cached answers and no subtree
// has to be walked to clear them. Relaxed order is enough for the counter itself; it publishes no
// other data.
void GameObject::HierarchyChanged() { hierarchyStamp.fetch_add(1, std::memory_order_relaxed); }

bool GameObject::activeInHierarchy() const {
  const uint32_t stamp = hierarchyStamp.load(std::memory_order_relaxed);
  if (activeStamp_ == stamp) return activeInHierarchy_;
  bool active = true;
  for (const Transform* t = transform_; t && active; t = t->parent())
    if (!t->gameObject()->activeSelf_) active = false;
  activeInHierarchy_ = active;
  activeStamp_ = stamp;
  return active;
}

void GameObject::SetActive(bool a) {
  if (activeSelf_ == a) return;
  // Read before the flag flips, and again after the stamp moves. Under an inactive parent both
  // answers are false, so only the flag changes and nothing is propagated.
  bool was = activeInHierarchy();
  activeSelf_ = a;
  HierarchyChanged();
  bool now = activeInHierarchy();
  if (was != now && scene_) scene_->PropagateActivation(this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c, std::type_index) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->StructureChanged();
  // Set before the next line so that a Transform being attached gets itself as `transform_`. Only
  // the first one counts; a later one doesn't replace it.
  if (auto* t = dynamic_cast<Transform*>(raw); t && !transform_) transform_ = t;
  raw->transform_ = transform_;
  // Comes last so that the scene receives a component whose object and transform links are already
  // filled in.
  if (scene_) scene_->OnComponentAdded(raw);
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const ComponentType* t = Registry::Get().Find(typeName);
  if (!t || !t->factory) return nullptr;
  auto c = t->factory();
  Component* raw = c.get();
  Attach(std::move(c), t->type);
  return raw;
}

Component* GameObject::GetComponentByName(std::string_view typeName) const {
  const ComponentType* t = Registry::Get().Find(typeName);
  if (!t) return nullptr;
  // Exact types are tried first, so a derived component earlier in the list can't hide one of the
  // very type asked for.
  for (auto& c : components_) {
    const Component& each = *c;
    if (!each.IsDestroyed() && std::type_index(typeid(each)) == t->type) return c.get();
  }
  // Base types (e.g. "Transform" for a RectTransform).
  for (auto& c : components_)
    if (!c->IsDestroyed() && t->isInstance(c.get())) return c.get();
  return nullptr;
}

int GameObject::SendMessage(std::string_view message, const MessageArg& arg) {
  int n = 0;
  // Handlers may add or destroy components: walk a snapshot.
  std::vector<Component*> snapshot;
  for (auto& c : components_) snapshot.push_back(c.get());
  for (Component* c : snapshot) {
    // An earlier handler may have destroyed this one. Components added during the walk are not in
    // the snapshot and don't get this message.
    if (c->IsDestroyed()) continue;
    const ComponentType* t = Registry::Get().Find(typeid(*c));
    if (!t || !t->table) continue;
    for (auto& m : t->table->messages())
      if (m.name == message) {
        m.call(c, arg);
        // Counts handlers called, not components: a table listing the message twice adds two.
        ++n;
      }
  }
  return n;
}

}  // namespace trawl
