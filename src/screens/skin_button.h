#pragma once

#include "platform/game_object.h"
// One skin's entry in the shop: which skin it is, its switch and its lock.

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
