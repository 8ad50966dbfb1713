#pragma once
// What a hit looks like beyond its puff, so a player cannot miss losing
// health: a decaying shake of the camera, a flash of the boat and a label
// that rises from it and fades.
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"
#include "platform/space.h"

namespace trawl {

class MeshRenderer;
class Graphic;

// Shakes the camera about its place on the rig. Only the camera's own local
// position moves, so the rig and its follow rule never see the shake.
class CameraShake : public Component {
 public:
  static constexpr float kHitStrength = 0.32f;  // world units at the start
  static constexpr float kHitTime = 0.35f;      // seconds until it is still again

  void Shake(float strength, float duration);
  bool shaking() const { return duration_ > 0; }
  void LateTick() override;
  // The offset `elapsed` seconds into a shake: it wobbles inside `strength`
  // and falls off to exactly zero at `duration`.
  static Vec3 Offset(float elapsed, float duration, float strength);

  static void Fields(FieldTable<CameraShake>&);

 private:
  Vec3 rest_{0};
  float strength_ = 0, duration_ = 0, elapsed_ = 0;
};

// Lights the boat's hull up for a moment; its own colours come back exactly.
class HitFlash : public Component {
 public:
  static constexpr float kTime = 0.3f;
  // A tint above white on the lit hull: a warm, bright flash.
  static constexpr Color kTint{2.6f, 1.3f, 1.2f, 1};

  void Flash();
  bool flashing() const { return left_ > 0; }
  void Tick() override;

  static void Fields(FieldTable<HitFlash>&) {}

 private:
  void Paint(float share);  // 1 is the full flash, 0 the hull's own colours
  std::vector<std::pair<Ref<MeshRenderer>, Color>> hull_;
  float left_ = 0;
};

// Rises `rise` units over `time` seconds while its graphics fade out: the
// "-1" over a hit boat.
class FloatAway : public Component {
 public:
  float rise = 1.2f;
  float time = 0.8f;

  void OnCreate() override;
  void Tick() override;

  static void Fields(FieldTable<FloatAway>& t);

 private:
  Vec3 start_{0};
  float elapsed_ = 0;
  std::vector<std::pair<Ref<Graphic>, float>> graphics_;
};

}  // namespace trawl
