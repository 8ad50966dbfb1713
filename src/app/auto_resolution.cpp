/*
 * Finds the governor through GameManager and starts a sequence on it, which looks once a frame
 * until the UI is in INGAME and then calls CheckFPS a single time.
 */
#include "app/auto_resolution.h"

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "effects/screen_optimizer.h"
#include "platform/engine.h"
#include "platform/sequence.h"

namespace trawl {
namespace {

// Runs on the governor itself, so it ends with it.
Sequence CheckOnFirstGame(Ref<ScreenOptimizer> optimizer) {
  for (;;) {
    UIManager* ui = FindObjectOfType<UIManager>(true);
    if (ui && ui->currState == UISTATE::INGAME) break;
    co_await NextFrame();
  }
  // Frames may have passed since arming, so the Ref is tested again before use.
  if (optimizer) optimizer->CheckFPS();
}

}  // namespace

bool ArmAutoResolution(std::string* error) {
  GameManager* gm = FindObjectOfType<GameManager>(true);
  ScreenOptimizer* optimizer = gm ? gm->optimizer.get() : nullptr;
  if (!optimizer) {
    *error = "--auto-resolution: the scene has no frame-rate governor (GameManager.optimizer is empty)";
    return false;
  }
  StartSequence(optimizer, CheckOnFirstGame(optimizer));
  return true;
}

}  // namespace trawl
