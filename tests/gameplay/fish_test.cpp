// Fish: wandering, surfacing, capture into the net and the aquarium.
#include "gameplay/gameplay_fixture.h"
#include "platform/device.h"
#include "platform/physics/collider.h"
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
  Seconds(0.1);
  EXPECT_EQ(Effects("Water_Splash").size(), 5u) << "no splash for the fish that did not fit";
  EXPECT_EQ(Effects("Collect").size(), 5u);
  EXPECT_EQ(Effects("Net_Pop").size(), 5u);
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
  Vec3 caughtAt = f->transform()->position();
  f->OnTrigger(*net);
  EXPECT_EQ(f->transform()->parent(), net);
  EXPECT_EQ(boat->fishes.back().get(), f->gameObject());
  Seconds(0.45);
  auto splash = Effects("Water_Splash"), collect = Effects("Collect");
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_TRUE(Near(splash[0]->transform()->position(), caughtAt, 1e-3f)) << "where it was caught";
  ASSERT_EQ(collect.size(), 1u);
  EXPECT_EQ(collect[0]->transform()->parent(), boat->transform());
  auto pop = Effects("Net_Pop");
  ASSERT_EQ(pop.size(), 1u);
  EXPECT_EQ(pop[0]->transform()->parent(), net) << "a pop at the net itself";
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

