#pragma once
// Sound, vibration and effects as the gameplay components ask for them.
#include "core/const.h"
#include "effects/audio_manager.h"
#include "effects/particle_manager.h"
#include "platform/device.h"

namespace trawl::gameplay {

inline void PlaySFX(SFX sfx) {
  if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(sfx);
}
// The device drops the request while vibration is switched off.
inline void Vibrate(int ms) { Engine::Get().Service<Device>().Vibrate(ms); }
inline ParticleManager* Particles() { return ParticleManager::Instance(); }

// The component on this object or on its nearest ancestor that has one.
template <class T>
T* GetComponentInParent(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace trawl::gameplay
