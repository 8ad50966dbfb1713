/*
 * Covers the view by shrinking an oversized background, changes the stage or the screen state
 * behind it, then scales the background up again and hides itself. The public starters each launch
 * one sequence. The sequences share an order: Cover, a real-time wait while it closes, Reveal to
 * switch the state and hand over the taps, then the opening. The cover's tweens and waits ignore
 * the game's time scale, so a paused game does not hold it shut.
 */
#include "screens/ui_transition.h"

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "platform/fields.h"
#include "platform/render/camera.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"

namespace trawl {

// The two arguments swap places here; bool and float convert to each other silently, so a mix-up
// would still compile.
void UITransition::StartTransition(bool retry, float delay) { StartSequence(this, _StartTransition(delay, retry)); }
void UITransition::StartTransition(UISTATE state) { StartSequence(this, _StartTransition(state)); }
void UITransition::StartTransitionTreasure(UISTATE state) { StartSequence(this, _StartTransitionTreasure(state)); }
void UITransition::StartTransitionPlay() { StartSequence(this, _StartTransitionPlay()); }

void UITransition::CatchTaps(bool on) {
  if (auto* catcher = GetComponent<Image>()) catcher->raycastTarget = on;
}

void UITransition::Reveal(UISTATE state) {
  // The input blocker that UIState raises holds the pointer until the switch
  // has run, so no tap reaches the old screen in between.
  UIManager::Instance()->UIState(state, 0);
  CatchTaps(false);
}

void UITransition::Cover() {
  CatchTaps(true);
  if (!background) return;
  Transform* bg = background->transform();
  // An opening tween left over from an earlier transition would pull against the closing one.
  KillTweens(bg);
  bg->localScale = Vec3(6);
  StartSequence(this, ShowLogo(DoScale(bg, 0.7f, 0.3f).SetUpdate(UpdateMode::Unscaled)));
}

// Runs beside the caller's own wait for the cover to close.
Sequence UITransition::ShowLogo(Tween closing) {
  co_await closing;
  if (!logo) co_return;
  DoFade(logo.get(), 1, 0.2f).SetUpdate(UpdateMode::Unscaled);
  DoPunchScale(logo->transform(), Vec3(0.4f), 0.2f, 10, 1).SetUpdate(UpdateMode::Unscaled);
}

void UITransition::Uncover() {
  if (logo) DoFade(logo.get(), 0, 0.3f).SetUpdate(UpdateMode::Unscaled);
  // Without a background there is no opening tween to wait for, so the screen hides at once.
  if (!background) {
    gameObject()->SetActive(false);
    return;
  }
  StartSequence(this, HideOnceOpen(DoScale(background->transform(), 6.0f, 0.3f).SetUpdate(UpdateMode::Unscaled)));
}

Sequence UITransition::HideOnceOpen(Tween opening) {
  co_await opening;
  gameObject()->SetActive(false);
}

Sequence UITransition::_StartTransition(float delay, bool retry) {
  CatchTaps(true);  // held from the call on, through any delay, until the next screen is in
  co_await WaitForSecondsRealtime(delay);
  Cover();
  co_await WaitForSecondsRealtime(0.3f);
  GameManager* gm = GameManager::Instance();
  co_await gm->LoadLevel();
  Reveal(retry ? UISTATE::INGAME : gm->isCallToAction ? UISTATE::CTA : UISTATE::MENU);
  co_await WaitForSecondsRealtime(0.1f);
  if (logo) DoFade(logo.get(), 0, 0.3f).SetUpdate(UpdateMode::Unscaled);
  co_await WaitForSecondsRealtime(0.1f);
  if (background) co_await DoScale(background->transform(), 6.0f, 0.3f).SetUpdate(UpdateMode::Unscaled);
  gameObject()->SetActive(false);
  // Gameplay is switched on after the cover is gone, so a retried stage does not start unseen.
  if (retry)
    if (GameManager* g = GameManager::Instance()) g->IsGameplay = true;
}

Sequence UITransition::_StartTransition(UISTATE) {
  Cover();
  co_await WaitForSecondsRealtime(0.3f);
  co_await GameManager::Instance()->LoadLevel();
  Reveal(UISTATE::INGAME);
  co_await WaitForSecondsRealtime(0.1f);
  Uncover();
}

Sequence UITransition::_StartTransitionTreasure(UISTATE state) {
  Cover();
  // Closing takes 0.3 seconds and the logo's fade and punch 0.2 more, so 0.5 leaves time for both
  // before the state changes.
  co_await WaitForSecondsRealtime(0.5f);
  Reveal(state);
  Uncover();
}

Sequence UITransition::_StartTransitionPlay() {
  Cover();
  co_await WaitForSecondsRealtime(0.5f);
  Reveal(UISTATE::INGAME);
  if (GameManager* gm = GameManager::Instance(); gm && gm->cam) {
    // A duration of 0 places the camera at once, while the background still hides the jump.
    DoMove(gm->cam->transform(), {0, 4.65f, -15}, 0);
    DoRotate(gm->cam->transform(), {11, 0, 0}, 0);
  }
  Uncover();
}

void UITransition::Fields(FieldTable<UITransition>& t) {
  t.Add("background", &UITransition::background);
  t.Add("logo", &UITransition::logo);
}

}  // namespace trawl
