#pragma once
// The lose screen: a fixed consolation reward, the skin progress as it
// stands, and the retry button.
#include "screens/ui_result.h"

namespace trawl {

class Button;

class UILose : public UIResult {
 public:
  Ref<Button> retry;

  static constexpr int CONSOLATION = 10;

  void OnCreate() override;
  void EnableUI() override;
  // Both pay the consolation in and go back to the menu, like Continue.
  void Retry() { Continue(); }
  static void Fields(FieldTable<UILose>& t);
};

}  // namespace trawl
