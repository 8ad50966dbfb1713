/*
 * Puts the sound, particle and screen resolution components into the shared registry, each under
 * the string name given beside its type.
 */
#include "effects/effects_components.h"

#include "effects/audio_manager.h"
#include "effects/particle_manager.h"
#include "effects/screen_optimizer.h"
#include "platform/registry.h"

namespace trawl {

void RegisterEffectsComponents() {
  auto& r = Registry::Get();
  r.Register<AudioManager>("AudioManager");
  r.Register<ParticleManager>("ParticleManager");
  r.Register<ScreenOptimizer>("ScreenOptimizer");
}

}  // namespace trawl
