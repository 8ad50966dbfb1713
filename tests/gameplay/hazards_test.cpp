// What the boat's contacts do: rocks and obstacles, the big rock, the kraken,
// the shark, and the glide over the finish line.
#include <nlohmann/json.hpp>

#include "core/chronos.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/predator.h"
#include "platform/anim/animator.h"
#include "platform/device.h"

namespace trawl {
namespace {

using test::Near;

// Calls the boat's trigger handler with tagged objects, then steps the clock and checks hit
// points, the win or loss, vibrations, spawned effects and the boat's pose. SetUp hooks a boat at
// z 20 to a stage whose finish is at z 150, turns gameplay on and runs one frame before a test
// touches anything. The Shark fixture adds a patrolling predator to the same scene. Waits within a
// test add up, so lengthening one shifts every later check.
class Hazards : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    stage = MakeStage(150);
    boat = MakeBoat({0, 0, 20});
    Hook(stage, boat);
    gm->IsGameplay = true;
    Frames(1);
  }
  // Runs the handler at once, without colliders or a physics step, so successive calls without a
  // Frames or Seconds between them fall into the same frame.
  void Touch(GameObject* thing) { boat->OnTrigger(*thing->transform()); }
  const std::vector<int>& Vibrations() { return Engine::Get().Service<Device>().vibrations(); }
  LevelController* stage = nullptr;
  PlayerControl* boat = nullptr;
};

// Rocks and obstacles alternate to show that both cost the same. The fourth hit leaves 1 of 5
// points, hence the fill of 0.2 once the bar has had time to settle.
TEST_F(Hazards, EachRockOrObstacleCostsOneAndBreaksTheFifthLoses) {
  trawl::Ref<GameObject> things[5];
  for (int i = 0; i < 5; ++i) {
    things[i] = Tagged(i % 2 ? "Obstacle" : "Rock", {0, 0, 30.0f + static_cast<float>(i)});
    Touch(things[i].get());
    EXPECT_TRUE(things[i]) << "gone only at the end of the frame";
    Frames(1);
    EXPECT_FALSE(things[i]) << i;
    if (i == 3) {
      EXPECT_EQ(boat->hp, 1);
      EXPECT_TRUE(gm->IsGameplay);
      Seconds(0.35);
      EXPECT_NEAR(boat->hpFill->fillAmount, 0.2, 1e-4);
    }
  }
  EXPECT_EQ(boat->hp, 0);
  EXPECT_FALSE(gm->IsGameplay);  // lost
  // The parentheses matter: this is five entries of 25, one per hit, where braces would make a
  // list of 5 and 25. The exact match also shows that the loss adds no vibration of its own.
  EXPECT_EQ(Vibrations(), std::vector<int>(5, 25));
  // A hit does not sink the boat.
  Seconds(2);
  EXPECT_NEAR(boat->transform()->localPosition.y, 0, 1e-4);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
}

TEST_F(Hazards, HitsAndTheLossShowTheirEffectsWhereTheyHappened) {
  // With two points left the rock is survived and the obstacle decides the game, so one run covers
  // both hit effects and the explosion.
  boat->hp = 2;
  Vec3 at = boat->transform()->position();
  Touch(Tagged("Rock", {2, 0, 30}));
  Touch(Tagged("Obstacle", {-3, 0, 32}));  // the loss
  Seconds(0.1);
  auto rock = Effects("Rock_Hit"), obstacle = Effects("Obs_Hit"), explosion = Effects("Boat_Explode");
  ASSERT_EQ(rock.size(), 1u);
  ASSERT_EQ(obstacle.size(), 1u);
  ASSERT_EQ(explosion.size(), 1u);
  EXPECT_TRUE(Near(rock[0]->transform()->position(), {2, 0, 30}));
  EXPECT_TRUE(Near(obstacle[0]->transform()->position(), {-3, 0, 32}));
  EXPECT_TRUE(Near(explosion[0]->transform()->position(), at, 1e-3f));
  Seconds(2.0);
  EXPECT_TRUE(Effects("Rock_Hit").empty() && Effects("Obs_Hit").empty() && Effects("Boat_Explode").empty());
}

