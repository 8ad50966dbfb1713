/*
 * Starts the game from a scene template: the component types are registered, the template is
 * loaded, and its root is cloned into the live scene. From there the cloned components carry the
 * boot on, and a stop on missing content is read back from the UIManager through BootError.
 */
#include "core/game.h"

#include "core/ads_manager.h"
#include "core/chronos.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "effects/audio_manager.h"
#include "effects/screen_optimizer.h"
#include "gameplay/camera_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/skin_preview.h"
#include "platform/resources.h"
#include "screens/screens.h"

namespace trawl {

void RegisterGameComponents() {
  auto& r = Registry::Get();
  r.Register<GameManager>("GameManager");
  r.Register<UIManager>("UIManager");
  r.Register<AudioManager>("AudioManager");
  r.Register<ScreenOptimizer>("ScreenOptimizer");
  r.Register<AdsManager>("AdsManager");
  r.Register<Chronos>("Chronos");
  r.Register<CameraMovement>("CameraMovement");
  r.Register<LevelController>("LevelController");
  r.Register<Finish>("Finish");
  r.Register<SkinPreview>("SkinPreview");
  r.Register<GetSkin>("GetSkin");
  RegisterScreenComponents();
}

bool StartGame(const std::string& path, std::string* error) {
  // Registration comes before loading so that the component names used in the template can be
  // resolved.
  RegisterGameComponents();
  auto scene = Engine::Get().Service<ResourceStore>().LoadTemplate(path);
  if (!scene) {
    *error = "the scene \"" + path + "\" is missing or broken (see the errors above)";
    return false;
  }
  Instantiate(*scene->root());
  return true;
}

// Without a UIManager in the scene the result is empty too, so an empty text alone does not prove
// that a boot took place.
std::string BootError() {
  UIManager* m = Engine::Get().scene().FindObjectOfType<UIManager>(true);
  return m ? m->bootError : std::string();
}

}  // namespace trawl
