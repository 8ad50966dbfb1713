#pragma once
// A fish: wanders toward random targets along the course, rises when the boat
// comes near, jumps into the net when it touches it (while there is room) and
// swims about the aquarium after the sale.
#include <vector>

#include "gameplay/stage_session.h"
#include "platform/field_table.h"
#include "platform/game_object.h"

namespace trawl {

class Animator;
class LevelController;

class FishMovement : public Component {
 public:
  Ref<Animator> anim;
  float speed = 0;
  Vec3 targetPos{0};
  float delayChangePos = 0;
  float timer = 0;
  float maxZ = 0;
  bool stopMove = false;
  bool isAquarium = false;
  bool isZeroY = false;
  std::vector<Ref<GameObject>> vfx;
  // The stage the fish swims in: handed over at the spawn, or found at the
  // first tick for a fish the stage was built with.
  Ref<LevelController> stage;

  static constexpr float kSurfaceDistance = 100;
  // A cap on the target's z redraw: an overlap of a tenth of a unit already
  // hits once in 100 draws, so only a degenerate sliver ever runs out.
  static constexpr int kMaxRedraws = 1 << 16;

  void FirstTick() override;
  void Tick() override;
  void OnTrigger(Component& other) override;

  void SetPos(float z) { maxZ = z; }
  void AquariumMove();
  void Rotate(Vec3 target, float curSpeed);

  // How many fish the net holds.
  static int Capacity();

  static void Fields(FieldTable<FishMovement>& t);

 private:
  // The fish's stage (the game's current one for a fish on its own).
  StageSession Stage() const;
  void NewTarget(Vec3 at);  // `at`: where the fish is now, in the world
  void NewAquariumTarget();
  // Rotate outside the aquarium, from `at` (where the fish `t` is now),
  // over `dt` seconds.
  void Turn(Transform* t, Vec3 at, Vec3 target, float curSpeed, float dt);
  void NewSpeed();
};

}  // namespace trawl
