/*
 * Keeps each Rigidbody component and its Bullet body in agreement across a physics step. Before
 * the step, SyncBody creates the body if needed, applies changed settings and hands over the
 * transform's pose; afterwards WriteBack copies pose and velocity back for dynamic bodies, and
 * only velocity for kinematic ones. BodyProxy joins the two sides and remembers the last applied
 * settings and four poses: written reveals moves by game code, start is the pose before the step,
 * and prev and curr feed RenderPose. The velocity setters store their value first and touch Bullet
 * only when a body exists.
 */
#include "platform/physics/rigidbody.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/internal/physics_internals.h"

namespace trawl {

void Rigidbody::Fields(FieldTable<Rigidbody>& t) {
  t.Add("mass", &Rigidbody::mass);
  t.Add("drag", &Rigidbody::drag);
  t.Add("angularDrag", &Rigidbody::angularDrag);
  t.Add("useGravity", &Rigidbody::useGravity);
  t.Add("isKinematic", &Rigidbody::isKinematic);
  t.Add("constraints", &Rigidbody::constraints);
  t.Add("interpolation", &Rigidbody::interpolation);
  t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
  t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

// ---------------------------------------------------------------- the component

void Rigidbody::OnEnable() {
  if (auto* w = World()) w->Add(this);
}

void Rigidbody::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

// Drops the frozen axes before storing: with FreezePositionY set, (3, 2, 1) becomes (3, 0, 1).
// Without a body the value waits here for CreateBody; a kinematic body's velocity comes from its
// moves, so Bullet isn't told.
void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v * LinearFactor(constraints);
  if (proxy_ && proxy_->body && !isKinematic) proxy_->body->setLinearVelocity(Bt(velocity_));
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w * AngularFactor(constraints);
  if (proxy_ && proxy_->body && !isKinematic) proxy_->body->setAngularVelocity(Bt(angularVelocity_));
}

void Rigidbody::SetConstraints(int c) {
  constraints = c;
  velocity_ *= LinearFactor(c);
  angularVelocity_ *= AngularFactor(c);
  if (proxy_ && proxy_->body) {
    // Recording the flags on the proxy keeps the next ApplySettings from seeing a change and
    // applying them a second time.
    proxy_->constraints = c;
    World()->impl_->ApplyConstraints(*proxy_);
  }
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation i) {
  interpolation = i;
  if (proxy_ && World() && i != RigidbodyInterpolation::None && !isKinematic) ++World()->impl_->interpolating;
}

Vec3 Rigidbody::InterpolatedPosition() const {
  PhysicsWorld* w = World();
  return w && proxy_ ? w->impl_->RenderPose(*proxy_).p : transform()->position();
}

Quat Rigidbody::InterpolatedRotation() const {
  PhysicsWorld* w = World();
  return w && proxy_ ? w->impl_->RenderPose(*proxy_).q : transform()->rotation();
}

// ---------------------------------------------------------------- inside the world

BodyProxy* PhysicsWorldImpl::BodyAbove(const Transform* t) const {
  for (; t; t = t->parent())
    if (BodyProxy* b = BodyAt(t)) return b;
  return nullptr;
}

void PhysicsWorldImpl::AddToWorld(BodyProxy& b) {
  if (b.inWorld || Full(*b.rb)) return;
  world->addRigidBody(b.body.get(), b.group, b.mask);
  b.inWorld = true;
}

void PhysicsWorldImpl::RemoveFromWorld(BodyProxy& b) {
  if (!b.inWorld) return;
  world->removeRigidBody(b.body.get());
  b.inWorld = false;
}

btVector3 PhysicsWorldImpl::InertiaOf(BodyProxy& b, float mass) {
  btVector3 inertia(0, 0, 0);
  // Without shapes the inertia still has to be nonzero, since Bullet turns a zero into a zero
  // inverse that no torque can move; mass 2 gives 0.2 about each axis.
  if (b.compound && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
  else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball half a unit across
  return inertia;
}

void PhysicsWorldImpl::ApplyMass(BodyProxy& b) {
  btRigidBody* rb = b.body.get();
  int flags = rb->getCollisionFlags();
  if (b.kinematic) {
    rb->setMassProps(0, btVector3(0, 0, 0));  // which marks it static, too
    // Has to follow setMassProps, which would otherwise leave the static flag on a body that must
    // be kinematic.
    rb->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setMassProps(b.mass, InertiaOf(b, b.mass));
  }
  rb->updateInertiaTensor();
}

void PhysicsWorldImpl::ApplyConstraints(BodyProxy& b) {
  btRigidBody* rb = b.body.get();
  Vec3 lf = LinearFactor(b.constraints), af = AngularFactor(b.constraints);
  rb->setLinearFactor(Bt(lf));
  rb->setAngularFactor(Bt(af));
  // Bullet's factors scale later impulses but not the velocity a body already has, so that is
  // cleared on frozen axes here, in Bullet and in the component.
  rb->setLinearVelocity(rb->getLinearVelocity() * Bt(lf));
  rb->setAngularVelocity(rb->getAngularVelocity() * Bt(af));
  b.rb->velocity_ *= lf;
  b.rb->angularVelocity_ *= af;
}

// Picks up changes of the Rigidbody's plain fields.
void PhysicsWorldImpl::ApplySettings(BodyProxy& b) {
  Rigidbody& r = *b.rb;
  // Bullet takes mass 0 as static, so a mass of 0 is raised to 0.0001.
  float mass = std::max(r.mass, 1e-4f);
  bool massChanged = mass != b.mass || r.isKinematic != b.kinematic;
  bool kinematicChanged = r.isKinematic != b.kinematic;
  if (massChanged) {
    bool was = b.inWorld;
    // Bullet sorts bodies into its lists when they are added.
    if (kinematicChanged) RemoveFromWorld(b);
    b.mass = mass;
    b.kinematic = r.isKinematic;
    ApplyMass(b);
    if (kinematicChanged && was) AddToWorld(b);
  }
  if (r.drag != b.drag || r.angularDrag != b.angularDrag) {
    b.drag = r.drag;
    b.angularDrag = r.angularDrag;
    b.body->setDamping(DampingOf(r.drag), DampingOf(r.angularDrag));
  }
  Vec3 g = r.useGravity ? gravity : Vec3(0);
  // Bullet stores gravity as a force, acceleration times mass, so a new mass needs setGravity
  // again even when g is unchanged.
  if (g != b.gravity || massChanged) {
    b.gravity = g;
    b.body->setGravity(Bt(g));
  }
  if (r.constraints != b.constraints) {
    b.constraints = r.constraints;
    ApplyConstraints(b);
  }
}

void PhysicsWorldImpl::CreateBody(BodyProxy& b) {
  Transform* t = b.rb->transform();
  Pose now{t->position(), t->rotation()};
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(0.1f, 0.1f, 0.1f));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kBodyObject);
  // Stops addRigidBody from replacing the per-body gravity with the world's, which would undo
  // useGravity = false.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Few bodies, and the game expects a body at rest to wake the moment it is pushed.
  b.body->setActivationState(DISABLE_DEACTIVATION);
  b.body->setCenterOfMassTransform(Bt(now));
  b.written = b.start = b.prev = b.curr = now;
  ApplySettings(b);
  b.body->setLinearVelocity(Bt(b.rb->velocity_));
  b.body->setAngularVelocity(Bt(b.rb->angularVelocity_));
  b.shapeDirty = true;
}

