#include "platform/physics/rope_attachment.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/internal/physics_internals.h"

namespace trawl {

void RopeAttachment::Fields(FieldTable<RopeAttachment>& t) {
  t.Add("body", &RopeAttachment::body);
  t.Add("target", &RopeAttachment::target);
  t.Add("segments", &RopeAttachment::segments);
  t.Add("thickness", &RopeAttachment::thickness);
  t.Add("color", &RopeAttachment::color);
  t.Add("length", &RopeAttachment::length);
  t.Add("bodyAnchor", &RopeAttachment::bodyAnchor);
  t.Add("mass", &RopeAttachment::mass);
  t.Add("layer", &RopeAttachment::layer);
  // Read-only, as no setter is given; the lambda returns by value, so each read copies the node
  // list.
  t.Property("points", [](RopeAttachment& r) { return r.Points(); });
  t.Property("tieCount", &RopeAttachment::tieCount);
}

// ---------------------------------------------------------------- the component

void RopeAttachment::OnEnable() {
  if (auto* w = World()) w->Add(this);
}

void RopeAttachment::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

void RopeAttachment::SetTarget(Transform* t) {
  target = t;
  if (auto* w = World()) w->Retie(this);
}

std::vector<Vec3> RopeAttachment::RenderPoints() const {
  std::vector<Vec3> out = points_;
  PhysicsWorld* w = World();
  if (!w || out.size() < 2 || previous_.size() != out.size()) return out;
  float a = w->interpolationFactor();
  for (size_t i = 0; i < out.size(); ++i) out[i] = glm::mix(previous_[i], points_[i], a);
  // The ends sit where their objects are drawn, so the rope never gaps.
  if (Transform* t = target.get()) out.front() = Vec3(w->RenderMatrix(t)[3]);
  if (proxy_ && proxy_->body)
    out.back() = Vec3(w->RenderMatrix(proxy_->body->rb->transform()) * glm::vec4(bodyAnchor, 1));
  return out;
}

// ---------------------------------------------------------------- inside the world

BodyProxy* PhysicsWorldImpl::RopeBody(const RopeAttachment& r) const {
  Rigidbody* rb = r.body ? r.body.get() : r.GetComponent<Rigidbody>();
  return rb && rb->proxy_ && rb->proxy_->body ? rb->proxy_ : nullptr;
}

void PhysicsWorldImpl::Untie(RopeProxy& p, bool keepPoints) {
  if (p.soft) {
    world->removeSoftBody(p.soft);
    delete p.soft;
    p.soft = nullptr;
  }
  if (p.anchorInWorld) {
    world->removeRigidBody(p.anchor.get());
    p.anchorInWorld = false;
  }
  p.body = nullptr;
  p.tiedTo = nullptr;
  if (!keepPoints) {
    p.r->points_.clear();
    p.r->previous_.clear();
  }
}

Vec3 PhysicsWorldImpl::BodyAnchorWorld(const RopeAttachment& r, const BodyProxy& b) {
  Transform* t = b.rb->transform();
  return Gl(b.body->getWorldTransform() * Bt(r.bodyAnchor * t->lossyScale()));
}

void PhysicsWorldImpl::Tie(RopeProxy& p, BodyProxy& b, Transform* target, float rest) {
  Untie(p);
  RopeAttachment& r = *p.r;
  Vec3 from = target->position();
  Vec3 to = BodyAnchorWorld(r, b);
  int segments = std::clamp(r.segments, 1, 64);
  float dist = glm::length(to - from);
  if (rest <= 0) rest = r.length > 0 ? r.length : dist;
  // Laid out straight; a rope longer than the gap starts slack, a shorter
  // one pulls the body in over the first steps.
  Vec3 end = dist > 1e-3f ? to : from + Vec3(0, 0, -std::max(rest, 1e-2f));
  btSoftBody* soft = btSoftBodyHelpers::CreateRope(world->getWorldInfo(), Bt(from), Bt(end), segments - 1, 0);
  soft->setTotalMass(std::max(r.mass, 1e-3f));
  soft->m_materials[0]->m_kLST = 1;
  // Bullet would measure the rest lengths off the nodes at the first step;
  // settle its constants now and give every link its share of the length.
  soft->updateConstants();
  soft->m_bUpdateRtCst = false;
  for (int i = 0; i < soft->m_links.size(); ++i) {
    soft->m_links[i].m_rl = rest / static_cast<float>(segments);
    soft->m_links[i].m_c1 = soft->m_links[i].m_rl * soft->m_links[i].m_rl;
  }
  // More passes stiffen the links but crack the net like a whip on hard
  // turns; eight hold the length about as well and tow it calmly.
  soft->m_cfg.piterations = 8;
  soft->m_cfg.kDP = 0.01f;
  // Bullet's anchor solve mixes velocity and position; at full hardness it
  // overshoots by the whole error and an even number of passes undoes itself.
  soft->m_cfg.kAHR = 0.7f;
  soft->setActivationState(DISABLE_DEACTIVATION);

  if (!p.anchor) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &pointShape);
    p.anchor = std::make_unique<btRigidBody>(info);
    p.anchor->setCollisionFlags((p.anchor->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    p.anchor->setActivationState(DISABLE_DEACTIVATION);
  }
  // Placed, not moved there: Bullet reads a kinematic body's velocity off
  // the step from its previous pose, and a jump would whip the rope.
  btTransform at(btQuaternion::getIdentity(), Bt(from));
  p.anchor->setWorldTransform(at);
  p.anchor->setInterpolationWorldTransform(at);
  p.anchor->setLinearVelocity(btVector3(0, 0, 0));
  p.anchor->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  world->addRigidBody(p.anchor.get(), 0, 0);
  p.anchorInWorld = true;

  int last = soft->m_nodes.size() - 1;
  soft->appendAnchor(0, p.anchor.get(), btVector3(0, 0, 0), true);
  soft->appendAnchor(last, b.body.get(), Bt(r.bodyAnchor * b.rb->transform()->lossyScale()), true);
  world->addSoftBody(soft, 0, 0);  // the rope touches nothing

  p.soft = soft;
  p.body = &b;
  p.tiedTo = target;
  p.segments = segments;
  p.rest = rest;
  ++r.tieCount_;
  ReadRope(p);
  r.previous_ = r.points_;
}

void PhysicsWorldImpl::ReadRope(RopeProxy& p) {
  auto& pts = p.r->points_;
  pts.resize(static_cast<size_t>(p.soft->m_nodes.size()));
  for (int i = 0; i < p.soft->m_nodes.size(); ++i) pts[static_cast<size_t>(i)] = Gl(p.soft->m_nodes[i].m_x);
}

void PhysicsWorldImpl::SyncRope(RopeProxy& p) {
  RopeAttachment& r = *p.r;
  BodyProxy* b = RopeBody(r);
  Transform* target = r.target.get();
  if (!b || !target) {
    if (p.soft) Untie(p);
    return;
  }
  if (!p.soft || p.body != b || p.tiedTo != target || p.segments != std::clamp(r.segments, 1, 64))
    Tie(p, *b, target, 0);
  // The anchor goes where the target will be at the end of this step, so
  // the rope keeps up with a boat that Bullet moves during it.
  Vec3 at = target->position();
  p.towSpeed = btVector3(0, 0, 0);
  if (BodyProxy* carrier = BodyAbove(target); carrier && carrier->body && !carrier->kinematic) {
    btVector3 rel = Bt(at) - carrier->body->getCenterOfMassPosition();
    at += Gl(carrier->body->getVelocityInLocalPoint(rel)) * kDt;
    p.towSpeed = carrier->body->getLinearVelocity();
  } else {
    p.towSpeed = (Bt(at) - p.anchor->getWorldTransform().getOrigin()) / kDt;
  }
  p.anchor->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
}

// Soft links alone let a heavy net swing far out on a hard turn (the
// nodes weigh little next to it). Like a real rope, this one does not
// stretch: past its length plus a little slack the net and the nodes are
// pulled back onto it and lose their speed away from the anchor. That
// speed is the boat's own, not its stern's: a boat turning hard swings its
// stern fast, and a rope that passed the swing on would crack the net
// like a whip.
void PhysicsWorldImpl::Tether(RopeProxy& p) {
  if (!p.soft) return;
  constexpr float kSlack = 1.05f;
  btVector3 from = p.anchor->getWorldTransform().getOrigin();
  btRigidBody* body = p.body->body.get();
  if (!p.body->kinematic) {
    btVector3 end = body->getWorldTransform() * Bt(p.r->bodyAnchor * p.body->rb->transform()->lossyScale());
    btVector3 d = end - from;
    float len = d.length(), limit = p.rest * kSlack;
    if (len > limit && len > 1e-6f) {
      btVector3 dir = d / len;
      btTransform t = body->getWorldTransform();
      t.setOrigin(t.getOrigin() - dir * (len - limit) * body->getLinearFactor());
      body->setWorldTransform(t);
      btVector3 v = body->getLinearVelocity();
      float out = (v - p.towSpeed).dot(dir);
      if (out > 0) body->setLinearVelocity(v - dir * out * body->getLinearFactor());
    }
  }
  auto& nodes = p.soft->m_nodes;
  float seg = p.rest / static_cast<float>(p.segments) * kSlack;
  btVector3 head = nodes[0].m_x;
  for (int i = 1; i + 1 < nodes.size(); ++i) {
    btVector3 d = nodes[i].m_x - head;
    float len = d.length(), limit = seg * static_cast<float>(i);
    if (len <= limit || len < 1e-6f) continue;
    btVector3 dir = d / len;
    nodes[i].m_x -= dir * (len - limit);
    float out = (nodes[i].m_v - p.towSpeed).dot(dir);
    if (out > 0) nodes[i].m_v -= dir * out;
  }
}

void PhysicsWorldImpl::AfterStepRope(RopeProxy& p) {
  if (!p.soft) return;
  RopeAttachment& r = *p.r;
  r.previous_ = r.points_;
  ReadRope(p);
  float len = 0;
  bool finite = true;
  for (size_t i = 0; i < r.points_.size(); ++i) {
    finite = finite && Finite(r.points_[i]);
    if (i) len += glm::length(r.points_[i] - r.points_[i - 1]);
  }
  // A rope pulled far past its length (the game teleported one end) or
  // gone to NaN is tied afresh instead of flinging the body across the map.
  if (finite && len <= p.rest * 2 + 10) return;
  BodyProxy& b = *p.body;
  Vec3 from = p.tiedTo->position();
  Vec3 at = Gl(b.body->getWorldTransform().getOrigin());
  Vec3 dir = Finite(at) && glm::length(at - from) > 1e-3f ? glm::normalize(at - from) : -p.tiedTo->forward();
  Log::Warning(r.transform()->Path() + ":RopeAttachment: the rope broke loose; tied again");
  Pose placed{from + dir * p.rest, Finite(b.curr.q) ? b.curr.q : Quat(1, 0, 0, 0)};
  b.body->setCenterOfMassTransform(Bt(placed));
  b.body->setLinearVelocity(btVector3(0, 0, 0));
  b.body->setAngularVelocity(btVector3(0, 0, 0));
  Transform* t = b.rb->transform();
  t->SetPosition(placed.p);
  t->SetRotation(placed.q);
  b.written = b.prev = b.curr = {t->position(), t->rotation()};
  b.rb->velocity_ = b.rb->angularVelocity_ = Vec3(0);
  Tie(p, b, p.tiedTo, p.rest);
}

}  // namespace trawl
