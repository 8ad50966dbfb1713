/*
 * Turns JSON into typed field values and back, and wraps that work for each type in a TypeOps
 * record that code holding only a void* can call. A FieldTraits specialisation does the typed
 * work; OpsOf builds the record from it once, and a field table stores the pointer. Lists call the
 * traits of their elements and plain structs go back through their own table, so nested content is
 * walked by recursion. A load reports a mismatch to the LoadContext under the value's JSON pointer
 * and returns normally, so one pass can gather several problems.
 */
#pragma once
// How each kind of value loads from content, clones and prints: numbers,
// strings, named enums, vectors, colours, lists and plain structs with a
// field table. References to objects and templates are in field_refs.h.
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/field_table.h"
#include "platform/render_data.h"

namespace trawl {

std::string JsonTypeName(const Json& j);

// A JSON number as a float: false when it is not a number or lies outside
// what a float holds (1e300 would turn into infinity).
bool JsonToFloat(const Json& j, float* out);

// One specialisation serves the arithmetic types; the compile-time branches pick the JSON kind
// each one accepts. A value of the wrong kind is reported and leaves the field as it was, so a
// default set by the owner survives.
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
      // True for signed and unsigned JSON integers, but not for a number written with a fraction:
      // 3 loads, 3.0 is reported.
      if (j.is_number_integer()) {
        auto x = j.get<int64_t>();
        // The parser keeps large positive integers as unsigned, and reading those as int64_t would
        // wrap: 18446744073709551615 would become -1 and pass as an int. Pinned to INT64_MAX, it
        // fails the range check of an int field.
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) x = INT64_MAX;
        if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            x > static_cast<int64_t>(std::numeric_limits<T>::max()))
          ctx.Error(ptr, "integer out of range");
        else v = static_cast<T>(x);
      } else ctx.Error(ptr, "expected an integer, found " + JsonTypeName(j));
    } else if constexpr (std::is_same_v<T, float>) {
      if (!j.is_number()) ctx.Error(ptr, "expected a number, found " + JsonTypeName(j));
      else if (!JsonToFloat(j, &v)) ctx.Error(ptr, "number out of range");
    } else {
      // No range check here, unlike float: the JSON library already holds such a number as a
      // double.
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

// The position in the names array is the enumerator's value, so the array must follow the enum
// from 0 without gaps. Content may give the name or the number: with three names, the second name
// loads as 1, the number 2 is accepted and 3 is reported.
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
      // Also reached by a whole number that is negative or past the last name.
      ctx.Error(ptr, "expected an enumeration member name, found " + JsonTypeName(j));
    }
  }
  static void Clone(E& d, const E& s, CloneContext&) { d = s; }
  static OrderedJson Print(const E& v) {
    // A negative value turns into a huge size_t here, so the one comparison below rejects both
    // ends; a value without a name is printed as its number.
    auto i = static_cast<size_t>(v);
    if (i < Count()) return EnumNames<E>::names[i];
    return static_cast<int>(v);
  }
};

// Shared by the three vector types, which pass the address of x and their component count; this
// relies on glm keeping the components as consecutive floats.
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

// Loading replaces the list as a whole. Something other than an array leaves it untouched, while a
// bad element is reported under its own pointer (element 2 of "/drops" is "/drops/2") and the
// remaining elements still load.
template <class T>
struct FieldTraits<std::vector<T>> {
  static std::string Name() { return "list"; }
  static void Load(std::vector<T>& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
    if (!j.is_array()) {
      ctx.Error(ptr, "expected an array, found " + JsonTypeName(j));
      return;
    }
    // Clearing before the resize makes each element start from its default; resize alone would
    // keep old elements, whose values could show through where the content says nothing.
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
        // Elements are copied through their traits rather than by assigning the vector, because an
        // element's Clone may need the context to point references at the copies.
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
  // An index past the end gives an empty Node, which tests false. Otherwise the node points into
  // the vector's own storage, so it must not be kept across a change of the list's size.
  static Node Element(std::vector<T>& v, size_t i) {
    if (i >= v.size()) return {};
    if constexpr (std::is_same_v<T, bool>) {
      // A packed bit has no address, so the node gets a copy of the value at this moment, kept
      // alive by the holder.
      auto b = std::make_shared<bool>(v[i]);
      return Node{b.get(), OpsOf<bool>(), b, {}};
    } else {
      return Node{&v[i], OpsOf<T>(), nullptr, {}};
    }
  }
};

// Any struct that declares Fields gets its traits from its table. The table's accessors cast the
// void* straight back to T*, so the pointer passed must be to the T itself.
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

// The record is a function-local static, so the returned pointer stays valid and tables can store
// it freely. The lambdas capture nothing, which lets them become plain function pointers; each
// casts its void* to T without a check, so a record must be used only with fields of its own type.
template <class T>
const TypeOps* OpsOf() {
  static const TypeOps ops = [] {
    using Tr = FieldTraits<T>;
    TypeOps o;
    o.name = Tr::Name();
    o.load = [](void* f, const Json& j, LoadContext& c, const std::string& p) { Tr::Load(*static_cast<T*>(f), j, c, p); };
    o.clone = [](void* d, const void* s, CloneContext& c) { Tr::Clone(*static_cast<T*>(d), *static_cast<const T*>(s), c); };
    o.print = [](const void* f) { return Tr::Print(*static_cast<const T*>(f)); };
    // The three optional operations are set only when the traits offer them and otherwise stay
    // null, so callers must test before calling: a list has element but no member, a float has
    // neither.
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
