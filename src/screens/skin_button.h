#pragma once
// One skin's entry in the shop: which skin it is, its switch and its lock.
#include "platform/object.h"

namespace trawl {

class Toggle;

class SkinButton : public Component {
 public:
  int skinID = 0;
  Ref<Toggle> selectedSkinToggle;
  Ref<GameObject> locked;

  // Marks the entry's skin owned (saved); the shop's display stays as it is.
  void UnlockSkin();
  static void Fields(FieldTable<SkinButton>& t);
};

}  // namespace trawl
