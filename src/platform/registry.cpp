#include "platform/registry.h"

namespace trawl {

Registry& Registry::Get() {
  static Registry r;
  return r;
}

void Registry::Add(ComponentType ct) {
  if (byName_.count(ct.name)) return;  // registration is idempotent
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
