/*
 * Simulates an emitter's particles on the CPU and copies them into a ParticleRenderer. Tick passes
 * the frame time to Simulate, which first ages and moves the living particles, then works out
 * which stretches of which emission cycles the frame covered, and lets EmitCycleWindow turn them
 * into calls of Spawn. Newborns are carried forward from their exact birth time to the end of the
 * frame, so emission does not depend on frame boundaries. Play must set the random state and the
 * clock before steady emission starts; the draws come from the emitter's own generator, and
 * WriteRenderer ends each step.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/random.h"

namespace trawl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
// Shorter cycles would let one long frame walk through thousands of them.
constexpr float kMinDuration = 0.05f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Keys must be in time order, since the scan stops at the first key at or after t. Times outside
// the keys take the nearest end value, and no keys give the neutral factor 1. Keys (0, 1) and (1,
// 0) at t = 0.25 give 0.75.
float EvalCurve(const std::vector<glm::vec2>& keys, float t) {
  if (keys.empty()) return 1;
  if (t <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].x) {
      const glm::vec2 a = keys[i - 1], b = keys[i];
      const float span = b.x - a.x;
      // Nearly coincident keys act as a step to the later value, which also avoids dividing by a
      // tiny span.
      return span > 1e-6f ? Lerp(a.y, b.y, (t - a.x) / span) : b.y;
    }
  }
  return keys.back().y;
}

Color EvalGradient(const std::vector<ColorKey>& keys, float t) {
  if (keys.empty()) return {};
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const ColorKey &a = keys[i - 1], &b = keys[i];
      const float span = b.time - a.time;
      const float u = span > 1e-6f ? (t - a.time) / span : 1.0f;
      return {Lerp(a.color.r, b.color.r, u), Lerp(a.color.g, b.color.g, u), Lerp(a.color.b, b.color.b, u),
              Lerp(a.color.a, b.color.a, u)};
    }
  }
  return keys.back().color;
}

}  // namespace

void FieldTraits<FloatRange>::Load(FloatRange& v, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (j.is_number()) {
    v = FloatRange(j.get<float>());
  } else if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    v = FloatRange(j[0].get<float>(), j[1].get<float>());
  } else {
    ctx.Error(ptr, "expected a number or [min, max], found " + JsonTypeName(j));
  }
}

// A range without spread prints as a single number, the short form that Load accepts as well.
OrderedJson FieldTraits<FloatRange>::Print(const FloatRange& v) {
  if (v.min == v.max) return v.min;
  return {v.min, v.max};
}

void ParticleBurst::Fields(FieldTable<ParticleBurst>& t) {
  t.Add("time", &ParticleBurst::time);
  t.Add("count", &ParticleBurst::count);
  t.Add("cycles", &ParticleBurst::cycles);
  t.Add("interval", &ParticleBurst::interval);
}

void ColorKey::Fields(FieldTable<ColorKey>& t) {
  t.Add("time", &ColorKey::time);
  t.Add("color", &ColorKey::color);
}

void ParticleSystem::Fields(FieldTable<ParticleSystem>& t) {
  t.Add("duration", &ParticleSystem::duration);
  t.Add("looping", &ParticleSystem::looping);
  t.Add("playOnEnable", &ParticleSystem::playOnEnable);
  t.Add("startDelay", &ParticleSystem::startDelay);
  t.Add("rateOverTime", &ParticleSystem::rateOverTime);
  t.Add("bursts", &ParticleSystem::bursts);
  t.Add("maxParticles", &ParticleSystem::maxParticles);
  t.Add("useUnscaledTime", &ParticleSystem::useUnscaledTime);
  t.Add("seed", &ParticleSystem::seed);
  t.Add("shape", &ParticleSystem::shape);
  t.Add("radius", &ParticleSystem::radius);
  t.Add("angle", &ParticleSystem::angle);
  t.Add("emitFromShell", &ParticleSystem::emitFromShell);
  t.Add("startLifetime", &ParticleSystem::startLifetime);
  t.Add("startSpeed", &ParticleSystem::startSpeed);
  t.Add("baseVelocity", &ParticleSystem::baseVelocity);
  t.Add("startSize", &ParticleSystem::startSize);
  t.Add("startRotation", &ParticleSystem::startRotation);
  t.Add("spin", &ParticleSystem::spin);
  t.Add("startColor", &ParticleSystem::startColor);
  t.Add("startColors", &ParticleSystem::startColors);
  t.Add("gravity", &ParticleSystem::gravity);
  t.Add("drag", &ParticleSystem::drag);
  t.Add("sizeOverLife", &ParticleSystem::sizeOverLife);
  t.Add("colorOverLife", &ParticleSystem::colorOverLife);
  t.Add("simulationSpace", &ParticleSystem::simulationSpace);
  t.Property("particleCount", [](ParticleSystem& p) { return p.particleCount(); });
  t.Property("isPlaying", [](ParticleSystem& p) { return p.isPlaying(); });
  t.Message("Play", &ParticleSystem::Play);
  t.Message("Clear", &ParticleSystem::Clear);
}

// Nothing is corrected here. The limits apply where the values are used: Simulate raises the
// duration, EmitCycleWindow bounds cycles and interval, and Spawn drops particles without a
// positive lifetime.
void ParticleSystem::OnCreate() {
  // Bad numbers still run (clamped), but say where they are.
  auto warn = [this](const std::string& what) {
    Log::Warning(transform()->Path() + ":ParticleSystem: " + what);
  };
  if (duration < kMinDuration) warn("duration " + std::to_string(duration) + " is below 0.05 s; 0.05 s is used");
  if (maxParticles < 1) warn("maxParticles " + std::to_string(maxParticles) + " lets no particle live");
  // The lower end counts, because a range that merely touches zero already loses some of its
  // particles.
  if (std::min(startLifetime.min, startLifetime.max) <= 0) warn("startLifetime must be above 0");
  if (rateOverTime < 0) warn("rateOverTime is negative; no steady emission");
  for (size_t i = 0; i < bursts.size(); ++i)
    if (bursts[i].cycles < 1 || bursts[i].interval < 0)
      warn("bursts/" + std::to_string(i) + ": cycles must be 1 or more and interval 0 or more");
  for (size_t i = 1; i < sizeOverLife.size(); ++i)
    if (sizeOverLife[i].x < sizeOverLife[i - 1].x) warn("sizeOverLife keys are not in time order");
  for (size_t i = 1; i < colorOverLife.size(); ++i)
    if (colorOverLife[i].time < colorOverLife[i - 1].time) warn("colorOverLife keys are not in time order");
}

void ParticleSystem::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Tick() {
  // A finished emitter costs one check a frame: kept effects stay cheap.
  if (!isPlaying()) return;
  Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// The cached renderer is checked on each call, so one that was destroyed is replaced by another on
// the same object, or by a newly added one.
ParticleRenderer* ParticleSystem::renderer() {
  if (ParticleRenderer* r = renderer_.get(); r && !r->IsDestroyed()) return r;
  ParticleRenderer* r = gameObject()->GetComponent<ParticleRenderer>();
  if (!r) r = gameObject()->AddComponent<ParticleRenderer>();
  renderer_ = r;
  return r;
}

// Restarts the emission clock but keeps the particles still alive. A nonzero seed restarts the
// same sequence of draws on each Play.
void ParticleSystem::Play() {
  if (seed != 0) {
    rng_ = static_cast<uint64_t>(static_cast<uint32_t>(seed)) * 0x9E3779B97F4A7C15ull;
  } else {
    // One number from the engine's source, however many particles follow.
    rng_ = static_cast<uint64_t>(Random::Range(0, INT_MAX)) * 0x9E3779B97F4A7C15ull;
  }
  emitting_ = true;
  playTime_ = 0;
  rateCarry_ = 0;
  // Without this, the first births in world space would be strung out from wherever the emitter
  // stood when it last ran.
  haveLastOrigin_ = false;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
}

// Leaves emission running if it is on. It goes through the cached pointer and not renderer(), so
// that clearing, which also happens on disable, never adds a component.
void ParticleSystem::Clear() {
  particles_.clear();
  if (gameObject()) {
    if (ParticleRenderer* r = renderer_.get()) r->particles.clear();
  }
}

uint64_t ParticleSystem::NextRaw() {
  // splitmix64: tiny, fast, and good enough for how particles scatter.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float ParticleSystem::Unit() { return Random::UnitFromRaw(NextRaw()); }

// A range without spread uses up no random number, so giving a field a spread shifts the draws
// that follow it.
float ParticleSystem::Draw(const FloatRange& r) { return r.min == r.max ? r.min : Random::RangeFromUnit(r.min, r.max, Unit()); }

// Gathers what stays constant over one step. In world space particles live in world coordinates
// and the origin runs from its last position to the present one; in local space the frame is the
// identity, because the renderer applies the transform later.
ParticleSystem::Frame ParticleSystem::MakeFrame(float dt) const {
  Frame f;
  const Transform* t = transform();
  const Vec3 down{0, -kGravity * gravity, 0};
  if (simulationSpace == SimulationSpace::World) {
    f.originTo = t->position();
    f.originFrom = haveLastOrigin_ ? lastOrigin_ : f.originTo;
    f.rotation = t->rotation();
    f.scale = t->lossyScale();
    f.gravity = down;
  } else {
    f.originFrom = f.originTo = Vec3(0);
    f.rotation = Quat(1, 0, 0, 0);
    f.scale = Vec3(1);
    // World down seen from the emitter, so local particles still fall.
    f.gravity = gravity != 0 ? Rotate(Inverse(t->rotation()), down) : Vec3(0);
  }
  // Exponential damping makes the loss independent of the frame rate: two steps of dt / 2 multiply
  // to the same factor as one step of dt.
  f.dragFactor = drag > 0 ? std::exp(-drag * dt) : 1.0f;
  return f;
}

// Velocity changes before position, so the new speed already counts in this step: from rest, at
// -9.81 and dt = 0.1, the speed becomes -0.981 and the particle drops 0.0981. The frame's
// dragFactor has to be computed for the same dt.
void ParticleSystem::Advance(Particle& p, float dt, const Frame& f) const {
  p.age += dt;
  p.velocity += f.gravity * dt;
  p.velocity *= f.dragFactor;
  p.position += p.velocity * dt;
  p.rotation += p.spin * dt;
}

// preAge is how long ago, at the end of the frame, the particle was born; along says where on the
// origin's path that was, 0 at the start and 1 at the end. A full pool drops the birth before any
// number is drawn.
void ParticleSystem::Spawn(float preAge, float along, const Frame& f) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p{};
  p.lifetime = Draw(startLifetime);
  if (!(p.lifetime > 0) || preAge >= p.lifetime) return;  // would be gone before it is seen

  // Shape: a direction and a start point in the emitter's own frame.
  const float u1 = Unit(), u2 = Unit(), u3 = Unit();
  // The three units are drawn for every shape, used or not, so a change of shape does not shift
  // the later draws.
  const float phi = 2 * kPi * u2;
  Vec3 dir{0, 1, 0}, pos{0};
  switch (shape) {
    case ParticleShape::Point:
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // A height uniform in [-1, 1] with a uniform angle spreads directions evenly over the
      // sphere. The max keeps rounding from putting a negative number under the root.
      const float z = 2 * u1 - 1, r = std::sqrt(std::max(0.0f, 1 - z * z));
      dir = {r * std::cos(phi), z, r * std::sin(phi)};
      if (shape == ParticleShape::Hemisphere) dir.y = std::fabs(dir.y);
      // The cube root fills the volume evenly: u3 = 0.125 lands at half the radius, which encloses
      // an eighth of the ball.
      if (shape != ParticleShape::Point) pos = dir * (radius * (emitFromShell ? 1.0f : std::cbrt(u3)));
      break;
    }
    case ParticleShape::Cone: {
      const float half = std::clamp(angle, 0.0f, 180.0f) * kPi / 180.0f;
      // The angle runs from the axis to the edge. A uniform cosine covers the cap evenly: at 90
      // degrees, u1 = 0.5 gives cosT = 0.5, a tilt of 60 degrees, and so a start two thirds of the
      // way out.
      const float cosT = 1 - u1 * (1 - std::cos(half));
      const float theta = std::acos(std::clamp(cosT, -1.0f, 1.0f));
      const float sinT = std::sin(theta);
      dir = {sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
      // Wider-tilted particles start further out, as from a real nozzle.
      const float out = emitFromShell ? 1.0f : half > 1e-4f ? theta / half : std::sqrt(u3);
      pos = Vec3(std::cos(phi), 0, std::sin(phi)) * (radius * out);
      break;
    }
    case ParticleShape::Circle: {
      const float lift = std::clamp(angle, -90.0f, 90.0f) * kPi / 180.0f;
      const Vec3 outward{std::cos(phi), 0, std::sin(phi)};
      dir = outward * std::cos(lift) + Vec3(0, std::sin(lift), 0);
      // The square root fills the disc evenly: u3 = 0.25 lands at half the radius, which encloses
      // a quarter of the area.
      pos = outward * (radius * (emitFromShell ? 1.0f : std::sqrt(u3)));
      break;
    }
  }

  const float speed = Draw(startSpeed);
  // Scale stretches the start offset only; the velocity below is rotated but not scaled, so a
  // larger emitter does not throw faster.
  p.position = glm::mix(f.originFrom, f.originTo, along) + Rotate(f.rotation, pos * f.scale);
  p.velocity = Rotate(f.rotation, dir * speed + baseVelocity);
  p.size = Draw(startSize);
  p.rotation = Draw(startRotation);
  p.spin = Draw(spin);
  p.color = startColor;
  if (!startColors.empty()) p.color = startColors[Random::MapBelow(NextRaw(), static_cast<uint32_t>(startColors.size()))];
  if (preAge > 0) {
    // The frame's drag factor covers the whole step, but this particle has lived only preAge of
    // it, so it needs its own.
    Frame catchUp = f;
    catchUp.dragFactor = drag > 0 ? std::exp(-drag * preAge) : 1.0f;
    Advance(p, preAge, catchUp);
  }
  particles_.push_back(p);
}

// Works whether or not the emitter is playing. Particles start at the present origin with age 0
// and reach the renderer at once, without waiting for a tick.
void ParticleSystem::Emit(int count) {
  const Frame f = MakeFrame(0);
  for (int i = 0; i < count; ++i) Spawn(0, 1, f);
  WriteRenderer();
}

// Emits what falls into [from, to), measured from the start of the cycle. cycleStart, frameFrom
// and frameTo are in play time, start delay included, so their difference from a birth gives its
// age and its place along the frame.
void ParticleSystem::EmitCycleWindow(double cycleStart, double from, double to, double frameFrom, double frameTo,
                                     const Frame& f) {
  const double frameSpan = frameTo - frameFrom;
  auto spawnAt = [&](double birth, int n) {  // birth in play time
    const auto preAge = static_cast<float>(std::max(0.0, frameTo - birth));
    const auto along = static_cast<float>(frameSpan > 0 ? std::clamp((birth - frameFrom) / frameSpan, 0.0, 1.0) : 1.0);
    for (int i = 0; i < n; ++i) Spawn(preAge, along, f);
  };
  for (const ParticleBurst& b : bursts) {
    const int cycles = std::max(1, b.cycles);
    for (int c = 0; c < cycles; ++c) {
      const double at = b.time + c * static_cast<double>(std::max(0.0f, b.interval));
      // The half-open window makes a burst that falls exactly on the border of two frames fire
      // once. A burst timed at or after the end of the cycle does not fire.
      if (at < from || at >= to) continue;
      spawnAt(cycleStart + at, std::max(0, static_cast<int>(std::lround(Draw(b.count)))));
    }
  }
  if (rateOverTime > 0) {
    // The fraction left over carries into the next window. At rate 10 over 0.25 s, 2.5 are due:
    // two are born 0.15 s and 0.05 s before the end and 0.5 stays, so the next window's first
    // birth again follows after 0.1 s.
    rateCarry_ += rateOverTime * (to - from);
    // The small allowance counts a sum that rounding left just under a whole number; the max below
    // then keeps the carry from going negative.
    const auto n = static_cast<int>(std::floor(rateCarry_ + 1e-6));
    rateCarry_ = std::max(0.0, rateCarry_ - n);
    // Evenly spread over the window, so a slow frame does not clump them.
    for (int i = n - 1; i >= 0; --i) spawnAt(cycleStart + to - (rateCarry_ + i) / rateOverTime, 1);
  }
}

void ParticleSystem::Simulate(float dt) {
  // Negated so that NaN is caught along with negative steps. A step of 0 emits nothing but still
  // refreshes the renderer.
  if (!(dt >= 0)) dt = 0;
  const Frame f = MakeFrame(dt);

  // Living particles move before any are born: Spawn already brings newborns to the end of the
  // frame, and this loop would move them a second time.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    Advance(p, dt, f);
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, so order is not kept. The index stays put because the
      // particle moved in has not been advanced yet.
      p = particles_.back();
      particles_.pop_back();
    } else {
      ++i;
    }
  }

  if (emitting_ && dt > 0) {
    const double p0 = playTime_, p1 = playTime_ + dt;
    playTime_ = p1;
    const double cycle = std::max(duration, kMinDuration);
    // Time since the start delay ran out. With a delay of 1, a frame from 0.9 to 1.1 gives a = 0
    // and b = 0.1.
    const double a = std::max(0.0, p0 - startDelay), b = p1 - startDelay;
    if (b > 0) {
      // One frame may touch several cycles. With a cycle of 1, a = 0.9 and b = 2.1 give cycles 0
      // to 2 with windows [0.9, 1), [0, 1) and [0, 0.1). Taking ceil - 1 leaves out a cycle that
      // would begin exactly at b.
      const auto first = static_cast<int64_t>(std::floor(a / cycle));
      auto last = static_cast<int64_t>(std::ceil(b / cycle)) - 1;
      if (!looping) last = std::min<int64_t>(last, 0);
      for (int64_t k = first; k <= last; ++k) {
        const double cs = static_cast<double>(k) * cycle;
        const double from = std::max(a, cs) - cs, to = std::min(b, cs + cycle) - cs;
        if (to > from) EmitCycleWindow(cs + startDelay, from, to, p0, p1, f);
      }
      // Only emission ends here; particles already born live out their time.
      if (!looping && b >= cycle) emitting_ = false;
    }
  }
  if (simulationSpace == SimulationSpace::World) {
    // Saved after the births, which used the path from the previous origin to this one; the next
    // frame starts where this one ended.
    lastOrigin_ = f.originTo;
    haveLastOrigin_ = true;
  }
  WriteRenderer();
}

// Rewrites the renderer's whole list from the living particles. The curves are factors on each
// particle's own size and colour, not replacements.
void ParticleSystem::WriteRenderer() {
  ParticleRenderer* r = renderer();
  r->localSpace = simulationSpace == SimulationSpace::Local;
  r->particles.resize(particles_.size());
  ParticleDraw* out = r->particles.data();
  const bool sized = !sizeOverLife.empty(), tinted = !colorOverLife.empty();
  for (const Particle& p : particles_) {
    // Stays in [0, 1) without a zero division: Spawn admits only positive lifetimes longer than
    // the age at birth, and Simulate removes a particle once its age reaches its lifetime.
    const float t = p.age / p.lifetime;
    out->position = p.position;
    out->size = sized ? p.size * EvalCurve(sizeOverLife, t) : p.size;
    out->rotation = p.rotation;
    if (tinted) {
      const Color k = EvalGradient(colorOverLife, t);
      out->color = {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
    } else {
      out->color = p.color;
    }
    ++out;
  }
}

}  // namespace trawl
