#pragma once
// Fields that refer to things rather than hold values: Ref<T> to an object or
// component of the same template, and TemplateRef to another template.
//
//   {"ref": "a/b"}            the object at path a/b from the template root
//                             ("" or "." is the root itself); null is empty
//   {"ref": "a/b:Image"}      the Image component on it
//   {"template": "Prefabs/Fish/Fish1"}
//
// References resolve once the whole tree exists (a fix-up of the load), so a
// field may name an object further down the file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/field_paths.h"
#include "platform/field_traits.h"
#include "platform/game_object.h"
#include "platform/template_ref.h"

namespace trawl {

// Parses {"ref": "path[:Type]"} and queues a fix-up that finds the object and
// hands it to `bind` with the explicit type name ("" when none was given).
void LoadRefPath(const Json& j, LoadContext& ctx, const std::string& ptr,
                 std::function<void(GameObject*, const std::string& type)> bind);
// What a reference of C++ type `want` means on `go`: the object itself, its
// transform, or the first component of that type (or the named one). Null,
// with `problem` set, when there is none.
Object* ResolveRefTarget(GameObject* go, const std::string& explicitType, const std::type_info& want,
                         std::string* problem);

template <class T>
  requires std::is_base_of_v<Object, T>
struct FieldTraits<Ref<T>> {
  static std::string Name() { return "ref"; }
  static void Load(Ref<T>& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    Ref<T>* field = &v;
    LoadRefPath(j, ctx, ptr, [field, &ctx, ptr](GameObject* go, const std::string& type) {
      std::string problem;
      Object* o = ResolveRefTarget(go, type, typeid(T), &problem);
      T* t = o ? dynamic_cast<T*>(o) : nullptr;
      if (!t) ctx.Error(ptr, problem.empty() ? "reference of the wrong type" : problem);
      else *field = t;
    });
  }
  static void Clone(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
    T* p = s.get();
    d = p ? static_cast<T*>(ctx.Remap(p)) : nullptr;
  }
  static OrderedJson Print(const Ref<T>& v) { return PrintObjectRef(v.get()); }
  static Node Member(Ref<T>& v, std::string_view name) { return v ? MemberOfObject(v.get(), name) : Node{}; }
  static Object* Target(const Ref<T>& v) { return v.get(); }
};

}  // namespace trawl
