#pragma once
// Field tables: each component (and each plain struct used in fields) declares
// its fields once; the same table serves template loading, cloning and the
// automation driver's paths.
//
//   static void Fields(FieldTable<PlayerControl>& t) {
//     t.Add("turnSpeed", &PlayerControl::turnSpeed);
//     t.Add("water", &PlayerControl::water);            // Ref<Transform>
//     t.Property("Money", &GameManager::GetMoney, &GameManager::SetMoney);
//     t.Message("SetPos", &FishMovement::SetPos);        // SendMessage target
//   }
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/render_data.h"

namespace trawl {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class Template;
class LoadContext;
struct CloneContext;
struct TypeOps;

// A place reached by a path: either a field in memory, or a computed value
// (a property) kept alive by `holder`.
struct Node {
  void* ptr = nullptr;
  const TypeOps* ops = nullptr;
  std::shared_ptr<void> holder;
  std::function<void(const Json&)> setter;  // for properties
  explicit operator bool() const { return ptr && ops; }
};

struct TypeOps {
  std::string name;
  void (*load)(void* field, const Json& j, LoadContext& ctx, const std::string& pointer) = nullptr;
  void (*clone)(void* dst, const void* src, CloneContext& ctx) = nullptr;
  OrderedJson (*print)(const void* field) = nullptr;
  Node (*member)(void* field, std::string_view name) = nullptr;
  Node (*element)(void* field, size_t index) = nullptr;
  // For references: the object or component referred to (null when empty).
  Object* (*object)(const void* field) = nullptr;
};

template <class T>
struct FieldTraits;  // specialised below for every supported field type

template <class T>
const TypeOps* OpsOf();

// Problems found while loading a template; each names file, JSON pointer and expectation.
class LoadContext {
 public:
  LoadContext(std::string file, std::vector<std::string>* errors) : file_(std::move(file)), errors_(errors) {}
  void Error(const std::string& pointer, const std::string& what);
  const std::string& file() const { return file_; }
  bool failed() const { return failed_; }

  // Set by the template builder.
  GameObject* root = nullptr;
  std::vector<std::function<void()>> fixups;  // run when the whole tree exists
  std::function<std::shared_ptr<Template>(const std::string& path, const std::string& pointer)> loadTemplate;

 private:
  std::string file_;
  std::vector<std::string>* errors_;
  bool failed_ = false;
};

// Maps originals to their copies while cloning a tree.
struct CloneContext {
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(const Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? const_cast<Object*>(o) : it->second;
  }
};

// ---------------------------------------------------------------- tables

struct FieldInfo {
  std::string name;
  const TypeOps* ops = nullptr;
  bool isProperty = false; // properties are computed: navigated and printed, never loaded or cloned
  std::function<void*(void*)> address;                       // fields
  std::function<Node(void*)> get;                            // properties
};

struct MessageInfo {
  std::string name;
  std::function<void(void*, const MessageArg&)> call;
};

class FieldTableBase {
 public:
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<MessageInfo>& messages() const { return messages_; }
  const FieldInfo* Find(std::string_view name) const {
    for (auto& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }

 protected:
  std::vector<FieldInfo> fields_;
  std::vector<MessageInfo> messages_;
};

template <class C>
class FieldTable : public FieldTableBase {
 public:
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  FieldTable& Add(std::string name, F B::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.ops = OpsOf<F>();
    f.address = [member](void* owner) -> void* { return &(static_cast<C*>(owner)->*member); };
    fields_.push_back(std::move(f));
    return *this;
  }

