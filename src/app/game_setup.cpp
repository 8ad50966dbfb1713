/*
 * Sets up a run of the game. SessionOptions is called first, to build the engine; the other
 * functions then work on that engine, registering component types, cloning the scene and reading
 * back a boot failure.
 */
#include "app/game_setup.h"

#include "core/core_components.h"
#include "core/ui_manager.h"
#include "effects/effects_components.h"
#include "gameplay/gameplay_components.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/resources.h"
#include "screens/screen_components.h"

namespace trawl {

EngineOptions SessionOptions(const std::filesystem::path& contentDir, const std::filesystem::path& dataDir,
                             uint64_t seed, glm::ivec2 screen, bool headless) {
  EngineOptions eo;
  eo.contentDir = contentDir;
  eo.dataDir = dataDir;
  eo.seed = seed;
  eo.screen = screen;
  eo.headless = headless;
  return eo;
}

void RegisterGameComponents() {
  RegisterCoreComponents();
  RegisterGameplayComponents();
  RegisterEffectsComponents();
  RegisterScreenComponents();
}

bool StartGame(const std::string& path, std::string* error) {
  // Registered before the load, so the template's components find their types.
  RegisterGameComponents();
  auto& store = Engine::Get().Service<ResourceStore>();
  auto scene = store.LoadTemplate(path);
  if (!scene) {
    // The reason can be empty; the message then ends at "broken".
    std::string why = store.WhyNot(path, ResourceKind::Template);
    *error = "the scene \"" + path + "\" is missing or broken" + (why.empty() ? std::string() : ": " + why);
    return false;
  }
  Instantiate(*scene->root());
  return true;
}

std::string BootError() {
  UIManager* m = Engine::Get().scene().FindObjectOfType<UIManager>(true);
  // Having no UIManager also gives an empty string, so empty does not prove that the boot has
  // finished.
  return m ? m->bootError : std::string();
}

void KeepNoPlayRecords(Engine& engine) {
  engine.Service<AudioSystem>().recordPlayed = false;
  engine.Service<Device>().recordVibrations = false;
}

}  // namespace trawl
