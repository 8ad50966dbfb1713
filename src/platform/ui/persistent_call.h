#pragma once
// A listener wired up in content: "call message `method` on `target`", e.g.
//   "onClick": [ { "target": { "ref": "..:UIMenu" }, "method": "OnPlay" } ]
// The method is one of the target type's Message handlers. `arg` (a number,
// boolean or string) is passed when given; without it a widget passes its
// own new value (a toggle's isOn, a slider's value).
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"

namespace trawl {

template <>
struct FieldTraits<MessageArg> {
  static std::string Name() { return "argument"; }
  static void Load(MessageArg& v, const Json& j, LoadContext& ctx, const std::string& ptr);
  static void Clone(MessageArg& d, const MessageArg& s, CloneContext&) { d = s; }
  static OrderedJson Print(const MessageArg& v);
};

struct PersistentCall {
  PersistentCall() = default;
  PersistentCall(Ref<Component> t, std::string m, MessageArg a = {})
      : target(std::move(t)), method(std::move(m)), arg(std::move(a)) {}

  Ref<Component> target;  // naming an object (no component type) sends to all its components
  std::string method;
  MessageArg arg;

  // Calls the handler. `owner` and `event` name the widget in warnings.
  // Returns false (with one warning per call entry) when the target is gone or
  // has no such handler.
  bool Invoke(const Component& owner, std::string_view event, const MessageArg& dynamicArg = {}) const;

  static void Fields(FieldTable<PersistentCall>& t);

 private:
  mutable bool warned_ = false;
};

// Invokes each call in order. Index based: a handler may touch the list.
void InvokeAll(const std::vector<PersistentCall>& calls, const Component& owner, std::string_view event,
               const MessageArg& dynamicArg = {});

// Calls message `method` on component `c` (looked up through the registered
// type of c and then any registered base). Returns false when there is none.
bool CallMessage(Component& c, std::string_view method, const MessageArg& arg);

}  // namespace trawl