  // A computed value with a getter (and optional setter), e.g. a saved-progress property.
  template <class G>
  FieldTable& Property(std::string name, G getter) {
    using V = std::decay_t<std::invoke_result_t<G, C&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.ops = OpsOf<V>();
    f.isProperty = true;
    f.get = [getter](void* owner) {
      auto v = std::make_shared<V>(std::invoke(getter, *static_cast<C*>(owner)));
      Node n{v.get(), OpsOf<V>(), v, {}};
      return n;
    };
    fields_.push_back(std::move(f));
    return *this;
  }
  template <class G, class S>
  FieldTable& Property(std::string name, G getter, S setter) {
    Property(name, getter);
    using V = std::decay_t<std::invoke_result_t<G, C&>>;
    auto get = fields_.back().get;
    fields_.back().get = [get, setter](void* owner) {
      Node n = get(owner);
      n.setter = [owner, setter](const Json& j) {
        V v{};
        std::vector<std::string> errs;
        LoadContext ctx("<value>", &errs);
        FieldTraits<V>::Load(v, j, ctx, "");
        if (!ctx.failed()) std::invoke(setter, *static_cast<C*>(owner), v);
      };
      return n;
    };
    return *this;
  }

  template <class B>
    requires std::is_base_of_v<B, C>
  FieldTable& Message(std::string name, void (B::*fn)()) {
    messages_.push_back({std::move(name), [fn](void* o, const MessageArg&) { (static_cast<C*>(o)->*fn)(); }});
    return *this;
  }
  template <class A, class B>
    requires std::is_base_of_v<B, C>
  FieldTable& Message(std::string name, void (B::*fn)(A)) {
    messages_.push_back({std::move(name), [fn](void* o, const MessageArg& arg) {
                           using V = std::decay_t<A>;
                           V v{};
                           if (auto* p = std::get_if<V>(&arg)) v = *p;
                           else if constexpr (std::is_arithmetic_v<V>) {
                             if (auto* f = std::get_if<float>(&arg)) v = static_cast<V>(*f);
                             else if (auto* i = std::get_if<int>(&arg)) v = static_cast<V>(*i);
                           }
                           (static_cast<C*>(o)->*fn)(v);
                         }});
    return *this;
  }
};

// Plain structs used as field types declare `static void Fields(FieldTable<S>&)`.
template <class T>
concept HasFields = requires(FieldTable<T>& t) { T::Fields(t); };

template <class T>
const FieldTableBase& TableOf() {
  static const FieldTable<T> table = [] {
    FieldTable<T> t;
    T::Fields(t);
    return t;
  }();
  return table;
}

// Navigation helpers shared by the traits and the driver.
Node MemberOfTable(const FieldTableBase& table, void* owner, std::string_view name);
OrderedJson PrintTable(const FieldTableBase& table, const void* owner);
void LoadTable(const FieldTableBase& table, void* owner, const Json& j, LoadContext& ctx, const std::string& pointer,
               std::string_view typeName);
void CloneTable(const FieldTableBase& table, void* dst, const void* src, CloneContext& ctx);

// Navigation into components and objects (pseudo members: active, activeSelf,
// name, enabled, transform, gameObject, position, ...). Defined in fields.cpp.
Node MemberOfObject(Object* o, std::string_view name);
OrderedJson PrintObjectRef(const Object* o);

// Enumerations: specialise EnumNames<E> with `static constexpr const char* names[]`
// listing members in value order from 0.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

// ---------------------------------------------------------------- traits

std::string JsonTypeName(const Json& j);

template <class T>
  requires std::is_arithmetic_v<T>
struct FieldTraits<T> {
  static std::string Name() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_integral_v<T>) return "int";
    else return "float";
  }
  static void Load(T& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if constexpr (std::is_same_v<T, bool>) {
      if (j.is_boolean()) v = j.get<bool>();
      else ctx.Error(ptr, "expected a boolean, found " + JsonTypeName(j));
    } else if constexpr (std::is_integral_v<T>) {
      if (j.is_number_integer()) {
        auto x = j.get<int64_t>();
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) x = INT64_MAX;
        if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            x > static_cast<int64_t>(std::numeric_limits<T>::max()))
          ctx.Error(ptr, "integer out of range");
        else v = static_cast<T>(x);
      } else ctx.Error(ptr, "expected an integer, found " + JsonTypeName(j));
    } else {
      if (j.is_number()) v = j.get<T>();
      else ctx.Error(ptr, "expected a number, found " + JsonTypeName(j));
    }
  }
  static void Clone(T& d, const T& s, CloneContext&) { d = s; }
  static OrderedJson Print(const T& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static std::string Name() { return "string"; }
  static void Load(std::string& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_string()) v = j.get<std::string>();
    else ctx.Error(ptr, "expected a string, found " + JsonTypeName(j));
  }
  static void Clone(std::string& d, const std::string& s, CloneContext&) { d = s; }
  static OrderedJson Print(const std::string& v) { return v; }
};

