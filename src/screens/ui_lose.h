#pragma once
// The lose screen: a fixed consolation reward and the retry button.
#include "screens/ui_result.h"

namespace trawl {

class Button;

class UILose : public UIResult {
 public:
  Ref<Button> retry;

  void EnableUI() override;
  void Retry();
  static void Fields(FieldTable<UILose>& t);
};

}  // namespace trawl
