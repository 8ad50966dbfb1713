#pragma once
// The transition screen: the background and the logo cover the view while
// the stage reloads or the state changes underneath, then open it again.
#include "core/const.h"
#include "core/ui_screen.h"

namespace trawl {

class Image;
class Tween;

class UITransition : public TransitionScreen {
 public:
  Ref<Image> background;
  Ref<Image> logo;

  void StartTransition(bool retry, float delay);
  void StartTransition(UISTATE state);
  void StartTransitionTreasure(UISTATE state);
  void StartTransitionPlay();
  Sequence _StartTransition(float delay, bool retry) override;
  Sequence _StartTransition(UISTATE state);
  Sequence _StartTransitionTreasure(UISTATE state);
  Sequence _StartTransitionPlay() override;
  static void Fields(FieldTable<UITransition>& t);

 private:
  void Cover();
  void Uncover();
  Sequence ShowLogo(Tween closing);
  Sequence HideOnceOpen(Tween opening);
  // The screen's full-size catcher keeps taps off the screens it hides while
  // it closes; once the next screen is switched in, taps belong to it.
  void CatchTaps(bool on);
  // Asks for `state` and hands the pointer to it.
  void Reveal(UISTATE state);
};

}  // namespace trawl
