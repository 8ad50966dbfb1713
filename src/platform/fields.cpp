/*
 * Carries out the work behind the field tables: loading, printing and cloning through a table,
 * resolving references, and finding a named member of an object or component. Loading happens in
 * two steps, because a reference may name an object that does not exist yet: LoadRefPath checks
 * the JSON at once but queues the lookup in the context's fixups, which run once the tree is
 * complete. Errors gather in the LoadContext, so one pass can report many. The transform types
 * declare their own fields at the end, using the same tables.
 */
#include "platform/fields.h"

#include <cmath>
#include <cstdio>

#include "platform/registry.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

// failed_ is set even when there is no list to write to, so failed() can be relied on either way.
// An empty pointer means the document root and is shown as "/".
void LoadContext::Error(const std::string& pointer, const std::string& what) {
  failed_ = true;
  if (errors_) errors_->push_back(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

std::string JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// The length is checked before anything is written, so a three-component field given [1, 2] keeps
// all its values.
void LoadVec(float* out, int n, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_array() || static_cast<int>(j.size()) != n) {
    ctx.Error(ptr, "expected an array of " + std::to_string(n) + " numbers, found " + JsonTypeName(j));
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (!j[static_cast<size_t>(i)].is_number()) {
      ctx.Error(ptr + "/" + std::to_string(i), "expected a number, found " + JsonTypeName(j[static_cast<size_t>(i)]));
      return;
    }
    out[i] = j[static_cast<size_t>(i)].get<float>();
  }
}

void FieldTraits<Color>::Load(Color& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] == '#') {
        int comps[4] = {0, 0, 0, 255};
        bool ok = true;
        // "#11223380" reaches i = 6, where 80 gives comps[3] = 128, an alpha of about 0.5. The
        // length test above keeps s[i + 2] inside the string.
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
          int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
          if (hi < 0 || lo < 0) ok = false;
          else comps[i / 2] = hi * 16 + lo;
        }
        if (ok) {
          v = {comps[0] / 255.0f, comps[1] / 255.0f, comps[2] / 255.0f, comps[3] / 255.0f};
          return;
        }
      }
    }
    ctx.Error(ptr, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) {
        ctx.Error(ptr + "/" + std::to_string(i), "expected a number");
        return;
      }
      c[i] = j[i].get<float>();
    }
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  ctx.Error(ptr, "expected a colour, found " + JsonTypeName(j));
}

// Full alpha is left out, and Load assumes 255 when only six digits are given, so the short form
// reads back the same. Components outside 0 to 1 are clamped in the text only.
OrderedJson FieldTraits<Color>::Print(const Color& v) {
  auto b = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  char buf[16];
  if (b(v.a) == 255) std::snprintf(buf, sizeof buf, "#%02X%02X%02X", b(v.r), b(v.g), b(v.b));
  else std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(v.r), b(v.g), b(v.b), b(v.a));
  return std::string(buf);
}

// Null is refused here like any other non-object, so a caller that allows empty references must
// handle it before calling.
void LoadRefPath(const Json& j, LoadContext& ctx, const std::string& ptr,
                 std::function<void(GameObject*, const std::string&)> bind) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
    ctx.Error(ptr, "expected a reference {\"ref\": \"path\"} or null, found " + JsonTypeName(j));
    return;
  }
  std::string path = j["ref"].get<std::string>();
  std::string type;
  // "Boat/Hook:Rope" splits into the path "Boat/Hook" and the type "Rope". Without a colon the
  // type stays empty and bind gets just the object.
  if (auto colon = path.rfind(':'); colon != std::string::npos) {
    type = path.substr(colon + 1);
    path = path.substr(0, colon);
  }
  // The strings and bind are copied, but ctx is held by reference, so the context must outlive its
  // fixups. They can still add errors, so failed() is final only after they have run. Without a
  // root the reference stays unbound and no error is raised.
  ctx.fixups.push_back([&ctx, ptr, path, type, bind]() {
    if (!ctx.root) return;
    Transform* t = ctx.root->transform()->Find(path);
    if (!t) {
      ctx.Error(ptr, "reference \"" + path + "\" names no object in the template");
      return;
    }
    bind(t->gameObject(), type);
  });
}

