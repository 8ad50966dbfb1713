/*
 * Shows loading progress with a tweened slider and two coroutines. FirstTick starts LoadingText,
 * which keeps rewriting the label while the object is active; FadeAnimation plays the close and
 * then deactivates the object, which is the text loop's end condition.
 */
#include "screens/ui_loading.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/tween.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_tweens.h"

namespace trawl {

void UILoading::FirstTick() {
  anim = GetComponent<Animator>();
  StartSequence(this, LoadingText());
  if (loadingBar) loadingBar->SetValue(0);
}

void UILoading::AddLoadingBar(float value) {
  // currValue keeps the true sum: after two steps of 0.25 it is 0.5, while the bar heads for 0.75.
  currValue += value;
  // Aim one increment ahead, so the bar keeps moving while the next step loads.
  if (loadingBar) DoValue(loadingBar.get(), currValue + value, 0.3f, false);
}

void UILoading::FadeAnimation() { StartSequence(this, _FadeAnimation()); }

Sequence UILoading::LoadingText() {
  if (isPercent) {
    while (gameObject()->activeInHierarchy()) {
      co_await WaitForSeconds(0.1f);
      // Taken from the slider, not from currValue, so the number follows the moving bar; 0.456
      // shows 45%.
      int percent = loadingBar ? static_cast<int>(std::trunc(loadingBar->value * 100)) : 0;
      if (loading) loading->text = "LOADING..." + std::to_string(percent) + "%";
    }
  } else {
    static const char* steps[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    while (gameObject()->activeInHierarchy()) {
      for (const char* s : steps) {
        if (loading) loading->text = s;
        co_await WaitForSeconds(0.75f);
      }
    }
  }
}

Sequence UILoading::_FadeAnimation() {
  if (anim) anim->Play("Close");
  // Leaves time for the closing animation; without an animator the object still goes after the
  // same wait.
  co_await WaitForSeconds(0.67f);
  gameObject()->SetActive(false);
}

void UILoading::Fields(FieldTable<UILoading>& t) {
  t.Add("anim", &UILoading::anim);
  t.Add("loading", &UILoading::loading);
  t.Add("loadingBar", &UILoading::loadingBar);
  t.Add("currValue", &UILoading::currValue);
  t.Add("isPercent", &UILoading::isPercent);
}

}  // namespace trawl
