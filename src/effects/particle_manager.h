#pragma once
// Shows the game's visual effects: each request loads its effect template
// from the resource store, clones it, places it and removes it again when its
// lifetime is over. Nothing is pooled; every request makes a fresh clone.
#include <functional>
#include <string>

#include "core/singleton_component.h"
#include "platform/sequence.h"

namespace trawl {

class ParticleManager : public SingletonComponent<ParticleManager> {
 public:
  // At a world position and rotation, as a root object.
  void StartParticle(std::string name, Vec3 position, Quat rotation, float time);
  // At a world position after `delay` scaled seconds, as a root object.
  void StartParticle(std::string name, Vec3 position, float time, float delay);
  // As a child of `parent`, moved to a world position.
  void StartParticle(std::string name, Vec3 position, float time, Transform* parent);
  // As a child of `parent`, placed as the template places it relative to its parent.
  void StartParticle(std::string name, float time, Transform* parent);

  // Loads the template at `path`, clones it (under `parent` when given) and
  // hands the clone, or nothing when there is no such template, to `act`.
  Sequence LoadParticle(std::string path, std::function<void(GameObject*)> act, Ref<Transform> parent);

 private:
  struct Request {
    std::string name{};
    bool placeAt = false;
    Vec3 position{0};
    bool rotate = false;
    Quat rotation{1, 0, 0, 0};
    float time = 0;
    bool delayed = false;  // waits `delay`, even a delay of 0
    float delay = 0;
    bool attached = false;
    Ref<Transform> parent{};
  };
  void Start(Request r);
  Sequence Run(Request r);
};

}  // namespace trawl
