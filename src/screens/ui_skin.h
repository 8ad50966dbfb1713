#pragma once
// The new-skin panel inside the win screen: its button claims the skin that
// five wins have earned.
#include "core/ui_screen.h"

namespace trawl {

class Button;

class UISkin : public UIScreen {
 public:
  Ref<Button> cont;

  // SkinUnlock once the walk has stepped past skins already owned.
  static constexpr int ALL_OWNED = 10;

  void OnCreate() override;
  void Continue();
  // Moves SkinUnlock past skins that are already owned.
  void CheckSkin();
  // Every skin after the first is owned.
  bool CheckTreasureSkin();
  static void Fields(FieldTable<UISkin>& t);
};

}  // namespace trawl