// Hit points go 1, 0, -1: the second touch still counts after the first has lost the game, and
// nothing clamps at zero. Code that reads hp has to accept negative values.
TEST_F(Hazards, TwoHitsInOneStepBothCount) {
  boat->hp = 1;
  Touch(Tagged("Rock"));
  Touch(Tagged("Obstacle"));
  EXPECT_EQ(boat->hp, -1);
  EXPECT_FALSE(gm->IsGameplay);
}

TEST_F(Hazards, BigRockSinksTheBoatAtOnceAndStays) {
  GameObject* rock = Tagged("BigRock", {0, 0, 22});
  trawl::Ref<GameObject> keep(rock);
  Touch(rock);
  EXPECT_EQ(boat->hp, 0);
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_EQ(Vibrations(), std::vector<int>{50});
  // The fill's parent is the health bar, which MakeBoat leaves hidden, so the touch itself has to
  // show it.
  EXPECT_TRUE(boat->hpFill->transform()->parent()->gameObject()->activeSelf());
  Seconds(0.1);
  auto explosion = Effects("Boat_Explode");
  ASSERT_EQ(explosion.size(), 1u);
  // Measured against the spawn point rather than a position read just before the touch, with a
  // wider tolerance than in the test above.
  EXPECT_TRUE(Near(explosion[0]->transform()->position(), {0, 0, 20}, 1e-2f));
  Seconds(2.0);
  EXPECT_TRUE(keep);
  EXPECT_NEAR(boat->transform()->localPosition.y, -1, 1e-4);
  EXPECT_NEAR(Angle(boat->transform()->localRotation, Euler(0, -60, 60)), 0, 0.01);
  EXPECT_NEAR(boat->hpFill->fillAmount, 0, 1e-4);
}

TEST_F(Hazards, KrakenSinksTwoSecondsLaterWithOrWithoutAKraken) {
  for (bool withKraken : {true, false}) {
    SCOPED_TRACE(withKraken);
    Log::Clear();
    // Both passes share one boat, and the first ends in a loss with hp 0 and the boat sunk.
    // Without these resets the second pass would start lost, and its final depth check would hold
    // without any new sinking.
    gm->IsGameplay = true;
    boat->hp = 5;
    boat->transform()->localPosition.y = 0;
    GameObject* k = Tagged("Kraken", {0, 0, 25});
    Kraken* kraken = nullptr;
    if (withKraken) {
      // The tag sits on a tentacle; the kraken is its parent.
      GameObject* body = GameObject::Create("KrakenBody");
      kraken = body->AddComponent<Kraken>();
      GameObject::Create("Tentacles", body->transform())->AddComponent<Animator>();
      k->transform()->SetParent(body->transform());
    }
    // The kraken looks up its animator on its first tick, so this frame must come after the
    // hierarchy is built and before the touch.
    Frames(1);
    if (kraken) {
      EXPECT_TRUE(kraken->anim) << "found in its hierarchy on the first tick";
    }
    Touch(k);
    // No animation set in this test: the animator says it was asked to play.
    EXPECT_EQ(Logged("cannot play \"Attack\"", LogLevel::Warning), withKraken);
    EXPECT_EQ(boat->hp, 5);
    // 1.9 s and then 2.05 s bracket the two-second delay; the further 2.1 s leave time for the
    // sinking to end.
    Seconds(1.9);
    EXPECT_TRUE(gm->IsGameplay) << "the boat keeps sailing meanwhile";
    Seconds(0.15);
    EXPECT_FALSE(gm->IsGameplay);
    EXPECT_EQ(boat->hp, 0);
    Seconds(2.1);
    EXPECT_NEAR(boat->transform()->localPosition.y, -1, 1e-4);
  }
}

// The win lands between the touch and the delayed sinking. The sinking still zeroes hp and lowers
// the boat, but must not replace the result already decided.
TEST_F(Hazards, KrakenAfterTheGameEndedStillSinksButDecidesNothing) {
  Touch(Tagged("Kraken"));
  gm->FinishGame(true);  // the sale won meanwhile
  Seconds(1.9);
  EXPECT_EQ(boat->hp, 5);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);
  Seconds(0.2);
  EXPECT_EQ(boat->hp, 0);  // the sinking still plays
  EXPECT_EQ(Vibrations(), std::vector<int>{50});
  Seconds(2);
  EXPECT_NEAR(boat->transform()->localPosition.y, -1, 1e-4);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);  // never LOSE
}

