#include "platform/registry.h"

#include <cassert>

#include "platform/engine.h"
#include "platform/log.h"

namespace trawl {

Registry& Registry::Get() { return Engine::Get().registry(); }

void Registry::Add(ComponentType ct) {
  if (auto it = byName_.find(ct.name); it != byName_.end()) {
    // Every engine registers its types again: the same type under the same
    // name is fine. Another type under a taken name is a programming error;
    // builds without asserts keep the first and say so.
    if (it->second->type == ct.type) return;
    Log::Error("component type name \"" + ct.name + "\" is taken by another type; the second registration is ignored");
    assert(false && "a second type registered under a taken name");
    return;
  }
  auto p = std::make_unique<ComponentType>(std::move(ct));
  ComponentType* raw = p.get();
  byType_[raw->type] = raw;
  order_.push_back(raw);
  byName_[raw->name] = std::move(p);
}

const ComponentType* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace trawl
