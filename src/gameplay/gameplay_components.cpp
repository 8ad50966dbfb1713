#include "gameplay/gameplay_components.h"

#include "gameplay/camera_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/skin_preview.h"
#include "platform/registry.h"

namespace trawl {

void RegisterGameplayComponents() {
  auto& r = Registry::Get();
  r.Register<CameraMovement>("CameraMovement");
  r.Register<LevelController>("LevelController");
  r.Register<Finish>("Finish");
  r.Register<SkinPreview>("SkinPreview");
  r.Register<GetSkin>("GetSkin");
}

}  // namespace trawl
