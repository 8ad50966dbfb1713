#pragma once
// The new-skin panel inside the win screen: its button claims the skin that
// five wins have earned.
#include <string>
#include <vector>

#include "core/ui_screen.h"

namespace trawl {

class Button;
class TextLabel;

class UISkin : public UIScreen {
 public:
  Ref<Button> cont;
  // The boat's name under the turning model, from boatNames by skin number.
  Ref<TextLabel> boatName;
  std::vector<std::string> boatNames;

  // SkinUnlock once the walk has stepped past skins already owned.
  static constexpr int ALL_OWNED = 10;

  void OnCreate() override;
  // The panel comes up for the boat being earned: its name and the fanfare.
  void Reveal();
  void Continue();
  // Moves SkinUnlock past skins that are already owned.
  void CheckSkin();
  // Every skin after the first is owned.
  bool CheckTreasureSkin();
  static void Fields(FieldTable<UISkin>& t);
};

}  // namespace trawl
