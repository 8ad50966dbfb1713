#pragma once
// The win screen: the reward of the game just won and the progress towards
// the next skin.
#include "screens/ui_result.h"

namespace trawl {

class Button;

class UIWin : public UIResult {
 public:
  Ref<Button> cont;
  Ref<GameObject> getSkin;

  void EnableUI() override;
  static void Fields(FieldTable<UIWin>& t);
};

}  // namespace trawl
