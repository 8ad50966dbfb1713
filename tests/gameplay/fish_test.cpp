// Fish: wandering, surfacing, capture into the net and the aquarium.
#include "gameplay/gameplay_fixture.h"
#include "platform/device.h"
#include "platform/random.h"

namespace trawl {
namespace {

using test::Near;

class Fish : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    stage = MakeStage(300);
    boat = MakeBoat({0, 0, 0});
    Hook(stage, boat);
    gm->IsGameplay = true;
    Frames(1);
  }
  // Touches the net with a fresh fish; true when it was caught.
  bool Offer() {
    FishMovement* f = MakeFish({0, 0, 5});
    f->OnTrigger(*boat->net->transform());
    return f->stopMove;
  }
  LevelController* stage = nullptr;
  PlayerControl* boat = nullptr;
};

TEST_F(Fish, NetCapacityFollowsTheNetSizeUpgrade) {
  struct Case {
    int range;
    bool traderFail;
    int capacity;
  };
  for (Case c : {Case{0, false, 5}, Case{2, false, 15}, Case{7, true, 5}}) {
    SCOPED_TRACE(c.range);
    gm->userData.upgradeRange = c.range;
    gm->isTraderFail = c.traderFail;
    for (int i = 0; i < c.capacity; ++i) EXPECT_TRUE(Offer()) << i;
    EXPECT_FALSE(Offer()) << "one more than the net holds";
    EXPECT_EQ(boat->fishCount, c.capacity);
    boat->RemoveRandomFish(boat->fishCount);
  }
}

TEST_F(Fish, FullNetShowsNothingAndAFreedPlaceCatchesAgain) {
  gm->userData.upgradeRange = 0;
  for (int i = 0; i < 5; ++i) Offer();
  auto& vibrations = Engine::Get().Service<Device>().vibrations();
  size_t before = vibrations.size();
  FishMovement* late = MakeFish({0, 0, 5});
  GameObject* bubbles = GameObject::Create("Bubbles", late->transform());
  late->vfx.push_back(bubbles);
  late->OnTrigger(*boat->net->transform());
  EXPECT_FALSE(late->stopMove);
  EXPECT_TRUE(bubbles->activeSelf());
  EXPECT_EQ(vibrations.size(), before);
  boat->RemoveRandomFish(3);  // a shark bite
  late->OnTrigger(*boat->net->transform());
  EXPECT_TRUE(late->stopMove);
  EXPECT_FALSE(bubbles->activeSelf());
  EXPECT_EQ(boat->fishCount, 3);
  EXPECT_EQ(vibrations.size(), before + 1);
}

TEST_F(Fish, OnlyTheNetCatchesAndOnlyOnce) {
  FishMovement* f = MakeFish({0, 0, 5});
  f->OnTrigger(*boat->transform());  // the boat itself is not the net
  EXPECT_FALSE(f->stopMove);
  f->OnTrigger(*boat->net->transform());
  f->OnTrigger(*boat->net->transform());  // falling back into the net on the jump
  EXPECT_EQ(boat->fishCount, 1);
}

TEST_F(Fish, CaughtFishJumpsIntoTheNetAndRidesAlong) {
  FishMovement* f = MakeFish({2, 0, 5});
  Frames(1);
  Transform* net = boat->net->transform();
  f->transform()->SetRotation(Identity());  // upright: its up is the net's up
  f->OnTrigger(*net);
  EXPECT_EQ(f->transform()->parent(), net);
  EXPECT_EQ(boat->fishes.back().get(), f->gameObject());
  Seconds(0.45);
  // Landed near the net's origin: 1 to 2 below along its up, at most half a unit aside.
  Vec3 p = f->transform()->localPosition;
  EXPECT_GE(p.y, -2);
  EXPECT_LE(p.y, -1);
  EXPECT_LE(std::abs(p.x), 0.5f);
  EXPECT_LE(std::abs(p.z), 0.5f);
  Vec3 before = f->transform()->localPosition;
  net->SetPosition(net->position() + Vec3(3, 0, 10));
  Seconds(0.5);
  EXPECT_TRUE(Near(f->transform()->localPosition, before)) << "no wandering in the net";
}

