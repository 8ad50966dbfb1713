// Steering, driving, the health bar and the catch list of the boat.
#include "gameplay/gameplay_fixture.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace trawl {
namespace {

using test::Near;

class Boat : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    boat = MakeBoat();
    gm->IsGameplay = true;
    Frames(1);
  }
  static void Pointer(PointerEvent::Type type, float x) { Input::QueuePointer({type, {x, 900}}); }
  float Yaw() const { return DeltaAngle(0, boat->transform()->eulerAngles().y); }
  // Runs frames until exactly `n` more physics ticks have run.
  void PhysicsTicks(int n) {
    int64_t end = engine->physicsTickCount() + n;
    while (engine->physicsTickCount() < end) Frames(1);
  }
  PlayerControl* boat = nullptr;
};

TEST_F(Boat, DragIsTheOffsetFromThePressPointAsAShareOfTheScreen) {
  float w = static_cast<float>(engine->screenSize().x);
  ASSERT_EQ(boat->screenX, w);
  struct Case {
    float drag;  // in screen widths
    float input;
  };
  const Case cases[] = {{0.5f, 0.5f}, {0.75f, 0.5f}, {-0.5f, -0.5f}, {-0.9f, -0.5f}, {0.25f, 0.25f}, {-0.1f, -0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    float start = w * 0.5f;
    Pointer(PointerEvent::Type::Press, start);
    Frames(1);
    EXPECT_TRUE(boat->isHold);
    EXPECT_FLOAT_EQ(boat->startX, start);
    Pointer(PointerEvent::Type::Move, start + c.drag * w);
    Frames(1);
    EXPECT_NEAR(boat->turnInput, c.input, 1e-5);
    Frames(2);  // holding still keeps the input: it is an offset, not a speed
    EXPECT_NEAR(boat->turnInput, c.input, 1e-5);
    Pointer(PointerEvent::Type::Release, start + c.drag * w);
    Frames(1);
    EXPECT_FALSE(boat->isHold);
    EXPECT_EQ(boat->turnInput, 0);
  }
}

TEST_F(Boat, NoSteeringOutsidePlayOrAfterTheFinish) {
  for (int finished = 0; finished < 2; ++finished) {
    gm->IsGameplay = finished;
    boat->isFinish = finished;
    Pointer(PointerEvent::Type::Press, 100);
    Frames(1);
    Pointer(PointerEvent::Type::Move, 900);
    Frames(1);
    EXPECT_FALSE(boat->isHold);
    EXPECT_EQ(boat->turnInput, 0);
    Pointer(PointerEvent::Type::Release, 900);
    Frames(1);
  }
}

TEST_F(Boat, WaterPlaneRidesAheadOfTheBoatInPlayOrNot) {
  for (bool play : {true, false}) {
    gm->IsGameplay = play;
    boat->water->SetEulerAngles({10, 20, 30});
    boat->transform()->SetPosition({4, 0, 57});
    Frames(1);
    EXPECT_TRUE(Near(boat->water->position(), {0, 0, boat->transform()->position().z + 133}));
    EXPECT_NEAR(Angle(boat->water->rotation(), Identity()), 0, 1e-3);
  }
}

TEST_F(Boat, YawEasesAQuarterOfTheWayPerPhysicsTickAlongTheShortArc) {
  boat->turnInput = 0.5f;
  PhysicsTicks(1);
  EXPECT_NEAR(Yaw(), 6.25, 1e-3);  // a quarter of the way to 25
  PhysicsTicks(1);
  EXPECT_NEAR(Yaw(), 6.25 + 0.25 * (25 - 6.25), 1e-3);
  // Released: straight ahead again, easing back by a quarter per tick.
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 20, 20});
  boat->turnInput = 0;
  PhysicsTicks(1);
  EXPECT_NEAR(Yaw(), 15, 1e-3);
  PhysicsTicks(1);
  EXPECT_NEAR(Yaw(), 11.25, 1e-3);
  // The boat leans by as much as it turns, at a fixed pitch.
  Vec3 e = boat->transform()->eulerAngles();
  EXPECT_NEAR(DeltaAngle(0, e.x), PlayerControl::kPitch, 1e-3);
  EXPECT_NEAR(DeltaAngle(0, e.z), 11.25, 1e-3);
  // From 350 toward -25 the short way, not back round through 180.
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 350, 350});
  boat->turnInput = -0.5f;
  PhysicsTicks(1);
  EXPECT_NEAR(Yaw(), -10 - 0.25 * 15, 1e-3);
}

