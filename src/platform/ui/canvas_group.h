#pragma once
// Fades and locks a whole subtree at once: its alpha multiplies every graphic
// beneath it, and clearing interactable or blocksRaycasts reaches every widget
// beneath it. A disabled group has no effect.
#include "platform/field_table.h"
#include "platform/transform.h"

namespace trawl {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;

  float Alpha() const { return alpha; }
  void SetAlpha(float a) { alpha = a; }

  // Products over the enabled groups on `t` and its ancestors.
  static float AlphaOf(const Transform* t);
  static bool InteractableAt(const Transform* t);
  static bool BlocksRaycastsAt(const Transform* t);

  static void Fields(FieldTable<CanvasGroup>& t);
};

}  // namespace trawl