TEST_F(Fish, TheZRedrawRunsWhereverItCanEndAndOnlyThere) {
  struct Case {
    float z, maxZ;
    bool redraw;   // drawn again and again until on the course
    float target;  // otherwise: the nearest point of the course, without a draw
  };
  const Case cases[] = {
      {0.2f, 0.5f, true, 0},      // a short course still has room to draw in
      {-4, 300, true, 0},          // just inside the band below the start
      {0, 0, false, 0},            // never told its range: a single point
      {-5, 300, false, 0},         // on the band's edge only z = 0 itself would do
      {-20, 300, false, 0},        // carried off the course
      {320, 300, false, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.z << " / " << c.maxZ);
    FishMovement* f = MakeFish({3, 0, c.z}, c.maxZ);
    Random::Seed(51);
    f->FirstTick();
    f->timer = 100;
    f->transform()->SetPosition({3, 0, c.z});
    Random::Seed(52);
    f->Tick();
    Random::Seed(52);
    Random::Range(4.0f, 8.0f);
    float z = c.target;
    if (c.redraw) {
      do z = Random::Range(c.z - 5, c.z + 5);
      while (z < 0 || z > c.maxZ);
    }
    float x = static_cast<float>(Random::Range(-15, 15));
    EXPECT_EQ(f->targetPos.z, z);
    EXPECT_EQ(f->targetPos.x, x);
    Destroy(f->gameObject());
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

TEST_F(Fish, FirstTickDrawsDelayThenXThenZThenSpeed) {
  FishMovement* f = MakeFish({3, -1.5f, 40}, 120);
  Random::Seed(21);
  f->FirstTick();
  Random::Seed(21);
  float delay = Random::Range(4.0f, 8.0f);
  float x = static_cast<float>(Random::Range(-15, 15));
  float z = Random::Range(0.0f, 120.0f);
  float speed = Random::Range(0.3f, 2.0f);
  EXPECT_EQ(f->delayChangePos, delay);
  EXPECT_EQ(f->timer, 10);
  EXPECT_EQ(f->targetPos, Vec3(x, -1.5f, z));
  EXPECT_EQ(f->speed, speed);
}

TEST_F(Fish, NewTargetsDrawInTheirOwnOrder) {
  // Wandering: delay, z (one draw here: the band fits the course), x, speed;
  // then the turn draws its factor.
  FishMovement* f = MakeFish({3, 0, 150});
  Frames(1);
  f->timer = 100;
  Vec3 at = f->transform()->position();
  Random::Seed(31);
  Frames(1);
  Random::Seed(31);
  float delay = Random::Range(4.0f, 8.0f);
  float z = Random::Range(at.z - 5, at.z + 5);
  float x = static_cast<float>(Random::Range(-15, 15));
  float speed = Random::Range(0.3f, 2.0f);
  EXPECT_EQ(f->delayChangePos, delay);
  EXPECT_EQ(f->targetPos, Vec3(x, 0, z));
  EXPECT_EQ(f->speed, speed);

  // Aquarium: delay, x, y, z, speed, in the tank's own coordinates.
  f->transform()->SetParent(boat->aquarium.get());
  f->transform()->localPosition = Vec3(0);
  f->AquariumMove();
  Random::Seed(32);
  Frames(1);
  Random::Seed(32);
  delay = Random::Range(4.0f, 8.0f);
  Vec3 local;
  local.x = Random::Range(-1.3f, 1.3f);
  local.y = Random::Range(-1.0f, 0.0f);
  local.z = Random::Range(-0.6f, 0.6f);
  speed = Random::Range(0.3f, 2.0f);
  EXPECT_EQ(f->delayChangePos, delay);
  EXPECT_EQ(f->targetPos, local);
  EXPECT_EQ(f->speed, speed);
}

TEST_F(Fish, CaptureJumpLandsWhereItsThreeDrawsSay) {
  FishMovement* f = MakeFish({2, 0, 5});
  Frames(1);
  Transform* net = boat->net->transform();
  // Tilted, so that its own up is not the world's: the jump goes along the fish's up.
  f->transform()->SetRotation(Euler(0, 0, 90));
  Vec3 up = f->transform()->up();
  Random::Seed(41);
  f->OnTrigger(*net);
  Random::Seed(41);
  float a = Random::Range(-2.0f, -1.0f);
  float b = Random::Range(-0.5f, 0.5f);
  float c = Random::Range(-0.5f, 0.5f);
  Seconds(0.45);
  EXPECT_TRUE(Near(f->transform()->localPosition, up * a + Vec3(b, 0, c), 1e-4f));
}

TEST_F(Fish, RotateDrawsOnceEveryCall) {
  FishMovement* f = MakeFish({0, 0, 10});
  Frames(1);
  f->stopMove = true;
  Random::Seed(3);
  f->Rotate({0, 0, 20}, 2);
  float next = Random::Value();
  Random::Seed(3);
  float f1 = Random::Range(1.0f, 3.0f);
  EXPECT_EQ(Random::Value(), next);
  // The draw is the turning factor itself: a share of f x 2 x the frame step of the way.
  f->transform()->SetRotation(Identity());
  Random::Seed(3);
  f->Rotate({20, 0, 10}, 2);
  Quat want = Slerp(Identity(), LookRotation({20, 0, 0}), f1 * 2 * Time::deltaTime());
  EXPECT_NEAR(Angle(f->transform()->rotation(), want), 0, 0.01);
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

namespace trawl {
namespace {

// The stage's own fish: a model grown to be read at the play framing, over
// the catch area it always had, with a shadow on the water that goes with the
// other signs of a free fish once it is caught.
TEST_F(Fish, EachSpeciesShowsALargerModelOverTheSameCatchArea) {
  for (const char* name : {"Fish1", "Fish2", "Fish3", "Fish4"}) {
    SCOPED_TRACE(name);
    auto tmpl = Engine::Get().Service<ResourceStore>().LoadTemplate(std::string("Prefabs/Fish/") + name);
    ASSERT_TRUE(tmpl && tmpl->root());
    GameObject* fish = Instantiate(*tmpl->root(), nullptr);
    fish->transform()->SetPosition({0, 0, 5});
    auto* catchArea = fish->GetComponent<SphereCollider>();
    ASSERT_TRUE(catchArea);
    EXPECT_EQ(catchArea->radius, 0.5f);
    EXPECT_TRUE(Near(catchArea->center, {0, 0.2f, 0}));
    Transform* body = fish->transform()->Find("Body");
    ASSERT_TRUE(body);
    EXPECT_GE(body->localScale.x, 1.1f) << "readable at the play framing";
    Transform* shadow = fish->transform()->Find("Shadow");
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->gameObject()->activeInHierarchy());
    auto* move = fish->GetComponent<FishMovement>();
    move->SetPos(300);
    Frames(1);
    move->OnTrigger(*boat->net->transform());
    ASSERT_TRUE(move->stopMove);
    EXPECT_FALSE(shadow->gameObject()->activeInHierarchy()) << "no shadow on the water for a fish in the net";
    boat->RemoveRandomFish(1);
  }
}

}  // namespace
}  // namespace trawl