TEST_F(Hazards, OtherTagsDoNothing) {
  // The lowercase "rock" shows that tags are matched by case.
  for (const char* tag : {"Net", "Untagged", "Player", "rock"}) {
    GameObject* thing = Tagged(tag);
    trawl::Ref<GameObject> keep(thing);
    Touch(thing);
    // Destruction takes effect at the end of the frame, so without this step the check would pass
    // even for an object already marked to go.
    Frames(1);
    EXPECT_TRUE(keep) << tag;
  }
  EXPECT_EQ(boat->hp, 5);
  EXPECT_TRUE(gm->IsGameplay);
  EXPECT_FALSE(boat->isFinish);
}

// The body starts on the first of three patrol points, which are joined by two legs of 20 units.
// The tag sits on the fin, two levels below the Predator, so a touch has to find the component
// through the parents.
class Shark : public Hazards {
 protected:
  void SetUp() override {
    Hazards::SetUp();
    GameObject* root = GameObject::Create("Shark");
    shark = root->AddComponent<Predator>();
    shark->bone = GameObject::Create("Body", root->transform())->transform();
    shark->bone->SetPosition({10, -1, 60});
    shark->exclamation = GameObject::Create("Warn", shark->bone.get());
    shark->exclamation->SetActive(false);
    for (Vec3 p : {Vec3(10, -1, 60), Vec3(-10, -1, 60), Vec3(-10, -1, 80)}) {
      Transform* t = GameObject::Create("P", root->transform())->transform();
      t->SetPosition(p);
      shark->patrolPoints.push_back(t);
    }
    // Tagged sets a world position, so the fin stands at the origin and not at the body. Only its
    // place in the hierarchy matters here, as touches are made by hand.
    fin = Tagged("Shark", {}, shark->bone.get());
  }
  Predator* shark = nullptr;
  GameObject* fin = nullptr;
};

// The leg takes between 5.5 and 9.5 s depending on the random wait. The 12 s limit ends the loop
// if the shark never arrives.
TEST_F(Shark, PatrolVisitsThePointsInOrderAtFiveUnitsASecond) {
  Frames(1);
  EXPECT_EQ(shark->currPos, 1);  // the first leg heads for point 1
  // Arriving starts the next leg at once: that is when the shark stands at point 1.
  double start = engine->time();
  while (shark->currPos == 1 && engine->time() - start < 12) Frames(1);
  double took = engine->time() - start;
  EXPECT_EQ(shark->currPos, 2);
  EXPECT_TRUE(Near(shark->bone->position(), {-10, -1, 60}, 1e-3f));
  EXPECT_NEAR(Angle(shark->bone->rotation(), LookRotation({-1, 0, 0})), 0, 0.1);
  // A wait of 1 to 5 s, half a second to turn, 20 units at 5 a second.
  EXPECT_GE(took, 1 + 0.5 + 4 - 0.05);
  EXPECT_LE(took, 5 + 0.5 + 4 + 0.05);
}

TEST_F(Shark, BitesThreeFishOutOfTheNetOnceAndPatrolsOn) {
  Frames(1);
  // One fish fewer than a bite takes, so the count must stop at 0 and not reach -1.
  for (int i = 0; i < 2; ++i) boat->AddFish(GameObject::Create("fish"));
  Touch(fin);
  EXPECT_TRUE(shark->isAttack);
  EXPECT_TRUE(shark->exclamation->activeSelf());
  Seconds(0.3 + 0.75 + 0.1);
  EXPECT_EQ(boat->fishCount, 0);
  // Searching backwards from position 0 matches only at the start of the text, so "10/5" would not
  // pass.
  EXPECT_EQ(hudLabel->text.rfind("0/", 0), 0u);
  EXPECT_FALSE(shark->exclamation->activeSelf());
  Vec3 net = boat->net->transform()->position();
  EXPECT_TRUE(Near(shark->bone->position(), {net.x, 0, net.z}, 1e-3f)) << "the bite reaches the surface at the net";
  EXPECT_EQ(boat->hp, 5);
  EXPECT_EQ(Vibrations(), std::vector<int>{25});
  auto removed = Effects("Remove"), bites = Effects("Shark_Bites");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0]->transform()->parent(), boat->transform()) << "rides on the boat";
  ASSERT_EQ(bites.size(), 1u);
  EXPECT_TRUE(Near(bites[0]->transform()->position(), net, 1e-3f)) << "at the net";

  // Never again, also after it went back to its patrol.
  boat->AddFish(GameObject::Create("fish"));
  // Gives the shark time to resume its patrol. The fresh fish makes a second bite visible, as the
  // count would drop to 0.
  Seconds(6);
  Touch(fin);
  Seconds(1.2);
  EXPECT_EQ(boat->fishCount, 1);
  EXPECT_FALSE(shark->exclamation->activeSelf());
}