void PhysicsWorldImpl::RebuildShape(BodyProxy& b) {
  b.shapeDirty = false;
  bool was = b.inWorld;
  RemoveFromWorld(b);
  // Holds the previous compound until the function returns, because the body points to it until
  // setCollisionShape.
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  int group = 0, mask = 0;
  if (!b.children.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (ColliderProxy* c : b.children) {
      b.compound->addChildShape(c->placed, c->shape.get());
      // The whole body gets one filter, the union of its children's: masks 1 and 4 give 5. With no
      // children both stay 0 and the body collides with nothing.
      group |= c->group;
      mask |= c->mask;
    }
    b.body->setCollisionShape(b.compound.get());
  } else {
    b.body->setCollisionShape(&emptyShape);
  }
  b.group = group;
  b.mask = mask;
  ApplyMass(b);
  (void)was;
  AddToWorld(b);
}

void PhysicsWorldImpl::SyncBody(BodyProxy& b) {
  if (!b.body) CreateBody(b);
  ApplySettings(b);
  Transform* t = b.rb->transform();
  Pose now{t->position(), t->rotation()};
  if (b.kinematic) {
    // Bullet takes the move as the body's velocity for whatever it pushes.
    b.body->setWorldTransform(Bt(now));
    b.written = b.prev = b.curr = now;
  } else if (!SamePose(now, b.written)) {
    b.body->setCenterOfMassTransform(Bt(now));
    // Setting prev and curr alike keeps RenderPose from blending across the jump.
    b.written = b.prev = b.curr = now;
  }
  b.start = now;
}