template <NamedEnum E>
struct FieldTraits<E> {
  static std::string Name() { return "enum"; }
  static constexpr size_t Count() { return std::size(EnumNames<E>::names); }
  static void Load(E& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (j.is_string()) {
      for (size_t i = 0; i < Count(); ++i)
        if (j.get<std::string>() == EnumNames<E>::names[i]) {
          v = static_cast<E>(i);
          return;
        }
      ctx.Error(ptr, "unknown member \"" + j.get<std::string>() + "\"");
    } else if (j.is_number_integer() && j.get<int64_t>() >= 0 && j.get<int64_t>() < static_cast<int64_t>(Count())) {
      v = static_cast<E>(j.get<int>());
    } else {
      ctx.Error(ptr, "expected an enumeration member name, found " + JsonTypeName(j));
    }
  }
  static void Clone(E& d, const E& s, CloneContext&) { d = s; }
  static OrderedJson Print(const E& v) {
    auto i = static_cast<size_t>(v);
    if (i < Count()) return EnumNames<E>::names[i];
    return static_cast<int>(v);
  }
};

void LoadVec(float* out, int n, const Json& j, LoadContext& ctx, const std::string& ptr);

template <>
struct FieldTraits<glm::vec2> {
  static std::string Name() { return "vec2"; }
  static void Load(glm::vec2& v, const Json& j, LoadContext& c, const std::string& p) { LoadVec(&v.x, 2, j, c, p); }
  static void Clone(glm::vec2& d, const glm::vec2& s, CloneContext&) { d = s; }
  static OrderedJson Print(const glm::vec2& v) { return {v.x, v.y}; }
};
template <>
struct FieldTraits<glm::vec3> {
  static std::string Name() { return "vec3"; }
  static void Load(glm::vec3& v, const Json& j, LoadContext& c, const std::string& p) { LoadVec(&v.x, 3, j, c, p); }
  static void Clone(glm::vec3& d, const glm::vec3& s, CloneContext&) { d = s; }
  static OrderedJson Print(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldTraits<glm::vec4> {
  static std::string Name() { return "vec4"; }
  static void Load(glm::vec4& v, const Json& j, LoadContext& c, const std::string& p) { LoadVec(&v.x, 4, j, c, p); }
  static void Clone(glm::vec4& d, const glm::vec4& s, CloneContext&) { d = s; }
  static OrderedJson Print(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Colours load from "#RRGGBB", "#RRGGBBAA" or [r,g,b(,a)] in 0..1.
template <>
struct FieldTraits<Color> {
  static std::string Name() { return "color"; }
  static void Load(Color& v, const Json& j, LoadContext& c, const std::string& p);
  static void Clone(Color& d, const Color& s, CloneContext&) { d = s; }
  static OrderedJson Print(const Color& v);
};

// References to objects or components: {"ref": "a/b"} or {"ref": "a/b:Type"}
// from the template root ("" or "." is the root itself); null is empty.
void LoadRefPath(const Json& j, LoadContext& ctx, const std::string& ptr,
                 std::function<void(GameObject*, const std::string& type)> bind);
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

// Templates as field values: {"template": "Prefabs/Fish/Fish1"}.
class Template;
struct TemplateRef {
  std::string path;
  std::shared_ptr<Template> tmpl;
  explicit operator bool() const { return tmpl != nullptr; }
  bool operator==(const TemplateRef& o) const { return tmpl == o.tmpl; }
};
template <>
struct FieldTraits<TemplateRef> {
  static std::string Name() { return "template"; }
  static void Load(TemplateRef& v, const Json& j, LoadContext& ctx, const std::string& ptr);
  static void Clone(TemplateRef& d, const TemplateRef& s, CloneContext&) { d = s; }
  static OrderedJson Print(const TemplateRef& v) { return v.tmpl ? OrderedJson(v.path) : OrderedJson(nullptr); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return "list"; }
  static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_array()) {
      ctx.Error(ptr, "expected an array, found " + JsonTypeName(j));
      return;
    }
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {  // vector<bool> has no bool& to hand out
        bool b = false;
        FieldTraits<bool>::Load(b, j[i], ctx, ptr + "/" + std::to_string(i));
        v[i] = b;
      } else {
        FieldTraits<T>::Load(v[i], j[i], ctx, ptr + "/" + std::to_string(i));
      }
    }
  }
  static void Clone(std::vector<T>& d, const std::vector<T>& s, CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool b = s[i];
        d[i] = b;
      } else {
        FieldTraits<T>::Clone(d[i], s[i], ctx);
      }
    }
  }
  static OrderedJson Print(const std::vector<T>& v) {
    OrderedJson a = OrderedJson::array();
    for (size_t i = 0; i < v.size(); ++i) {
      if constexpr (std::is_same_v<T, bool>) a.push_back(static_cast<bool>(v[i]));
      else a.push_back(FieldTraits<T>::Print(v[i]));
    }
    return a;
  }
  static Node Element(std::vector<T>& v, size_t i) {
    if (i >= v.size()) return {};
    if constexpr (std::is_same_v<T, bool>) {
      auto b = std::make_shared<bool>(v[i]);
      return Node{b.get(), OpsOf<bool>(), b, {}};
    } else {
      return Node{&v[i], OpsOf<T>(), nullptr, {}};
    }
  }
};

