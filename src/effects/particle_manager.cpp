/*
 * Turns four forms of call into one Request, whose flags tell Run which steps apply. Each request
 * runs as its own sequence: wait, load and clone through LoadParticle, place, then destroy after
 * its lifetime. Objects can vanish during the waits, so parent and clone are held as Refs and
 * tested again before use.
 */
#include "effects/particle_manager.h"

#include "core/const.h"
#include "core/debug_util.h"
#include "platform/resources.h"

namespace trawl {

void ParticleManager::StartParticle(std::string name, Vec3 position, Quat rotation, float time) {
  Start({.name = std::move(name), .placeAt = true, .position = position, .rotate = true, .rotation = rotation,
         .time = time});
}

void ParticleManager::StartParticle(std::string name, Vec3 position, float time, float delay) {
  Start({.name = std::move(name), .placeAt = true, .position = position, .time = time, .delayed = true,
         .delay = delay});
}

// `attached` is set apart from `parent`, so Run can tell a parent that is gone from none
// requested. A null parent passed here therefore shows nothing.
void ParticleManager::StartParticle(std::string name, Vec3 position, float time, Transform* parent) {
  Start({.name = std::move(name), .placeAt = true, .position = position, .time = time, .attached = true,
         .parent = parent});
}

// No position is marked, so Run leaves the clone where the template puts it.
void ParticleManager::StartParticle(std::string name, float time, Transform* parent) {
  Start({.name = std::move(name), .time = time, .attached = true, .parent = parent});
}

void ParticleManager::Start(Request r) {
  // Requests run on the manager, so they carry on when whoever asked is gone.
  StartSequence(this, Run(std::move(r)));
}

// The request is taken by value, so its name and parent reference live in the coroutine across the
// waits.
Sequence ParticleManager::Run(Request r) {
  co_await WaitForPhysicsTick();
  if (r.delayed) co_await WaitForSeconds(r.delay);
  // An attached effect whose object went away meanwhile has nothing to show on.
  if (r.attached && !r.parent) co_return;
  Ref<GameObject> clone;
  co_await LoadParticle(std::string(Const::PARTICLE_PATH) + r.name, [&clone](GameObject* go) { clone = go; },
                        r.parent);
  if (clone && r.placeAt) clone->transform()->SetPosition(r.position);
  if (clone && r.rotate) clone->transform()->SetRotation(r.rotation);
  co_await WaitForPhysicsTick();
  co_await WaitForSeconds(r.time);
  // A lifetime of 0 keeps the effect: it goes with its parent or the stage.
  if (r.time != 0 && clone) Destroy(clone.get());
}

Sequence ParticleManager::LoadParticle(std::string path, std::function<void(GameObject*)> act, Ref<Transform> parent) {
  // Noted before waiting: later a null parent could mean "none given" or "destroyed". In the
  // second case no clone is made, rather than one at the root.
  bool hasParent = static_cast<bool>(parent);
  auto request = Engine::Get().Service<ResourceStore>().LoadAsync(path, ResourceKind::Template);
  // Waits at least one physics tick, even if the request is done at once.
  do {
    co_await WaitForPhysicsTick();
  } while (!request->isDone());
  GameObject* clone = nullptr;
  if (request->tmpl && request->tmpl->root() && (!hasParent || parent))
    clone = Instantiate(*request->tmpl->root(), hasParent ? parent.get() : nullptr);
  if (!clone) DebugUtil::LogWarning("This Path: " + path + " may not be found, therefore return null");
  // Called with null on failure too, so the caller learns of it.
  if (act) act(clone);
}

}  // namespace trawl
