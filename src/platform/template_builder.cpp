/*
 * Builds a tree of objects in a template's scene from JSON, parents before children, writing each
 * value straight onto its object. Mistakes go to the LoadContext with the JSON pointer of the bad
 * value, and the walk mostly carries on, so one pass can report several. An "instance" copies
 * another template's tree, and the other keys then override the copy's root. One Build count
 * covers the whole walk and cuts it short once the budget is passed. The template receives its
 * root and object count only at the end, after the fix-ups, and only if the context reports no
 * failure.
 */
#include "platform/template_builder.h"

#include "platform/fields.h"
#include "platform/json_text.h"
#include "platform/registry.h"
#include "platform/ui/rect_transform.h"

namespace trawl {
namespace {

void LoadRect(RectTransform& r, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + JsonPointerStep(k);
    glm::vec3 v3;
    if (k == "anchorMin") FieldTraits<glm::vec2>::Load(r.anchorMin, *it, ctx, p);
    else if (k == "anchorMax") FieldTraits<glm::vec2>::Load(r.anchorMax, *it, ctx, p);
    else if (k == "anchor") {  // both anchors at once
      FieldTraits<glm::vec2>::Load(r.anchorMin, *it, ctx, p);
      r.anchorMax = r.anchorMin;
    } else if (k == "pivot") FieldTraits<glm::vec2>::Load(r.pivot, *it, ctx, p);
    else if (k == "position") FieldTraits<glm::vec2>::Load(r.anchoredPosition, *it, ctx, p);
    else if (k == "size") FieldTraits<glm::vec2>::Load(r.sizeDelta, *it, ctx, p);
    else if (k == "stretch") {  // fill the parent, with optional insets [left, bottom, right, top]
      // Overwrites whatever earlier keys set in these four fields; a key the object yields after
      // this one can still change them.
      r.anchorMin = {0, 0};
      r.anchorMax = {1, 1};
      r.anchoredPosition = {0, 0};
      r.sizeDelta = {0, 0};
      if (it->is_array()) {
        glm::vec4 in{0};
        FieldTraits<glm::vec4>::Load(in, *it, ctx, p);
        // Insets shrink the rect, hence the negative size: [10, 20, 30, 40] gives a sizeDelta of
        // (-40, -60) and an anchoredPosition of (-10, -10).
        r.sizeDelta = {-(in.x + in.z), -(in.y + in.w)};
        r.anchoredPosition = {(in.x - in.z) / 2, (in.y - in.w) / 2};
      } else if (!(it->is_boolean() && it->get<bool>())) {
        // `false` ends up here as well, after the fields above have been reset.
        ctx.Error(p, "expected true or [left, bottom, right, top]");
      }
    } else if (k == "rotation") {
      FieldTraits<glm::vec3>::Load(v3, *it, ctx, p);
      r.localRotation = Euler(v3);
    } else if (k == "scale") FieldTraits<glm::vec3>::Load(r.localScale, *it, ctx, p);
    else ctx.Error(p, "unknown rect key \"" + k + "\" (anchorMin, anchorMax, anchor, pivot, position, size, stretch, rotation, scale)");
  }
}

void LoadTransform(Transform& t, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + JsonPointerStep(k);
    // Starts at zero, so a rotation that fails to load without writing a value gives no turn.
    glm::vec3 v3{0};
    if (k == "position") FieldTraits<glm::vec3>::Load(t.localPosition, *it, ctx, p);
    else if (k == "rotation") {
      FieldTraits<glm::vec3>::Load(v3, *it, ctx, p);
      t.localRotation = Euler(v3);
    } else if (k == "scale") {
      // A single number scales all axes alike: 2 becomes (2, 2, 2).
      if (it->is_number()) t.localScale = glm::vec3(it->get<float>());
      else FieldTraits<glm::vec3>::Load(t.localScale, *it, ctx, p);
    } else ctx.Error(p, "unknown transform key \"" + k + "\" (position, rotation, scale)");
  }
}

// One build's running count against its budget. Once over, nothing more is
// made: the rest of the tree would only cost time and memory.
struct Build {
  const TemplateBudget& budget;
  size_t objects = 0;
  bool over = false;

  // Reserves room for `n` objects before they are made, all or none. The first refusal sets `over`
  // and reports; later calls are refused silently, so the budget gives one error per build.
  bool Take(size_t n, LoadContext& ctx, const std::string& ptr) {
    if (over) return false;
    // `objects` never exceeds the maximum, so the subtraction cannot wrap, whereas adding a huge
    // `n` could. With a maximum of 100 and 90 taken, 10 more fit and 11 do not.
    if (n > budget.maxObjects - objects) {
      over = true;
      ctx.Error(ptr, "too many objects: " + budget.why + " (instances multiply: each is a whole copy)");
      return false;
    }
    objects += n;
    return true;
  }
};

