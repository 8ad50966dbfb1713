#pragma once
// Maps component type names to factories and field tables. Each engine has
// its own (Get() is the running engine's), so the types one run registers,
// under whatever names, are not seen by the next (tests make many engines).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/field_table.h"

namespace trawl {

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;
  const FieldTableBase* table = nullptr;
  bool (*isInstance)(const Component*) = nullptr;  // this type or derived from it
};

template <class T>
const FieldTableBase& ComponentTableOf() {
  if constexpr (HasFields<T>) {
    return TableOf<T>();
  } else {
    static const FieldTableBase empty;
    return empty;
  }
}

class Registry {
 public:
  // The running engine's registry.
  static Registry& Get();

  // Registering the same type under the same name again does nothing;
  // another type under a taken name asserts.
  template <class T>
  void Register(std::string name) {
    ComponentType ct;
    ct.name = std::move(name);
    ct.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      ct.factory = [] { return std::unique_ptr<Component>(Component::New<T>()); };
    ct.table = &ComponentTableOf<T>();
    ct.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    Add(std::move(ct));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  const std::vector<const ComponentType*>& All() const { return order_; }

 private:
  void Add(ComponentType ct);
  std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
  std::vector<const ComponentType*> order_;
};

// Registers the engine layer's own component types (Transform, widgets, ...).
void RegisterPlatformComponents();

}  // namespace trawl