// Unlike the kraken, whose tag alone is enough to sink the boat, a shark's tag does nothing
// without its component. The wait is longer than the 1.15 s a real bite is given above.
TEST_F(Shark, NoPredatorOnTheTouchedObjectMeansNoBite) {
  boat->AddFish(GameObject::Create("fish"));
  Touch(Tagged("Shark", {0, 0, 30}));
  Seconds(1.5);
  EXPECT_EQ(boat->fishCount, 1);
}

// The glide has stages that end at different times: the heading is straight by 0.35 s, x matches
// the dock by 1.05 s, and z arrives only between 4.9 and 5.05 s.
TEST_F(Hazards, FinishLineGlidesTheBoatToTheDock) {
  boat->transform()->SetPosition({6, 0, 140});
  boat->transform()->SetEulerAngles({PlayerControl::kPitch, 20, 20});
  // Turn input and speed are left on so that the touch has something to cancel.
  boat->turnInput = 0.5f;
  boat->rb->SetVelocity({0, 0, 10});
  Vec3 dock = boat->finishPoint->position();  // (0, 0, 155)
  // The clone's name serves as the arrival signal: absent from the scene at 4.9 s, present at 5.05
  // s.
  boat->character = Ref(MakeTemplate("Test/Fisherman", {{"name", "Fisherman"}}));
  Touch(Tagged("Finish", {0, 0, 150}));
  EXPECT_TRUE(boat->isFinish);
  EXPECT_EQ(boat->rb->constraints, RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(Near(boat->rb->velocity(), Vec3(0)));
  EXPECT_EQ(boat->net->interpolation, RigidbodyInterpolation::Extrapolate);
  Touch(Tagged("Finish", {0, 0, 150}));  // still on the line a step later
  Seconds(0.1);
  auto cheer = Effects("Finish_Cheer");
  ASSERT_EQ(cheer.size(), 1u) << "one cheer however often the line is touched";
  EXPECT_TRUE(Near(cheer[0]->transform()->position(), {dock.x, 0, 150}, 1e-3f)) << "on the line, where the boat glides to";
  Seconds(0.25);
  EXPECT_NEAR(Angle(boat->transform()->rotation(), Euler(PlayerControl::kPitch, 0, 0)), 0, 0.01);
  Seconds(0.7);
  EXPECT_NEAR(boat->transform()->position().x, dock.x, 1e-3);
  EXPECT_LT(boat->transform()->position().z, dock.z - 1);
  Seconds(3.85);  // 4.9 s
  EXPECT_LT(boat->transform()->position().z, dock.z - 0.1);
  EXPECT_EQ(engine->scene().FindByName("Fisherman"), nullptr);
  Seconds(0.15);
  EXPECT_NEAR(boat->transform()->position().z, dock.z, 1e-3);
  EXPECT_NE(engine->scene().FindByName("Fisherman"), nullptr) << "the fisherman steps off when the boat is in";
  EXPECT_TRUE(Effects("Finish_Cheer").empty());
  EXPECT_TRUE(gm->IsGameplay) << "the sale ends the game, not the line";
  EXPECT_TRUE(Near(boat->rb->velocity(), Vec3(0)));
}

// The missing dock is logged as an error, yet the fisherman still appears after the usual five
// seconds, so the sale does not depend on the glide having a target.
TEST_F(Hazards, AFinishWithoutADockStopsTheBoatAndStillLeadsToTheSale) {
  boat->finishPoint = nullptr;
  boat->character = Ref(MakeTemplate("Test/Fisherman", {{"name", "Fisherman"}}));
  Vec3 at = boat->transform()->position();
  Touch(Tagged("Finish", {0, 0, 150}));
  EXPECT_TRUE(Logged("has no finishPoint", LogLevel::Error));
  Seconds(5.1);
  EXPECT_TRUE(Near(boat->transform()->position(), at, 1e-3f));
  EXPECT_NE(engine->scene().FindByName("Fisherman"), nullptr);
}

}  // namespace
}  // namespace trawl
