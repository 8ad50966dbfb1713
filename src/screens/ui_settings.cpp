/*
 * Connects the two switches and the accept button to the game's sound and vibration state. Prepare
 * runs Init, which first adds the listeners and then sets the switches from the saved flags, so a
 * switch that has to change passes through the same Sound or Vibrate handler as a tap. Those
 * handlers fade the switch's pictures and pass the value on. Accept plays the closing animation
 * and asks for the menu.
 */
#include "screens/ui_settings.h"

#include "core/game_manager.h"
#include "effects/audio_manager.h"
#include "platform/anim/animator.h"
#include "platform/device.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_tweens.h"
#include "screens/ui_common.h"

namespace trawl {

namespace {
constexpr size_t kSound = 0, kVibration = 1;
}

void ToggleData::Fields(FieldTable<ToggleData>& t) {
  t.Add("name", &ToggleData::name);
  t.Add("backgroundOn", &ToggleData::backgroundOn);
  t.Add("handleOn", &ToggleData::handleOn);
  t.Add("toggle", &ToggleData::toggle);
}

void UISettings::Init() {
  if (!anim) anim = GetComponent<Animator>();
  if (accept) accept->AddListener([this] { Accept(); });
  ToggleData* sound = Entry(kSound);
  ToggleData* vibration = Entry(kVibration);
  if (sound && sound->toggle) sound->toggle->AddListener([this](bool on) { Sound(on); });
  if (vibration && vibration->toggle) vibration->toggle->AddListener([this](bool on) { Vibrate(on); });
  // A switch that already shows the saved value notifies nobody: the audio
  // and the vibration keep their start-up state and nothing is written.
  GameManager* gm = GameManager::Instance();
  // If the switch starts on and the saved flag is false, this ends in Sound(false), which mutes
  // the audio; the listener must be in place by now.
  if (sound && sound->toggle) sound->toggle->SetIsOn(gm->Sound());
  if (vibration && vibration->toggle) vibration->toggle->SetIsOn(gm->Vibrate());
}

Sequence UISettings::Prepare() {
  Init();
  co_return;
}

// Entry gives null for an index past the end of toggleData, so a dialog with fewer switches skips
// the fade. On brings both pictures to alpha 1, off to 0.
void UISettings::Fade(size_t entry, bool on) {
  ToggleData* d = Entry(entry);
  if (!d) return;
  float alpha = on ? 1.0f : 0.0f;
  if (d->handleOn) DoFade(d->handleOn.get(), alpha, 0.3f);
  if (d->backgroundOn) DoFade(d->backgroundOn.get(), alpha, 0.3f);
}

void UISettings::Sound(bool active) {
  // Restoring at start-up happens on the hidden dialog and stays silent.
  if (gameObject()->activeInHierarchy()) ButtonFeedback();
  Fade(kSound, active);
  // The flag is inverted here: switching on calls MuteSound(false).
  if (AudioManager* a = AudioManager::Instance()) a->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
  // Before the flag changes: switching off still gives this last pulse.
  if (gameObject()->activeInHierarchy()) ButtonFeedback();
  Fade(kVibration, active);
  GameManager::Instance()->SetVibrate(active);
  Engine::Get().Service<Device>().vibrationEnabled = active;
}

void UISettings::Accept() {
  VibrateTap();
  PlaySound(SFX::ACCEPT);
  PlayAnim(anim, "Close");
  RequestState(UISTATE::MENU, 0.5f);
}

void UISettings::DisableUI() { gameObject()->SetActive(false); }

void UISettings::Fields(FieldTable<UISettings>& t) {
  t.Add("anim", &UISettings::anim);
  t.Add("accept", &UISettings::accept);
  t.Add("toggleData", &UISettings::toggleData);
  t.Message("Accept", &UISettings::Accept);
  t.Message("DisableUI", &UISettings::DisableUI);
  t.Message("Sound", &UISettings::Sound);
  t.Message("Vibrate", &UISettings::Vibrate);
}

}  // namespace trawl
