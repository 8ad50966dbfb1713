/*
 * Runs listeners wired up in content. InvokeAll goes through a list, Invoke chooses the argument
 * and checks the target, and CallMessage finds the handler in the registered field tables. The
 * FieldTraits functions carry the argument to and from JSON.
 */
#include "platform/ui/persistent_call.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace trawl {

void FieldTraits<MessageArg>::Load(MessageArg& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_null()) v = std::monostate{};
  else if (j.is_boolean()) v = j.get<bool>();
  else if (j.is_number_integer()) {
    // Unsigned values are compared as unsigned, because a huge one read as int64_t would wrap:
    // 18446744073709551615 would turn into -1 and pass the range check. After an error v keeps its
    // previous value.
    if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                               : (j.get<int64_t>() > INT32_MAX || j.get<int64_t>() < INT32_MIN))
      ctx.Error(ptr, "integer argument out of range");
    else v = j.get<int>();
  } else if (j.is_number()) v = j.get<float>();
  else if (j.is_string()) v = j.get<std::string>();
  else ctx.Error(ptr, "expected a number, boolean, string or null as the argument, found " + JsonTypeName(j));
}

OrderedJson FieldTraits<MessageArg>::Print(const MessageArg& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // No argument prints as null, which Load reads back as no argument.
  return nullptr;
}

bool CallMessage(Component& c, std::string_view method, const MessageArg& arg) {
  auto& reg = Registry::Get();
  auto call = [&](const ComponentType* t) {
    // A type without a table counts as having no handler, so the search can go on to the bases.
    if (!t || !t->table) return false;
    for (auto& m : t->table->messages())
      if (m.name == method) {
        m.call(&c, arg);
        return true;
      }
    return false;
  };
  const ComponentType* exact = reg.Find(typeid(c));
  // The exact type goes first, so its own handler wins over a base's handler of the same name.
  if (call(exact)) return true;
  // An unregistered subclass still answers to its registered bases' handlers.
  for (const ComponentType* t : reg.All())
    if (t != exact && t->isInstance(&c) && call(t)) return true;
  return false;
}

bool PersistentCall::Invoke(const Component& owner, std::string_view event, const MessageArg& dynamicArg) const {
  // An argument from content wins over the widget's value: with arg 3 the handler gets 3, and with
  // none or null it gets the dynamic one.
  const MessageArg& a = std::holds_alternative<std::monostate>(arg) ? dynamicArg : arg;
  auto warn = [&](const std::string& what) {
    // One flag serves all the reasons, so after the first warning a different failure of this
    // entry is silent too.
    if (warned_) return;
    warned_ = true;
    Log::Warning(owner.TypeName() + " " + owner.transform()->Path() + ": " + std::string(event) + " call \"" +
                 method + "\": " + what);
  };
  Component* c = target.get();
  if (!c || c->IsDestroyed()) {
    warn("the target is missing or destroyed");
    return false;
  }
  if (method.empty()) {
    warn("no method named");
    return false;
  }
  if (CallMessage(*c, method, a)) return true;
  // A reference to a bare object lands on its transform: send to the object.
  if (c == c->transform() && c->gameObject()->SendMessage(method, a) > 0) return true;
  warn("\"" + c->TypeName() + "\" on " + c->transform()->Path() + " has no such handler");
  return false;
}

void PersistentCall::Fields(FieldTable<PersistentCall>& t) {
  t.Add("target", &PersistentCall::target);
  t.Add("method", &PersistentCall::method);
  t.Add("arg", &PersistentCall::arg);
}

void InvokeAll(const std::vector<PersistentCall>& calls, const Component& owner, std::string_view event,
               const MessageArg& dynamicArg) {
  for (size_t i = 0; i < calls.size(); ++i) calls[i].Invoke(owner, event, dynamicArg);
}

}  // namespace trawl