// Picks what a reference to go means for a field of type want. On failure it returns null and
// writes the reason to problem, which must not be null; on success problem is left alone.
Object* ResolveRefTarget(GameObject* go, const std::string& explicitType, const std::type_info& want,
                         std::string* problem) {
  if (want == typeid(GameObject)) {
    if (!explicitType.empty()) *problem = "a reference to an object cannot name a component type";
    return explicitType.empty() ? go : nullptr;
  }
  // A type named in the reference decides the component, and want is not consulted here.
  if (!explicitType.empty()) {
    Component* c = go->GetComponentByName(explicitType);
    if (!c) *problem = "object \"" + go->name + "\" has no " + explicitType;
    return c;
  }
  // A reference to a bare Component with no type named means the object's transform.
  if (want == typeid(Transform) || want == typeid(Component)) return go->transform();
  if (want == typeid(RectTransform)) {
    if (!go->transform()->IsRect()) *problem = "object \"" + go->name + "\" has no RectTransform";
    return go->transform()->IsRect() ? go->transform() : nullptr;
  }
  const ComponentType* ct = Registry::Get().Find(std::type_index(want));
  if (!ct) {
    *problem = "unregistered component type";
    return nullptr;
  }
  // When several components match, the first in the object's list wins; content has to name a type
  // to ask for another kind.
  for (auto& c : go->components())
    if (ct->isInstance(c.get())) return c.get();
  *problem = "object \"" + go->name + "\" has no " + ct->name;
  return nullptr;
}

void FieldTraits<TemplateRef>::Load(TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_null()) {
    v = {};
    return;
  }
  if (!j.is_object() || !j.contains("template") || !j["template"].is_string() || j.size() != 1) {
    ctx.Error(ptr, "expected a template reference {\"template\": \"path\"} or null, found " + JsonTypeName(j));
    return;
  }
  v.path = j["template"].get<std::string>();
  // Without a loader the path is still recorded, tmpl stays null and no error is raised. An error
  // is added only when a loader was there and returned nothing.
  v.tmpl = ctx.loadTemplate ? ctx.loadTemplate(v.path, ptr) : nullptr;
  if (!v.tmpl && ctx.loadTemplate) ctx.Error(ptr, "template \"" + v.path + "\" could not be loaded");
}

// ---------------------------------------------------------------- tables

Node MemberOfTable(const FieldTableBase& table, void* owner, std::string_view name) {
  const FieldInfo* f = table.Find(name);
  if (!f) return {};
  // A property is computed now and its Node keeps the result alive, while a plain field's Node
  // points into owner and is good only as long as owner is.
  if (f->isProperty) return f->get(owner);
  return Node{f->address(owner), f->ops, nullptr, {}};
}

OrderedJson PrintTable(const FieldTableBase& table, const void* owner) {
  OrderedJson o = OrderedJson::object();
  for (auto& f : table.fields()) {
    // The accessors take a plain void pointer because they also serve writing; here the result is
    // only read. Printing does run the property getters.
    void* mutableOwner = const_cast<void*>(owner);
    Node n = f.isProperty ? f.get(mutableOwner) : Node{f.address(mutableOwner), f.ops, nullptr, {}};
    // Entries come out in the order the table declares them, since ordered_json keeps insertion
    // order.
    if (n) o[f.name] = n.ops->print(n.ptr);
  }
  return o;
}

void LoadTable(const FieldTableBase& table, void* owner, const Json& j, LoadContext& ctx, const std::string& pointer,
               std::string_view typeName) {
  if (!j.is_object()) {
    ctx.Error(pointer, "expected an object of fields, found " + JsonTypeName(j));
    return;
  }
  // The JSON drives the loop, so fields it leaves out keep their current values. Json sorts its
  // keys, so fields load alphabetically, not in table or file order: "anchorMin" before "pivot". A
  // bad key is reported and the rest still load.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string ptr = pointer + "/" + it.key();
    const FieldInfo* f = table.Find(it.key());
    if (!f) {
      ctx.Error(ptr, "unknown field \"" + it.key() + "\" of " + std::string(typeName));
      continue;
    }
    if (f->isProperty) {
      ctx.Error(ptr, "\"" + it.key() + "\" is computed at run time and cannot be set in content");
      continue;
    }
    f->ops->load(f->address(owner), it.value(), ctx, ptr);
  }
}