BodyProxy* PhysicsWorldImpl::BodyAt(const Transform* t) const {
  // A stage has a handful of bodies and hundreds of colliders asking.
  if (bodies.size() <= 8) {
    for (auto& b : bodies)
      if (b->at == t) return b.get();
    return nullptr;
  }
  auto it = bodyAt.find(t);
  return it == bodyAt.end() ? nullptr : it->second;
}

void PhysicsWorldImpl::WriteBack(BodyProxy& b) {
  Rigidbody& r = *b.rb;
  if (b.kinematic) {
    r.velocity_ = Gl(b.body->getLinearVelocity());
    r.angularVelocity_ = Gl(b.body->getAngularVelocity());
    return;
  }
  Pose p = Gl(b.body->getWorldTransform());
  Vec3 v = Gl(b.body->getLinearVelocity()), w = Gl(b.body->getAngularVelocity());
  bool fix = false;
  if (!Finite(p.p) || !Finite(p.q) || !Finite(v) || !Finite(w)) {
    Log::Warning(r.transform()->Path() + ":Rigidbody: the body's motion blew up; stopped it where it was");
    p = b.start;
    v = w = Vec3(0);
    fix = true;
  }
  // Bullet's factors stop the solver; the exact start values stop drift.
  using namespace RigidbodyConstraints;
  // FreezePositionX << i gives 2, 4 and 8, the flags of x, y and z.
  for (int i = 0; i < 3; ++i)
    if (b.constraints & (FreezePositionX << i) && p.p[i] != b.start.p[i]) {
      p.p[i] = b.start.p[i];
      fix = true;
    }
  // Only a full rotation freeze (112) can restore the quaternion whole; with one or two axes
  // frozen the angular factor does the work alone.
  if ((b.constraints & FreezeRotation) == FreezeRotation && p.q != b.start.q) {
    p.q = b.start.q;
    fix = true;
  }
  if (fix) {
    b.body->setCenterOfMassTransform(Bt(p));
    b.body->setLinearVelocity(Bt(v * LinearFactor(b.constraints)));
    b.body->setAngularVelocity(Bt(w * AngularFactor(b.constraints)));
  }
  Transform* t = r.transform();
  t->SetPosition(p.p);
  t->SetRotation(p.q);
  // Reads the pose back instead of copying p, because passing through a parent's transform can
  // round it; SyncBody compares against this value and could take a difference for a teleport.
  b.written = {t->position(), t->rotation()};
  b.prev = b.curr;
  b.curr = b.written;
  r.velocity_ = Gl(b.body->getLinearVelocity());
  r.angularVelocity_ = Gl(b.body->getAngularVelocity());
}

Pose PhysicsWorldImpl::RenderPose(const BodyProxy& b) const {
  Transform* t = b.rb->transform();
  Pose now{t->position(), t->rotation()};
  if (!b.body || b.kinematic || !SamePose(now, b.curr)) return now;  // moved by the game since the step
  float a = Alpha();
  switch (b.rb->interpolation) {
    case RigidbodyInterpolation::Interpolate: return {glm::mix(b.prev.p, b.curr.p, a), Slerp(b.prev.q, b.curr.q, a)};
    case RigidbodyInterpolation::Extrapolate: {
      // Predicts ahead of the last step: with a 0.02 s step and a = 0.5, s is 0.01, so a body at
      // 10 units per second is drawn 0.1 ahead.
      float s = a * kDt;
      Vec3 w = b.rb->angularVelocity_;
      float speed = glm::length(w);
      // The speed check avoids dividing by zero; the turn multiplies from the left because w is
      // about world axes.
      Quat q = speed > 1e-6f ? glm::normalize(glm::angleAxis(speed * s, w / speed) * b.curr.q) : b.curr.q;
      return {b.curr.p + b.rb->velocity_ * s, q};
    }
    default: return now;
  }
}

}  // namespace trawl
