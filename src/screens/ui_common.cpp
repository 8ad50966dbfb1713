/*
 * Small helpers that pass a screen's requests on to gameplay, the UI manager, labels and
 * animators. With an unset label or animator, or no UI manager, the call does nothing, so callers
 * need no checks.
 */
#include "screens/ui_common.h"

#include "core/ui_manager.h"
#include "gameplay/feedback.h"
#include "platform/anim/animator.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

void PlaySound(SFX sfx) { gameplay::PlaySFX(sfx); }

void VibrateTap() { gameplay::Vibrate(25); }

void ButtonFeedback(SFX sfx) {
  PlaySound(sfx);
  VibrateTap();
}

void RequestState(UISTATE state, float delay) {
  if (UIManager* m = UIManager::Instance()) m->UIState(state, delay);
}

void SetText(const Ref<RichTextLabel>& label, const std::string& text) {
  if (label) label->text = text;
}

void PlayAnim(const Ref<Animator>& anim, const char* state) {
  if (anim) anim->Play(state);
}

// CoinText(250) gives "<sprite=22> 250".
std::string CoinText(int amount) { return "<sprite=22> " + std::to_string(amount); }

}  // namespace trawl
