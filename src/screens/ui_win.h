#pragma once
// The win screen: the reward of the game just won, the progress towards the
// next skin counting up, and on every fifth win the new-skin panel.
#include "screens/ui_result.h"

namespace trawl {

class Button;

class UIWin : public UIResult {
 public:
  Ref<Button> cont;
  Ref<GameObject> getSkin;

  void OnCreate() override;
  void EnableUI() override;
  // Counts the percentage up by one step's worth, then offers the button
  // (and the panel, when this win completed a run of five).
  Sequence FillText();
  static void Fields(FieldTable<UIWin>& t);
};

}  // namespace trawl
