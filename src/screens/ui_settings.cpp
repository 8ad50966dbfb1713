#include "screens/ui_settings.h"

#include "core/game_manager.h"
#include "effects/audio_manager.h"
#include "platform/anim/animator.h"
#include "platform/device.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "screens/ui_common.h"

namespace trawl {

void ToggleData::Fields(FieldTable<ToggleData>& t) {
  t.Add("name", &ToggleData::name);
  t.Add("backgroundOn", &ToggleData::backgroundOn);
  t.Add("handleOn", &ToggleData::handleOn);
  t.Add("toggle", &ToggleData::toggle);
}

void UISettings::Init() {
  if (!anim) anim = GetComponent<Animator>();
  if (accept) accept->AddListener([this] { Accept(); });
  GameManager* gm = GameManager::Instance();
  bool saved[2] = {gm->Sound(), gm->Vibrate()};
  for (size_t i = 0; i < toggleData.size() && i < 2; ++i) {
    ToggleData& d = toggleData[i];
    if (!d.toggle) continue;
    d.toggle->SetIsOnWithoutNotify(saved[i]);
    if (d.backgroundOn) d.backgroundOn->SetAlpha(saved[i] ? 1.0f : 0.0f);
    if (d.handleOn) d.handleOn->SetAlpha(saved[i] ? 1.0f : 0.0f);
  }
  if (toggleData.size() > 0 && toggleData[0].toggle)
    toggleData[0].toggle->AddListener([](bool on) {
      if (AudioManager* a = AudioManager::Instance()) a->MuteSound(!on);
    });
  if (toggleData.size() > 1 && toggleData[1].toggle)
    toggleData[1].toggle->AddListener([](bool on) {
      GameManager::Instance()->SetVibrate(on);
      Engine::Get().Service<Device>().vibrationEnabled = on;
    });
  if (AudioManager* a = AudioManager::Instance()) {
    // Apply the saved sound setting at start-up.
    if (a->audioSourceSFX) a->MuteSound(!gm->Sound());
  }
  Engine::Get().Service<Device>().vibrationEnabled = gm->Vibrate();
}

Sequence UISettings::Prepare() {
  Init();
  co_return;
}

void UISettings::Accept() {
  ButtonFeedback();
  PlayAnim(anim, "Close");
  RequestState(UISTATE::MENU, 0.5f);
}

void UISettings::Fields(FieldTable<UISettings>& t) {
  t.Add("anim", &UISettings::anim);
  t.Add("accept", &UISettings::accept);
  t.Add("toggleData", &UISettings::toggleData);
  t.Message("Accept", &UISettings::Accept);
}

}  // namespace trawl