template <HasFields T>
struct FieldTraits<T> {
  static std::string Name() { return "struct"; }
  static void Load(T& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    LoadTable(TableOf<T>(), &v, j, ctx, ptr, "struct");
  }
  static void Clone(T& d, const T& s, CloneContext& ctx) { CloneTable(TableOf<T>(), &d, &s, ctx); }
  static OrderedJson Print(const T& v) { return PrintTable(TableOf<T>(), &v); }
  static Node Member(T& v, std::string_view name) { return MemberOfTable(TableOf<T>(), &v, name); }
};

template <class T>
const TypeOps* OpsOf() {
  static const TypeOps ops = [] {
    using Tr = FieldTraits<T>;
    TypeOps o;
    o.name = Tr::Name();
    o.load = [](void* f, const Json& j, LoadContext& c, const std::string& p) { Tr::Load(*static_cast<T*>(f), j, c, p); };
    o.clone = [](void* d, const void* s, CloneContext& c) { Tr::Clone(*static_cast<T*>(d), *static_cast<const T*>(s), c); };
    o.print = [](const void* f) { return Tr::Print(*static_cast<const T*>(f)); };
    if constexpr (requires(T& t) { Tr::Member(t, std::string_view{}); })
      o.member = [](void* f, std::string_view n) { return Tr::Member(*static_cast<T*>(f), n); };
    if constexpr (requires(T& t) { Tr::Element(t, size_t{}); })
      o.element = [](void* f, size_t i) { return Tr::Element(*static_cast<T*>(f), i); };
    if constexpr (requires(const T& t) { Tr::Target(t); })
      o.object = [](const void* f) { return Tr::Target(*static_cast<const T*>(f)); };
    return o;
  }();
  return &ops;
}

}  // namespace trawl
