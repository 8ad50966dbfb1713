/*
 * Fills the in-game display and holds play back until the tutorial is released. EnableUI resets
 * the labels and the bar, then either starts play or shows the release button, whose CloseTutorial
 * starts it. While the game manager's IsGameplay is set, Tick turns the boat's z against the
 * finish's into the bar and the percentage. The catch counter changes only when it is told to,
 * through UpgradeFishCount or ShowCatch.
 */
#include "screens/ui_gameplay.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "effects/particle_manager.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

int UIGameplay::Capacity() {
  return GameManager::Instance()->NetCapacity();
}

std::string UIGameplay::FishCountText(int fish, int capacity, bool traderFail) {
  // The colour tag before the capacity is left open on purpose: the rest of the label is gold.
  std::string cap = "/<color=#FBDA13>" + std::to_string(traderFail ? 5 : capacity);
  // 3 fish of 8 give "3/" and a gold 8; at 8 of 8 the count turns gold as well, with its own tag
  // closed before the slash.
  if (fish < capacity) return std::to_string(fish) + cap;
  return "<color=#FBDA13>" + std::to_string(fish) + "</color>" + cap;
}

std::string UIGameplay::ProgressText(float boatZ, float finishZ) {
  // Also covers boat and finish both at 0, where the division has no value. Below the finish the
  // figure is rounded down: 49.9 of 50 is 99.8 and shows 99%.
  if (boatZ >= finishZ) return "100%";
  return std::to_string(static_cast<int>(std::floor(boatZ / finishZ * 100))) + "%";
}

void UIGameplay::FirstTick() {
  if (home) home->AddListener([this] { Home(); });
  if (closeTutor) closeTutor->AddListener([this] { CloseTutorial(); });
}

void UIGameplay::EnableUI() {
  GameManager* gm = GameManager::Instance();
  if (fill) fill->fillAmount = 0;
  SetText(level, std::to_string(gm->Level()));
  SetText(fillText, "0%");
  if (fill) fill->fillAmount = 0;
  SetText(fishCount, FishCountText(0, Capacity(), gm->isTraderFail));
  bool pending = gm->Tutorial();
  ShowTutorialRelease(pending);
  // With a tutorial pending, IsGameplay is left for CloseTutorial to set.
  if (!pending) gm->IsGameplay = true;
}

void UIGameplay::ShowTutorialRelease(bool pending) {
  if (closeTutor) closeTutor->gameObject()->SetActive(pending);
  // Switches the parent of the home button, so anything else in that group hides and shows with
  // it.
  if (GameObject* group = ParentObject(home.get())) group->SetActive(!pending);
}

void UIGameplay::Tick() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->IsGameplay) return;
  // A development aid for judging the near-miss effect; phones have no Q key.
  if (Input::GetKeyDown(Key::Q) && gm->Player)
    if (ParticleManager* pm = ParticleManager::Instance()) pm->StartParticle("NearMiss", 1.16f, gm->Player.get());
  if (!gm->Player || !gm->Finish) return;
  float zb = gm->Player->position().z, zf = gm->Finish->position().z;
  // The clamp keeps the bar within 0..1 when the boat is behind z = 0 or past the finish.
  if (fill) fill->fillAmount = std::clamp(zb / zf, 0.0f, 1.0f);
  SetText(fillText, ProgressText(zb, zf));
}

void UIGameplay::UpgradeFishCount(int fish) { ShowCatch(fish, Capacity(), GameManager::Instance()->isTraderFail); }

void UIGameplay::ShowCatch(int fish, int capacity, bool traderFail) {
  SetText(fishCount, FishCountText(fish, capacity, traderFail));
  // A full net is told by the beat of the counter as well as by the gold.
  if (GameObject* counter = ParentObject(fishCount.get()))
    if (auto* a = counter->GetComponent<Animator>()) {
      const char* state = fish >= capacity ? "Pulse" : "Idle";
      // Play is called only on a change of state, so another fish in a full net does not ask for
      // the pulse again.
      if (a->state() != state) a->Play(state);
    }
}

void UIGameplay::CloseTutorial() {
  GameManager* gm = GameManager::Instance();
  gm->SetTutorial(false);
  gm->IsGameplay = true;
  // Reads the flag back from the manager, so it has to come after SetTutorial.
  ShowTutorialRelease(gm->Tutorial());
}

void UIGameplay::Home() {
  // Outside play a tap is dropped, with neither feedback nor a transition.
  if (!GameManager::Instance()->IsGameplay) return;
  ButtonFeedback();
  UIManager::Instance()->StartTransition(0, false);
}

void UIGameplay::Fields(FieldTable<UIGameplay>& t) {
  t.Add("home", &UIGameplay::home);
  t.Add("closeTutor", &UIGameplay::closeTutor);
  t.Add("level", &UIGameplay::level);
  t.Add("fishCount", &UIGameplay::fishCount);
  t.Add("fill", &UIGameplay::fill);
  t.Add("fillText", &UIGameplay::fillText);
  t.Message("EnableUI", &UIGameplay::EnableUI);
  t.Message("CloseTutorial", &UIGameplay::CloseTutorial);
  t.Message("UpgradeFishCount", &UIGameplay::UpgradeFishCount);
  t.Message("Home", &UIGameplay::Home);
}

}  // namespace trawl
