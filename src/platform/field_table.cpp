/*
 * Finds, prints, loads and clones an object's fields through a FieldTableBase, whose entries offer
 * either a getter, for properties, or an address with the operations of the field's type. Owners
 * are untyped pointers, so each must be of the type its table describes. Properties can be read
 * and printed but are neither loaded nor cloned.
 */
#include "platform/field_table.h"

#include "platform/field_traits.h"
#include "platform/json_text.h"

namespace trawl {

// The failure is recorded even when there is no list to take the message.
void LoadContext::Error(const std::string& pointer, const std::string& what) {
  failed_ = true;
  if (errors_) errors_->push_back(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

Node MemberOfTable(const FieldTableBase& table, void* owner, std::string_view name) {
  const FieldInfo* f = table.Find(name);
  if (!f) return {};
  if (f->isProperty) return f->get(owner);
  // This Node points into the owner and keeps nothing alive, so it must not outlast the owner.
  Node n{f->address(owner), f->ops, nullptr, {}};
  if (f->written) {
    // The setter writes the value itself too, as a property's does, so
    // every writer that prefers a setter stays right.
    n.setter = [ptr = n.ptr, ops = f->ops, written = f->written, owner](const Json& j) {
      std::vector<std::string> errs;
      LoadContext ctx("<value>", &errs);
      ops->load(ptr, j, ctx, "");
      // The owner is told only after a load without errors.
      if (!ctx.failed()) written(owner);
    };
  }
  return n;
}

OrderedJson PrintTable(const FieldTableBase& table, const void* owner) {
  OrderedJson o = OrderedJson::object();
  for (auto& f : table.fields()) {
    void* mutableOwner = const_cast<void*>(owner);
    Node n = f.isProperty ? f.get(mutableOwner) : Node{f.address(mutableOwner), f.ops, nullptr, {}};
    // An empty Node leaves its field out of the output.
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
  // The JSON's keys drive the loop, so a field it does not name keeps its value, and one bad key
  // does not stop the rest.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string ptr = pointer + "/" + JsonPointerStep(it.key());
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
    // The check runs even if loading this field has just reported an error.
    if (ctx.checkField) ctx.checkField(ctx, ptr, typeName, f->name, it.value());
  }
}

// Passing ctx along lets Ref fields remap their targets instead of copying the source's pointers.
void CloneTable(const FieldTableBase& table, void* dst, const void* src, CloneContext& ctx) {
  for (auto& f : table.fields()) {
    if (f.isProperty) continue;
    f.ops->clone(f.address(dst), f.address(const_cast<void*>(src)), ctx);
  }
}

}  // namespace trawl