void CloneTable(const FieldTableBase& table, void* dst, const void* src, CloneContext& ctx) {
  for (auto& f : table.fields()) {
    // A property has no address function, and calling the empty one would throw. dst and src must
    // both be of the type the table was built for.
    if (f.isProperty) continue;
    f.ops->clone(f.address(dst), f.address(const_cast<void*>(src)), ctx);
  }
}

// ---------------------------------------------------------------- objects

OrderedJson PrintObjectRef(const Object* o) {
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return go->transform()->Path();
  // Gives the same path:Type form that LoadRefPath splits.
  if (auto* c = dynamic_cast<const Component*>(o)) return c->transform()->Path() + ":" + c->TypeName();
  return nullptr;
}

namespace {
// Wraps a copy of v in a Node that owns it, for answers that have no field to point at. Changing
// the copy does not change the object.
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

// Looks a name up in a fixed order, and the first match hides the later ones. For an object that
// is the built-in names, then components, then children, then the fields of its transform. For a
// component it is its own table, then the built-in names, then its object.
Node MemberOfObject(Object* o, std::string_view name) {
  if (!o) return {};
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    if (name == "active") return Value(go->activeInHierarchy());
    if (name == "activeSelf") return Value(go->activeSelf());
    if (name == "name") return Value(go->name);
    if (name == "tag") return Value(go->tag);
    if (name == "transform") return RefNode<Transform>(go->transform());
    if (name == "childCount") return Value(go->transform()->childCount());
    if (Component* c = go->GetComponentByName(name)) return RefNode<Component>(c);
    // Children by name, so paths can walk the hierarchy.
    if (Transform* t = go->transform()->Find(name)) return RefNode<GameObject>(t->gameObject());
    // Fall back to the transform's own values (position, ...), without
    // bouncing back to the object.
    if (const ComponentType* t = Registry::Get().Find(typeid(*go->transform())); t && t->table)
      return MemberOfTable(*t->table, go->transform(), name);
    return {};
  }
  auto* c = dynamic_cast<Component*>(o);
  if (!c) return {};
  // typeid of the dereferenced pointer gives the actual class, so a derived component is looked up
  // with its own table and not that of Component.
  if (const ComponentType* t = Registry::Get().Find(typeid(*c)); t && t->table)
    if (Node n = MemberOfTable(*t->table, c, name)) return n;
  if (name == "gameObject") return RefNode<GameObject>(c->gameObject());
  if (name == "enabled") return Value(c->enabled());
  if (c != c->transform()) {
    if (name == "transform") return RefNode<Transform>(c->transform());
  }
  // The object branch never calls back into a component, so this goes one level deep and ends,
  // even for an unknown name.
  return MemberOfObject(c->gameObject(), name);
}

// ---------------------------------------------------------------- transforms

template <class C>
void Transform::TransformFields(FieldTable<C>& t) {
  t.Add("localPosition", &Transform::localPosition);
  t.Add("localScale", &Transform::localScale);
  // Rotation and world values are properties, so LoadTable refuses them and CloneTable skips them;
  // of the shared entries only localPosition and localScale are loaded and copied through the
  // table. Those without a setter can only be read.
  t.Property("localEulerAngles", [](C& x) { return x.localEulerAngles(); },
             [](C& x, Vec3 v) { x.SetLocalEulerAngles(v); });
  t.Property("position", [](C& x) { return x.position(); }, [](C& x, Vec3 v) { x.SetPosition(v); });
  t.Property("eulerAngles", [](C& x) { return x.eulerAngles(); }, [](C& x, Vec3 v) { x.SetEulerAngles(v); });
  t.Property("lossyScale", [](C& x) { return x.lossyScale(); });
  t.Property("childCount", [](C& x) { return x.childCount(); });
}

void Transform::Fields(FieldTable<Transform>& t) { TransformFields(t); }

// The shared entries are added to this table again, not inherited, because a table casts its owner
// to its own class before reaching a member.
void RectTransform::Fields(FieldTable<RectTransform>& t) {
  TransformFields(t);
  t.Add("anchorMin", &RectTransform::anchorMin);
  t.Add("anchorMax", &RectTransform::anchorMax);
  t.Add("pivot", &RectTransform::pivot);
  t.Add("anchoredPosition", &RectTransform::anchoredPosition);
  t.Add("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace trawl
