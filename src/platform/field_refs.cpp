/*
 * Loads references in two stages: the JSON is checked and its path split at once, then a closure
 * left in ctx.fixups finds the object when it is run. That closure's callback uses
 * ResolveRefTarget to pick the object or component the field's type asks for. Template references
 * do not wait for the tree and go straight through ctx.loadTemplate.
 */
#include "platform/field_refs.h"

#include "platform/game_object.h"
#include "platform/registry.h"

namespace trawl {

void LoadRefPath(const Json& j, LoadContext& ctx, const std::string& ptr,
                 std::function<void(GameObject*, const std::string&)> bind) {
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
    ctx.Error(ptr, "expected a reference {\"ref\": \"path\"} or null, found " + JsonTypeName(j));
    return;
  }
  std::string path = j["ref"].get<std::string>();
  std::string type;
  // The last colon splits, so "a/b:Image" gives path "a/b" and type "Image".
  if (auto colon = path.rfind(':'); colon != std::string::npos) {
    type = path.substr(colon + 1);
    path = path.substr(0, colon);
  }
  // The strings are copied but ctx is held by reference, so it must outlive the queue. The field
  // that `bind` fills must also stay at its address until then.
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

Object* ResolveRefTarget(GameObject* go, const std::string& explicitType, const std::type_info& want,
                         std::string* problem) {
  if (want == typeid(GameObject)) {
    if (!explicitType.empty()) *problem = "a reference to an object cannot name a component type";
    return explicitType.empty() ? go : nullptr;
  }
  // `want` is not checked here; a named component of another type is caught by the caller's
  // dynamic_cast.
  if (!explicitType.empty()) {
    Component* c = go->GetComponentByName(explicitType);
    if (!c) *problem = "object \"" + go->name + "\" has no " + explicitType;
    return c;
  }
  // A plain Component reference with no type name means the transform, whatever else the object
  // carries.
  if (want == typeid(Transform) || want == typeid(Component)) return go->transform();
  // Any other type, RectTransform included, by the registry: the first
  // component that is one.
  const ComponentType* ct = Registry::Get().Find(std::type_index(want));
  if (!ct) {
    *problem = "unregistered component type";
    return nullptr;
  }
  for (auto& c : go->components())
    if (ct->isInstance(c.get())) return c.get();
  *problem = "object \"" + go->name + "\" has no " + ct->name;
  return nullptr;
}

// A path whose template did not load prints as null.
OrderedJson FieldTraits<TemplateRef>::Print(const TemplateRef& v) {
  return v.tmpl ? OrderedJson(v.path) : OrderedJson(nullptr);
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
  // With no loader set, the path is kept, tmpl is null and no error is raised.
  v.tmpl = ctx.loadTemplate ? ctx.loadTemplate(v.path, ptr) : nullptr;
  if (!v.tmpl && ctx.loadTemplate) ctx.Error(ptr, "template \"" + v.path + "\" could not be loaded");
}

}  // namespace trawl
