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
//
// This header is the table API, enough to declare a table; JSON is only
// named here, so a header can carry one without bringing in the parser.
// What each field type can do lives in field_traits.h (values) and
// field_refs.h (references); the file that fills a table includes
// platform/fields.h to get all of it.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/component.h"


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
  // The numbers a setter takes (the game's own range for a stored value);
  // writes from outside the game are held to it.
  double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
  explicit operator bool() const { return ptr && ops; }
};

// What a field type can do, behind a type-erased pointer to a field of it.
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
struct FieldTraits;  // specialised in field_traits.h and field_refs.h for every supported field type

template <class T>
const TypeOps* OpsOf();  // defined in field_traits.h

// A type whose traits this file can see. Filling a table needs them (this
// header only names JSON); without the check a file that forgot
// platform/fields.h could still link against another file's copy of OpsOf.
template <class T>
concept KnownFieldType = requires { sizeof(FieldTraits<T>); };

// Problems found while loading a template; each names file, JSON pointer and expectation.
class LoadContext {
 public:
  LoadContext(std::string file, std::vector<std::string>* errors) : file_(std::move(file)), errors_(errors) {}
  void Error(const std::string& pointer, const std::string& what);
  const std::string& file() const { return file_; }
  bool failed() const { return failed_; }

  // Called for every field a table loads (after loading it): a content check
  // may look further than the field's type can, e.g. that a name it holds
  // exists. Problems it finds go wherever it likes; the load goes on.
  using FieldCheck = std::function<void(const LoadContext& ctx, const std::string& pointer, std::string_view type,
                                        std::string_view field, const Json& value)>;
  FieldCheck checkField;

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
  // A field whose owner must hear of a write from outside the game (a
  // script's set): it acts on a change without checking each frame.
  std::function<void(void*)> written;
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
    static_assert(KnownFieldType<F>, "a file that fills a field table includes platform/fields.h");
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
    static_assert(KnownFieldType<V>, "a file that fills a field table includes platform/fields.h");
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

  // Holds the last property's setter to [lo, hi] for writes from outside.
  FieldTable& Range(double lo, double hi) {
    auto get = fields_.back().get;
    fields_.back().get = [get, lo, hi](void* owner) {
      Node n = get(owner);
      n.lo = lo;
      n.hi = hi;
      return n;
    };
    return *this;
  }
  FieldTable& Range(std::pair<int, int> range) { return Range(range.first, range.second); }

  // The owner's fn runs after each write from outside to the last field
  // (loads and clones build objects before they run, so they need none).
  template <class B>
    requires std::is_base_of_v<B, C>
  FieldTable& Written(void (B::*fn)()) {
    fields_.back().written = [fn](void* owner) { (static_cast<C*>(owner)->*fn)(); };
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

// Walking a table: shared by the traits, the template builder, cloning and the driver.
Node MemberOfTable(const FieldTableBase& table, void* owner, std::string_view name);
OrderedJson PrintTable(const FieldTableBase& table, const void* owner);
void LoadTable(const FieldTableBase& table, void* owner, const Json& j, LoadContext& ctx, const std::string& pointer,
               std::string_view typeName);
void CloneTable(const FieldTableBase& table, void* dst, const void* src, CloneContext& ctx);

// Enumerations: specialise EnumNames<E> with `static constexpr const char* names[]`
// listing members in value order from 0.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::names; };

}  // namespace trawl
