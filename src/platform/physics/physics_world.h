#pragma once
// The physics world (Bullet behind this interface; no Bullet type leaks out).
//
// Each fixed step (Phase::PhysicsStep, after the components' physics ticks):
//  1. bodies, colliders and ropes added, moved or changed by game code since
//     the last step are synced into the world (transforms are polled: tweens,
//     parenting and plain assignments all count);
//  2. the world steps Engine::kFixedDeltaTime;
//  3. dynamic bodies write their pose back to their transforms; ropes read
//     their nodes;
//  4. collider pairs that started to overlap in this step, with a trigger on
//     at least one side, are collected.
// Then (Phase::TriggerContacts) the collected pairs are dispatched in a
// stable order: every component of each collider's object, and of the
// object of the Rigidbody it is attached to when that is another one, hears
// OnTrigger(the other collider). Components that are disabled hear it too;
// an object that is inactive when its turn comes hears nothing. Destruction
// is deferred, so an object destroyed by an earlier contact of the step
// still hears its own.
#include <cstddef>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/space.h"

namespace trawl {

class Rigidbody;
class Collider;
class RopeAttachment;
struct PhysicsWorldImpl;

class PhysicsWorld : public EngineService {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void OnPhase(Phase p) override;

  Vec3 gravity() const;
  void SetGravity(Vec3 g);  // default (0, -9.81, 0)

  // The components register themselves while active and enabled.
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  void Add(Collider* c);
  void Remove(Collider* c);
  void Add(RopeAttachment* r);
  void Remove(RopeAttachment* r);
  void Retie(RopeAttachment* r);

  // Where to draw `t` now: its world matrix, moved with the nearest
  // interpolating Rigidbody on it or above it by the time since the last step.
  glm::mat4 RenderMatrix(const Transform* t) const;
  // How far the frame is between the last step and the next, in 0..1.
  float interpolationFactor() const;

  // Counts for tests and benchmarks.
  struct Stats {
    size_t bodies = 0, colliders = 0, ropes = 0;
    size_t broadphasePairs = 0;  // candidate pairs Bullet keeps
    size_t overlaps = 0;         // colliders pairs overlapping after the last step
    size_t contactsLastStep = 0; // overlaps that began in it
  };
  Stats stats() const;

 private:
  friend class Rigidbody;
  friend class Collider;
  friend class RopeAttachment;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace trawl
