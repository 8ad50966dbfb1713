#pragma once
// The loading screen: the bar the boot advances and the animated text under it.
#include "core/ui_screen.h"

namespace trawl {

class Animator;
class RichTextLabel;
class Slider;

class UILoading : public LoadingScreen {
 public:
  Ref<Animator> anim;
  Ref<RichTextLabel> loading;
  Ref<Slider> loadingBar;
  float currValue = 0;
  bool isPercent = false;

  void FirstTick() override;
  void AddLoadingBar(float value) override;
  void FadeAnimation() override;
  Sequence LoadingText();
  Sequence _FadeAnimation();
  static void Fields(FieldTable<UILoading>& t);
};

}  // namespace trawl
