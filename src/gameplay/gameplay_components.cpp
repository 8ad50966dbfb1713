/*
 * Binds the gameplay component classes to their names in the shared registry, in one call.
 */
#include "gameplay/gameplay_components.h"

#include "gameplay/camera_movement.h"
#include "gameplay/fish_movement.h"
#include "gameplay/hit_feedback.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "gameplay/player_skin.h"
#include "gameplay/predator.h"
#include "gameplay/skin_preview.h"
#include "gameplay/slowmo_toggler.h"
#include "gameplay/vfx_text.h"
#include "platform/registry.h"

namespace trawl {

// The names are plain strings, separate from the class names, so renaming a class leaves its
// registered name as it was. A new component needs its own line here and its header above; some
// headers bring several, as hit_feedback.h does with CameraShake, HitFlash and FloatAway.
void RegisterGameplayComponents() {
  auto& r = Registry::Get();
  r.Register<LevelController>("LevelController");
  r.Register<Finish>("Finish");
  r.Register<PlayerControl>("PlayerControl");
  r.Register<Predator>("Predator");
  r.Register<Kraken>("Kraken");
  r.Register<FishMovement>("FishMovement");
  r.Register<CameraMovement>("CameraMovement");
  r.Register<LookAt>("LookAt");
  r.Register<PlayerSkin>("PlayerSkin");
  r.Register<SkinPreview>("SkinPreview");
  r.Register<GetSkin>("GetSkin");
  r.Register<SlowmoToggler>("SlowmoToggler");
  r.Register<VFXText>("VFXText");
  r.Register<CameraShake>("CameraShake");
  r.Register<HitFlash>("HitFlash");
  r.Register<FloatAway>("FloatAway");
}

}  // namespace trawl