TEST_F(Boat, SideLimitsStopOnlyTheTurnFurtherOut) {
  struct Case {
    float x, input, after;
  };
  const Case cases[] = {
      {15.01f, 0.5f, 0},      {15.01f, -0.5f, -0.5f}, {15, 0.5f, 0.5f},  // exactly at the limit steering is free
      {-14.51f, -0.5f, 0},    {-14.51f, 0.3f, 0.3f},  {-14.5f, -0.5f, -0.5f},
      {-14.9f, 0.5f, 0.5f},   // the left limit is not -15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.input);
    boat->transform()->SetPosition({c.x, 0, 10});
    boat->transform()->SetEulerAngles({PlayerControl::kPitch, 0, 0});
    boat->turnInput = c.input;
    PhysicsTicks(1);
    EXPECT_EQ(boat->turnInput, c.after);
  }
}

TEST_F(Boat, DrivesAlongItsHeadingOnlyWhilePlayIsOn) {
  boat->speed = 500;
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 0, 0});
  Vec3 forward = boat->transform()->forward();
  PhysicsTicks(1);
  // The fixed step multiplies the velocity itself: 500 x 0.02 = 10 units a
  // second along the heading (its climb is frozen out by the body).
  Vec3 want = forward * 10.0f;
  want.y = 0;
  EXPECT_TRUE(Near(boat->rb->velocity(), want, 1e-3f));
  EXPECT_GT(boat->transform()->position().z, 0);
  // The heading is taken before this tick's turn: a boat starting to turn
  // still drives straight on for this tick.
  boat->turnInput = 0.5f;
  PhysicsTicks(1);
  EXPECT_TRUE(Near(boat->rb->velocity(), want, 1e-3f));
  EXPECT_NEAR(Yaw(), 6.25, 1e-3);
  boat->turnInput = 0;
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 0, 0});
  gm->IsGameplay = false;
  PhysicsTicks(1);
  EXPECT_TRUE(Near(boat->rb->velocity(), Vec3(0)));
  boat->rb->SetVelocity({1, 2, 3});
  PhysicsTicks(1);
  EXPECT_TRUE(Near(boat->rb->velocity(), Vec3(0)));
  // isDie freezes the tick without touching the velocity.
  gm->IsGameplay = true;
  boat->isDie = true;
  boat->rb->SetVelocity({1, 0, 0});
  boat->turnInput = 0.5f;
  PhysicsTicks(1);
  EXPECT_TRUE(Near(boat->rb->velocity(), {1, 0, 0}));
  EXPECT_NEAR(Yaw(), 0, 1e-3);
}

TEST_F(Boat, CatchListAndTheHudCount) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  boat->AddFish(a);
  boat->AddFish(b);
  EXPECT_EQ(boat->fishCount, 2);
  ASSERT_EQ(boat->fishes.size(), 2u);
  EXPECT_EQ(boat->fishes[0].get(), a);
  EXPECT_EQ(hudLabel->text.rfind("2/", 0), 0u) << hudLabel->text;

  boat->RemoveRandomFish(3);  // more than there are: both go
  EXPECT_EQ(boat->fishCount, 0);
  EXPECT_TRUE(boat->fishes.empty());
  EXPECT_EQ(hudLabel->text.rfind("0/", 0), 0u) << hudLabel->text;
  Frames(1);
  EXPECT_TRUE(engine->scene().FindByName("a") == nullptr && engine->scene().FindByName("b") == nullptr);

  hudLabel->text = "stale";
  boat->RemoveRandomFish(0);
  EXPECT_EQ(hudLabel->text.rfind("0/", 0), 0u) << "the HUD is refreshed even when nothing goes";
}

TEST_F(Boat, RemovingFishDrawsOneIndexPerFishFromTheShrinkingList) {
  for (int i = 0; i < 5; ++i) boat->AddFish(GameObject::Create("f" + std::to_string(i)));
  std::vector<std::string> names;
  for (auto& f : boat->fishes) names.push_back(f->name);
  Random::Seed(77);
  boat->RemoveRandomFish(3);
  Random::Seed(77);
  for (int k = 0; k < 3; ++k) names.erase(names.begin() + Random::Range(0, static_cast<int>(names.size())));
  ASSERT_EQ(boat->fishes.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(boat->fishes[i]->name, names[i]);
}

TEST_F(Boat, HitsDuringTheBarAnimationRestartItAndItEndsAfterTheLast) {
  Transform* bar = boat->hpFill->transform()->parent();
  boat->hp = 4;
  boat->DecreaseHP();
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  Seconds(0.1);
  boat->hp = 3;
  boat->DecreaseHP();
  Seconds(0.3 + 1.0 / 60);
  EXPECT_NEAR(boat->hpFill->fillAmount, 0.6, 1e-4);
  EXPECT_GT(boat->hpFillWhite->fillAmount, 0.6f);  // the white trail starts 0.3 s later
  Seconds(0.3);
  EXPECT_NEAR(boat->hpFillWhite->fillAmount, 0.6, 1e-4);
  Seconds(0.15);  // 0.75 s after the second hit
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  Seconds(0.1);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace trawl
