#include "gameplay/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"

namespace trawl {

// ---------------------------------------------------------------- camera shake

Vec3 CameraShake::Offset(float elapsed, float duration, float strength) {
  if (duration <= 0 || elapsed >= duration || elapsed < 0) return Vec3(0);
  float left = 1 - elapsed / duration;
  float fall = left * left;
  // Two unrelated frequencies so the wobble does not trace a line; fixed
  // ones rather than random draws keep every seeded run as it was.
  constexpr float kTau = 6.2831853f;
  float x = std::sin(elapsed * kTau * 23.0f);
  float y = 0.7f * std::sin(elapsed * kTau * 17.0f + 1.3f);
  return Vec3(x, y, 0) * (strength * fall);
}

void CameraShake::Shake(float strength, float duration) {
  // A shake on top of a shake starts over from the same resting place.
  if (!shaking()) rest_ = transform()->localPosition;
  strength_ = std::max(strength, shaking() ? strength_ : 0.0f);
  duration_ = duration;
  elapsed_ = 0;
}

void CameraShake::LateTick() {
  if (!shaking()) return;
  // Unscaled: a slowed game still settles its camera in the same time.
  elapsed_ += Engine::Get().unscaledDeltaTime();
  if (elapsed_ >= duration_) {
    transform()->localPosition = rest_;
    duration_ = strength_ = elapsed_ = 0;
    return;
  }
  transform()->localPosition = rest_ + Offset(elapsed_, duration_, strength_);
}

void CameraShake::Fields(FieldTable<CameraShake>&) {}

// ---------------------------------------------------------------- boat flash

void HitFlash::Flash() {
  if (!flashing()) {
    // The water plane rides with the boat but is not the boat.
    hull_.clear();
    for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
      if (r->material != MaterialKind::Water) hull_.emplace_back(r, r->color);
  }
  left_ = kTime;
  Paint(1);
}

void HitFlash::Paint(float share) {
  for (auto& [r, own] : hull_)
    if (r) {
      // Scaled from the hull's own colour so the flash is the same on every boat.
      auto lit = [share](float c, float tint) { return c * (1 + (tint - 1) * share); };
      r->color = share <= 0 ? own : Color{lit(own.r, kTint.r), lit(own.g, kTint.g), lit(own.b, kTint.b), own.a};
    }
}

void HitFlash::Tick() {
  if (!flashing()) return;
  left_ -= Engine::Get().unscaledDeltaTime();
  if (left_ <= 0) {
    left_ = 0;
    Paint(0);
    hull_.clear();
    return;
  }
  Paint(left_ / kTime);
}

// ---------------------------------------------------------------- rising label

void FloatAway::OnCreate() {
  start_ = transform()->localPosition;
  for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) graphics_.emplace_back(g, g->alpha());
}

void FloatAway::Tick() {
  elapsed_ += Time::deltaTime();
  float share = time > 0 ? std::clamp(elapsed_ / time, 0.0f, 1.0f) : 1.0f;
  // Quick off the mark, slowing as it goes; it fades only over its second half.
  float eased = 1 - (1 - share) * (1 - share);
  transform()->localPosition = start_ + Vec3(0, rise * eased, 0);
  float fade = std::clamp(2 - 2 * share, 0.0f, 1.0f);
  for (auto& [g, own] : graphics_)
    if (g) g->SetAlpha(own * fade);
}

void FloatAway::Fields(FieldTable<FloatAway>& t) {
  t.Add("rise", &FloatAway::rise);
  t.Add("time", &FloatAway::time);
}

}  // namespace trawl
