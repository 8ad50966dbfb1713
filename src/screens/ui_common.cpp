/*
 * Thin wrappers through which screens reach sound, vibration, state changes and optional widgets.
 * An absent manager or unset reference turns the call into a no-op, so callers need no checks of
 * their own.
 */
#include "screens/ui_common.h"

#include "core/ui_manager.h"
#include "effects/audio_manager.h"
#include "platform/anim/animator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

void PlaySound(SFX sfx) {
  if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(sfx);
}

void VibrateTap() { Engine::Get().Service<Device>().Vibrate(25); }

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

void SetActive(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// Gives null for a null component as well as for one at the root, so a caller can pass an unset
// widget's pointer and test only the result.
GameObject* ParentObject(const Component* c) {
  if (!c) return nullptr;
  Transform* p = c->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

std::string CoinText(int amount) { return "<sprite=22> " + std::to_string(amount); }

}  // namespace trawl
