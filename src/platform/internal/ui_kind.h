#pragma once
// What a component is to the UI walks (a graphic, a widget, a group...), looked
// up once per dynamic type. The walks visit every component of every object
// each frame, and a failed dynamic_cast per kind per component costs more than
// the rest of the walk.
#include <cstdint>

#include "platform/component.h"


namespace trawl {

enum UiKind : uint8_t {
  kUiGraphic = 1 << 0,
  kUiImage = 1 << 1,
  kUiText = 1 << 2,
  kUiRichText = 1 << 3,
  kUiSelectable = 1 << 4,
  kUiToggle = 1 << 5,
  kUiCanvasGroup = 1 << 6,
};

uint8_t UiKindOf(const Component& c);

// The component as T when its kind says so, it is enabled and not destroyed.
template <class T>
T* LiveAs(const Component& c, uint8_t kind) {
  if (!(UiKindOf(c) & kind) || !c.enabled() || c.IsDestroyed()) return nullptr;
  return static_cast<T*>(const_cast<Component*>(&c));
}

}  // namespace trawl
