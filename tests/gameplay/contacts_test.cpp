// The same rules reached through the physics world's trigger contacts rather
// than by calling the handlers: a boat sailing into a rock, a net sweeping up
// a fish.
#include "gameplay/gameplay_fixture.h"
#include "platform/physics/collider.h"

namespace trawl {
namespace {

class Contacts : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    stage = MakeStage(300);
    boat = MakeBoat({0, 0, 0});
    Hook(stage, boat);
    auto* hull = boat->gameObject()->AddComponent<BoxCollider>();
    hull->isTrigger = true;
    hull->size = {1.2f, 1, 2.4f};
    auto* mesh = boat->net->gameObject()->AddComponent<SphereCollider>();
    mesh->isTrigger = true;
    mesh->radius = 1.5f;
    boat->speed = 500;
    gm->IsGameplay = true;
  }
  LevelController* stage = nullptr;
  PlayerControl* boat = nullptr;
};

TEST_F(Contacts, SailingIntoARockCostsOneHitAndBreaksIt) {
  GameObject* rock = Tagged("Rock", {0, 0, 4});
  rock->AddComponent<BoxCollider>()->size = Vec3(1.5f);
  trawl::Ref<GameObject> keep(rock);
  Seconds(1);
  EXPECT_FALSE(keep);
  EXPECT_EQ(boat->hp, 4);
  EXPECT_GT(boat->transform()->position().z, 5) << "a rock does not stop the boat";
}

TEST_F(Contacts, TheNetCatchesAFishItTouches) {
  FishMovement* fish = MakeFish(boat->net->transform()->position() + Vec3(0, 0, 0.5f));
  auto* body = fish->gameObject()->AddComponent<SphereCollider>();
  body->isTrigger = true;
  body->radius = 0.4f;
  Frames(4);
  EXPECT_EQ(boat->fishCount, 1);
  EXPECT_TRUE(fish->stopMove);
  EXPECT_EQ(fish->transform()->parent(), boat->net->transform());
}

}  // namespace
}  // namespace trawl
