#include "screens/ui_common.h"

#include "core/ui_manager.h"
#include "effects/audio_manager.h"
#include "platform/anim/animator.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

void ButtonFeedback(SFX sfx) {
  if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(sfx);
  Engine::Get().Service<Device>().Vibrate(25);
}

void RequestState(UISTATE state, float delay) { UIManager::Instance()->UIState(state, delay); }

void SetText(const Ref<RichTextLabel>& label, const std::string& text) {
  if (label) label->text = text;
}

void PlayAnim(const Ref<Animator>& anim, const char* state) {
  if (anim) anim->Play(state);
}

std::string CoinText(int amount) { return "<sprite=22> " + std::to_string(amount); }

}  // namespace trawl
