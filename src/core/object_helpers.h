#pragma once

#include "platform/game_object.h"
// Calls on objects that content may leave unset, shared by the screen
// manager and the screens.

namespace trawl {

inline void SetActive(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The parent object of a component (the group a widget sits in, the rig a
// camera hangs from), if any.
inline GameObject* ParentObject(const Component* c) {
  if (!c) return nullptr;
  Transform* p = c->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

}  // namespace trawl