TEST_F(Fish, WanderingTargetsStayOnTheCourse) {
  std::vector<FishMovement*> fish;
  for (float z : {0.0f, 2.0f, 150.0f, 299.0f, 300.0f}) fish.push_back(MakeFish({14, 0, z}));
  for (int frame = 0; frame < 60 * 30; ++frame) {
    Frames(1);
    for (FishMovement* f : fish) {
      Vec3 t = f->targetPos;
      ASSERT_GE(t.z, 0);
      ASSERT_LE(t.z, 300);
      ASSERT_GE(t.x, -15);
      ASSERT_LE(t.x, 14);
      ASSERT_EQ(t.x, std::floor(t.x));
      ASSERT_GE(f->speed, 0.3f);
      ASSERT_LE(f->speed, 2.0f);
    }
  }
}

TEST_F(Fish, AFishBeyondTheSideGetsANewTargetEveryTick) {
  FishMovement* f = MakeFish({16, 0, 50});
  Frames(1);
  for (int i = 0; i < 3; ++i) {
    f->transform()->SetPosition({16, 0, 50});
    float delay = f->delayChangePos;
    Frames(1);
    EXPECT_EQ(f->timer, 0);
    if (i > 0) {
      EXPECT_NE(f->delayChangePos, delay);
    }
  }
}

TEST_F(Fish, FishFarDownTheCourseSurfaceWhenTheBoatIsAHundredAway) {
  FishMovement* f = MakeFish({0, -1.5f, 250});
  boat->transform()->SetPosition({0, 0, 140});
  Seconds(1);
  EXPECT_FALSE(f->isZeroY);
  EXPECT_LT(f->transform()->position().y, -1.4f);
  boat->transform()->SetPosition({0, 0, f->transform()->position().z - 100});
  Frames(1);
  EXPECT_TRUE(f->isZeroY);
  EXPECT_EQ(f->targetPos.y, 0);
  Seconds(0.75);
  EXPECT_NEAR(f->transform()->position().y, 0, 1e-4);
  gm->Player = nullptr;  // between stages nothing surfaces and nothing breaks
  FishMovement* g = MakeFish({0, -1.5f, 250});
  Seconds(0.5);
  EXPECT_FALSE(g->isZeroY);
}

TEST_F(Fish, FirstTickAimsWithinTheCourseAndPicksAFreshTargetAtOnce) {
  FishMovement* f = MakeFish({3, 0, 40}, 120);
  Random::Seed(9);
  Frames(1);
  // First tick: delay, x, z, speed; then the first frame tick redraws at once.
  Random::Seed(9);
  Random::Range(4.0f, 8.0f);
  Random::Range(-15, 15);
  Random::Range(0.0f, 120.0f);
  Random::Range(0.3f, 2.0f);
  float delay = Random::Range(4.0f, 8.0f);
  EXPECT_FLOAT_EQ(f->delayChangePos, delay);
  EXPECT_LT(f->timer, 0.1f);
  EXPECT_NEAR(f->targetPos.z, 40, 5);
}

TEST_F(Fish, RotateDrawsOnceEveryCall) {
  FishMovement* f = MakeFish({0, 0, 10});
  Frames(1);
  f->stopMove = true;
  Random::Seed(3);
  f->Rotate({0, 0, 20}, 2);
  float next = Random::Value();
  Random::Seed(3);
  Random::Range(1.0f, 3.0f);
  EXPECT_EQ(Random::Value(), next);
  // Aimed straight at itself it keeps its rotation (the look along nothing is the identity).
  f->transform()->SetRotation(Identity());
  f->Rotate(f->transform()->position(), 2);
  EXPECT_NEAR(Angle(f->transform()->rotation(), Identity()), 0, 1e-3);
}

TEST_F(Fish, InTheAquariumItSwimsInASmallBoxInLocalSpace) {
  Transform* tank = boat->aquarium.get();
  FishMovement* f = MakeFish(tank->position());
  f->transform()->SetParent(tank);
  f->stopMove = true;
  Frames(1);
  f->gameObject()->SendMessage("AquariumMove");
  EXPECT_TRUE(f->isAquarium);
  EXPECT_FALSE(f->stopMove);
  for (int frame = 0; frame < 60 * 20; ++frame) {
    Frames(1);
    Vec3 t = f->targetPos;
    ASSERT_LE(std::abs(t.x), 1.3f);
    ASSERT_GE(t.y, -1);
    ASSERT_LE(t.y, 0);
    ASSERT_LE(std::abs(t.z), 0.6f);
    // Never past the box (it only swims toward a target inside it).
    Vec3 p = f->transform()->localPosition;
    ASSERT_LE(std::abs(p.x), 1.3f + 1e-4f);
    ASSERT_LE(std::abs(p.z), 0.6f + 1e-4f);
  }
}

}  // namespace
}  // namespace trawl