// Creates or copies the object first and applies the other keys afterwards, so the place of
// "instance" among the keys does not matter. `ptr` is the JSON pointer of `j`, empty for the root;
// the second child's first component is reported under /children/1/components/0. A null result has
// either been reported already or follows from a spent budget, which is why the recursive call
// ignores it.
GameObject* BuildObject(Template& t, const Json& j, Transform* parent, LoadContext& ctx, const std::string& ptr,
                        Build& build) {
  if (build.over) return nullptr;
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return nullptr;
  }
  Scene& scene = t.scene();
  GameObject* go = nullptr;
  if (j.contains("instance")) {
    const Json& inst = j["instance"];
    if (!inst.is_string()) {
      ctx.Error(ptr + "/instance", "expected a template path, found " + JsonTypeName(inst));
      return nullptr;
    }
    auto nested = ctx.loadTemplate ? ctx.loadTemplate(inst.get<std::string>(), ptr + "/instance") : nullptr;
    if (!nested) {
      ctx.Error(ptr + "/instance", "template \"" + inst.get<std::string>() + "\" could not be loaded");
      return nullptr;
    }
    // Charged for the nested template's full count before copying, so a copy that would break the
    // budget is not made.
    if (!build.Take(nested->objectCount(), ctx, ptr + "/instance")) return nullptr;
    go = scene.Instantiate(*nested->root(), parent);
  } else {
    if (!build.Take(1, ctx, ptr)) return nullptr;
    // The kind of transform is chosen at creation: a child of a UI object becomes a UI object too
    // unless it has a "transform" key and no "rect".
    bool rect = j.contains("rect") || (parent && parent->IsRect() && !j.contains("transform"));
    go = scene.CreateObject("GameObject", parent, rect);
  }

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + JsonPointerStep(k);
    const Json& v = it.value();
    if (k == "instance") continue;
    if (k == "name") {
      if (v.is_string()) go->name = v.get<std::string>();
      else ctx.Error(p, "expected a string, found " + JsonTypeName(v));
    } else if (k == "tag") {
      if (v.is_string()) go->tag = v.get<std::string>();
      else ctx.Error(p, "expected a string, found " + JsonTypeName(v));
    } else if (k == "active") {
      if (v.is_boolean()) go->SetActive(v.get<bool>());
      else ctx.Error(p, "expected a boolean, found " + JsonTypeName(v));
    } else if (k == "hidden") {
      if (v.is_boolean()) go->hidden = v.get<bool>();
      else ctx.Error(p, "expected a boolean, found " + JsonTypeName(v));
    } else if (k == "transform") {
      LoadTransform(*go->transform(), v, ctx, p);
    } else if (k == "rect") {
      // The cast fails for an instance whose root has a plain Transform, since "rect" decides the
      // kind only for objects created here.
      if (auto* r = dynamic_cast<RectTransform*>(go->transform())) LoadRect(*r, v, ctx, p);
      else ctx.Error(p, "\"rect\" on an object that is not a UI object");
    } else if (k == "components") {
      if (!v.is_array()) {
        ctx.Error(p, "expected an array of components, found " + JsonTypeName(v));
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        std::string cp = p + "/" + std::to_string(i);
        const Json& cj = v[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          ctx.Error(cp, "expected {\"type\": \"Name\", \"fields\": {...}}");
          continue;
        }
        std::string type = cj["type"].get<std::string>();
        const ComponentType* ct = Registry::Get().Find(type);
        if (!ct || !ct->factory) {
          ctx.Error(cp + "/type", "unknown component type \"" + type + "\"");
          continue;
        }
        // By default a second entry of the same type changes the component the first one made;
        // with "add": true it makes another.
        bool add = false;
        if (auto a = cj.find("add"); a != cj.end()) {
          if (a->is_boolean()) add = a->get<bool>();
          else ctx.Error(cp + "/add", "expected a boolean, found " + JsonTypeName(*a));
        }
        // Nested instances may already carry the component: fields then override it.
        Component* c = add ? nullptr : go->GetComponentByName(type);
        // LoadTable below goes by this type's own field table, so a component found by name but of
        // a different dynamic type is not reused.
        if (!c || std::type_index(typeid(*c)) != ct->type) c = go->AddComponent(type);
        for (auto ci = cj.begin(); ci != cj.end(); ++ci) {
          const std::string& ck = ci.key();
          if (ck == "type" || ck == "add") continue;
          if (ck == "fields") LoadTable(*ct->table, c, ci.value(), ctx, cp + "/fields", type);
          else if (ck == "enabled") {
            if (ci->is_boolean()) c->SetEnabled(ci->get<bool>());
            else ctx.Error(cp + "/enabled", "expected a boolean");
          } else ctx.Error(cp + "/" + JsonPointerStep(ck), "unknown key \"" + ck + "\" (type, fields, enabled, add)");
        }
      }
    } else if (k == "children") {
      if (!v.is_array()) {
        ctx.Error(p, "expected an array of objects, found " + JsonTypeName(v));
        continue;
      }
      // Once the budget is spent the remaining siblings are skipped, here and at each level above.
      for (size_t i = 0; i < v.size() && !build.over; ++i)
        BuildObject(t, v[i], go->transform(), ctx, p + "/" + std::to_string(i), build);
    } else {
      ctx.Error(p, "unknown key \"" + k + "\" (name, tag, active, hidden, transform, rect, components, children, instance)");
    }
  }
  return go;
}

}  // namespace

bool BuildTemplateTree(Template& t, const Json& json, LoadContext& ctx, const TemplateBudget& budget) {
  Build build{budget};
  GameObject* root = BuildObject(t, json, nullptr, ctx, "", build);
  // Set ahead of the fix-ups, so the context already has the root when they run.
  ctx.root = root;
  // References resolve once the whole tree exists; a fix-up may queue more.
  if (!build.over)
    for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
  // After a failure the objects made so far stay in the template's scene, but it is given no root
  // or count here.
  if (!root || ctx.failed()) return false;
  t.SetRoot(root);
  // This is what a later instance of the template costs: a root with two instances of a 5-object
  // template counts 1 + 5 + 5 = 11.
  t.SetObjectCount(build.objects);
  return true;
}

}  // namespace trawl
