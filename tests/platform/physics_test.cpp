// Bodies, colliders and trigger contacts over Bullet: when contacts arrive,
// who hears them, what filters them, and how bodies move and get drawn.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/internal/render_gather.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"
#include "platform/registry.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

// Entries hold names, not pointers, so contacts of an object that has since been destroyed can
// still be counted. The list is global and outlives a single test, which is why SetUp empties it.
std::vector<std::string> heard;  // "receiver<-other@step"

// Writes down every trigger contact its object hears; can act on one.
class Listener : public Component {
 public:
  // Optional reaction, run after the hit is counted and logged. A callback that reads Hits on its
  // own object therefore already sees the current contact: 1 during the first one.
  std::function<void(Component& other)> onHit;
  int hits = 0;
  void OnTrigger(Component& other) override {
    ++hits;
    heard.push_back(gameObject()->name + "<-" + other.gameObject()->name + "@" +
                    std::to_string(Engine::Get().physicsTickCount()));
    if (onHit) onHit(other);
  }
};

// Fixture for the tests below. Ball and Body build objects, Steps advances physics by a known
// number of fixed steps, and Hits or Heard read back what the Listeners recorded.
class Physics : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    heard.clear();
  }
  PhysicsWorld& world() { return engine->Service<PhysicsWorld>(); }

  // Runs frames until `n` more physics steps have happened.
  void Steps(int n) {
    // The target is a step count rather than a frame count because a frame can pass without a
    // step: frames last 1/60 s and steps 1/50 s. No frame of that length holds two steps, so the
    // loop stops on exactly n.
    int64_t end = engine->physicsTickCount() + n;
    while (engine->physicsTickCount() < end) Frames(1);
  }

  // Makes a sphere with a Listener but no Rigidbody; a test that wants a moving body adds one
  // through Body. The position is in world space even under a parent. The default mask of -1 has
  // every bit set, so it accepts each nonzero group.
  GameObject* Ball(const std::string& name, Vec3 at, float radius, bool trigger, int group = 1, int mask = -1,
                   Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    s->collisionGroup = group;
    s->collisionMask = mask;
    go->AddComponent<Listener>();
    return go;
  }
  // Gravity is off unless asked for, so a body moves only by what the test gives it.
  Rigidbody* Body(GameObject* go, bool gravity = false) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = gravity;
    return rb;
  }
  // Needs a live object that carries a Listener, since the result of GetComponent is dereferenced
  // unchecked. Use Heard once the object may have been destroyed.
  static int Hits(GameObject* go) { return go->GetComponent<Listener>()->hits; }
  // For objects that may be gone by the time we look.
  static int Heard(const std::string& name) {
    int n = 0;
    // rfind with position 0 can match only at the start, so this counts entries whose receiver is
    // the name. Including the arrow keeps "rock" from also counting "rockA<-boat".
    for (auto& h : heard) n += h.rfind(name + "<-", 0) == 0;
    return n;
  }
};

TEST_F(Physics, OverlapIsHeardOnceWhenItBeginsOnBothSidesAndAgainAfterLeaving) {
  // The radii add up to 1.5, so the centres overlap at any distance below that: 5 and 4 are apart,
  // 1.2 and 0.5 are inside.
  GameObject* net = Ball("net", {0, 0, 0}, 1, true);
  GameObject* fish = Ball("fish", {5, 0, 0}, 0.5f, true);
  Steps(3);
  EXPECT_TRUE(heard.empty());

  fish->transform()->SetPosition({1.2f, 0, 0});
  Steps(1);
  int64_t step = engine->physicsTickCount();
  // Comparing the whole list pins three things at once: one entry for each side, the net's before
  // the fish's, and both within the very step that first saw the overlap.
  EXPECT_EQ(heard, (std::vector<std::string>{"net<-fish@" + std::to_string(step), "fish<-net@" + std::to_string(step)}));

  // Staying inside, even moving about, is no new contact.
  fish->transform()->SetPosition({0.2f, 0.3f, 0});
  Steps(10);
  EXPECT_EQ(Hits(net), 1);
  EXPECT_EQ(Hits(fish), 1);

  fish->transform()->SetPosition({4, 0, 0});
  // Steps must run while the fish is outside. If it were moved out and back between two steps,
  // physics would see one unbroken overlap and no second contact would begin.
  Steps(2);
  fish->transform()->SetPosition({0, 0, 0.5f});
  Steps(2);
  EXPECT_EQ(Hits(net), 2);
  EXPECT_EQ(Hits(fish), 2);
}

TEST_F(Physics, TheOtherSideIsTheColliderWithItsObjectAndTag) {
  GameObject* net = Ball("net", {0, 0, 0}, 1, true);
  GameObject* rock = GameObject::Create("rock");
  rock->tag = "Rock";
  auto* box = rock->AddComponent<BoxCollider>();
  box->size = {2, 2, 2};
  rock->transform()->SetPosition({2.5f, 0, 0});  // the box face at 1.5: not touching yet
  Component* got = nullptr;
  // Keeps the address of the component passed in, so the test can tell the collider itself from
  // some other component on the same object.
  net->GetComponent<Listener>()->onHit = [&](Component& other) { got = &other; };
  Steps(2);
  EXPECT_EQ(got, nullptr);
  // The box is 2 wide, so its near face is now at 1.8 - 1 = 0.8, inside the net's radius of 1.
  rock->transform()->SetPosition({1.8f, 0, 0});
  Steps(1);
  // Asserts rather than expects, because the next line dereferences the pointer. The rock is solid
  // and has no Listener, yet the net still hears it.
  ASSERT_EQ(got, box);
  EXPECT_EQ(got->gameObject()->tag, "Rock");
}

TEST_F(Physics, PairsOfSolidsAreNotContactsButAnyPairWithATriggerIs) {
  struct Case {
    bool a, b;
    int expected;
  } cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 1}, {true, true, 1}};
  for (const Case& c : cases) {
    // The centres are 0.5 apart and the radii add up to 2, so each case overlaps from its first
    // step and only the trigger flags decide the result.
    GameObject* a = Ball("a", {0, 0, 0}, 1, c.a);
    GameObject* b = Ball("b", {0.5f, 0, 0}, 1, c.b);
    Steps(2);
    EXPECT_EQ(Hits(a), c.expected) << c.a << c.b;
    EXPECT_EQ(Hits(b), c.expected) << c.a << c.b;
    Destroy(a);
    Destroy(b);
    // Destroyed objects keep their shapes until the frame ends. Without this frame the next case's
    // balls would also touch the old ones and count extra hits.
    Frames(1);
  }
}

TEST_F(Physics, ADestroyedObjectStillHearsTheRestOfItsStepButStartsNothingAfter) {
  // The boat hits two rocks in one step; its first contact destroys it.
  GameObject* boat = Ball("boat", {0, 0, 0}, 1, true);
  GameObject* rockA = Ball("rockA", {5, 0, 0}, 0.5f, true);
  GameObject* rockB = Ball("rockB", {-5, 0, 0}, 0.5f, true);
  // Runs for both rocks, so Destroy is called twice on the same boat. The second contact still
  // arrives because the object lives on until the end of the frame.
  boat->GetComponent<Listener>()->onHit = [&](Component&) { Destroy(boat); };
  Steps(1);
  rockA->transform()->SetPosition({1, 0, 0});
  rockB->transform()->SetPosition({-1, 0, 0});
  // Two steps in one frame: the second must not start a contact for the
  // boat even though its shape is still there until the frame ends.
  engine->Frame(0.04);
  // Counted from the log, because the boat and its Listener are gone by now. The rocks survive and
  // can be asked directly.
  EXPECT_EQ(Heard("boat"), 2);
  EXPECT_EQ(Hits(rockA), 1);
  EXPECT_EQ(Hits(rockB), 1);
}

TEST_F(Physics, SameFrameSecondStepStartsNothingForAnObjectMarkedForDestruction) {
  GameObject* boat = Ball("boat", {0, 0, 0}, 1, true);
  GameObject* rockA = Ball("rockA", {5, 0, 0}, 0.5f, true);
  GameObject* rockB = Ball("rockB", {-5, 0, 0}, 0.5f, true);
  rockA->GetComponent<Listener>()->onHit = [&](Component&) {
    Destroy(boat);
    // This happens while the first step's contacts are being handed out. At distance 1 against
    // radii adding up to 1.5, the second step would find an overlap if the boat could still start
    // one.
    rockB->transform()->SetPosition({-1, 0, 0});  // reaches the boat one step later, same frame
  };
  Steps(1);
  rockA->transform()->SetPosition({1, 0, 0});
  engine->Frame(0.04);  // two steps
  // The one contact is with rockA. RockB must hear nothing either, so a pair with a doomed object
  // is dropped for both sides.
  EXPECT_EQ(Heard("boat"), 1);
  EXPECT_EQ(Hits(rockB), 0);
}

TEST_F(Physics, AnObjectDeactivatedMeanwhileHearsNothingAndAnInactiveOneHasNoShape) {
  GameObject* net = Ball("net", {0, 0, 0}, 1, true);
  // The fish are 1 apart with radii adding up to 0.6, and the sleeper is about 0.71 from each, so
  // every possible contact here involves the net.
  GameObject* fishA = Ball("fishA", {0.5f, 0, 0}, 0.3f, true);
  GameObject* fishB = Ball("fishB", {-0.5f, 0, 0}, 0.3f, true);
  GameObject* sleeper = Ball("sleeper", {0, 0.5f, 0}, 0.3f, true);
  sleeper->SetActive(false);
  // Whichever fish the net hears first puts the other one away. The net
  // still hears both (a rock that hides itself still costs the boat health),
  // the one put away hears nothing.
  net->GetComponent<Listener>()->onHit = [&](Component& other) {
    // Hits is already 1 during the first contact, so only that one puts a fish away. The second
    // contact, and the sleeper's later, leave the scene alone.
    if (Hits(net) == 1) (other.gameObject() == fishA ? fishB : fishA)->SetActive(false);
  };
  Steps(1);
  // The sum is tested because the order in which the net meets the two fish is not fixed: one of
  // them hears the net and the other was put away first.
  EXPECT_EQ(Hits(fishA) + Hits(fishB), 1);
  EXPECT_EQ(Hits(sleeper), 0);
  EXPECT_EQ(Hits(net), 2);

  // Waking up inside the net is an overlap that begins.
  sleeper->SetActive(true);
  Steps(1);
  EXPECT_EQ(Hits(sleeper), 1);
}

TEST_F(Physics, CollidersMovedByTweensParentsAndScaleAreSyncedBeforeEachStep) {
  GameObject* net = Ball("net", {0, 0, 0}, 1, true);
  // A fish under a moving parent.
  GameObject* school = GameObject::Create("school");
  school->transform()->SetPosition({0, 0, 10});
  // The fish sits at its parent's world position, so its local offset is zero and moving the
  // school carries it to the same spot.
  GameObject* fish = Ball("fish", {0, 0, 10}, 0.5f, true, 1, -1, school->transform());
  // A buoy carried by a tween.
  GameObject* buoy = Ball("buoy", {-10, 0, 0}, 0.5f, true);
  DoMove(buoy->transform(), {-1.2f, 0, 0}, 0.5f);
  // A rock that grows into the net.
  GameObject* rock = Ball("rock", {3, 0, 0}, 0.5f, true);
  Steps(2);
  // Nothing has arrived yet: the fish is 10 away, the rock is 3 away against radii adding up to
  // 1.5, and the tween has run for only a fraction of its half second.
  EXPECT_EQ(Hits(net), 0);

  school->transform()->SetPosition({0, 0, 0.5f});
  Steps(1);
  EXPECT_EQ(Hits(fish), 1);
  // Longer than the 0.5 s tween, so the buoy has reached x = -1.2, within the 1.5 at which it
  // touches the net.
  Seconds(0.6);
  EXPECT_EQ(Hits(buoy), 1);
  rock->transform()->localScale = Vec3(4.5f);  // radius 2.25 reaches x = 0.75
  Steps(1);
  EXPECT_EQ(Hits(rock), 1);
  // One contact each from the fish, the buoy and the rock. The three stay clear of one another, so
  // no other pair adds to the counts.
  EXPECT_EQ(Hits(net), 3);
}

TEST_F(Physics, TwoHitsInOneStepBothCount) {
  GameObject* boat = Ball("boat", {0, 0, 0}, 1, true);
  Ball("rockA", {4, 0, 0}, 0.5f, true);
  Ball("rockB", {-4, 0, 0}, 0.5f, true);
  Steps(1);
  engine->scene().FindByName("rockA")->transform()->SetPosition({1, 0, 0});
  engine->scene().FindByName("rockB")->transform()->SetPosition({-1, 0, 0});
  Steps(1);
  EXPECT_EQ(Hits(boat), 2);
  // The statistic counts pairs, not listeners told: two pairs make 2 although four OnTrigger calls
  // were made. The rocks are 2 apart and do not touch each other.
  EXPECT_EQ(world().stats().contactsLastStep, 2u);
}

// A pair meets only if each side's group shares a bit with the other's mask. In the case {1, 2, 2,
// 4}, 2 & 2 passes one way but 1 & 4 is 0 the other way, so nobody hears anything. Group 0 shares
// no bit with any mask, not even -1.
TEST_F(Physics, GroupsAndMasksDecideWhichPairsMeet) {
  struct Case {
    int groupA, maskA, groupB, maskB;
    bool meet;
  } cases[] = {
      {1, -1, 1, -1, true},  // the defaults meet everything
      {2, 1, 2, 1, false},   // fish with fish
      {2, 1, 1, 2, true},    // fish with the net
      {1, 2, 2, 1, true},    // the same pair the other way round
      {1, 2, 2, 4, false},   // the net takes fish, the fish only take hooks
      {4, -1, 1, -1, true},
      {0, -1, 1, -1, false},  // in no group at all
  };
  for (const Case& c : cases) {
    GameObject* a = Ball("a", {0, 0, 0}, 1, true, c.groupA, c.maskA);
    GameObject* b = Ball("b", {0.5f, 0, 0}, 1, true, c.groupB, c.maskB);
    Steps(1);
    EXPECT_EQ(Hits(a), c.meet ? 1 : 0) << c.groupA << " " << c.maskA << " " << c.groupB << " " << c.maskB;
    EXPECT_EQ(Hits(b), c.meet ? 1 : 0);
    Destroy(a);
    Destroy(b);
    Frames(1);
  }
}

TEST_F(Physics, AShoalPackedTogetherCostsOnlyItsPairsWithTheNet) {
  constexpr int kFish = 40, kFishGroup = 2, kNetGroup = 1;
  // The last fish is at 39 * 0.03 = 1.17, still within 1.5 of the net, so all of them touch it.
  // Unfiltered, 40 fish could make up to 780 pairs among themselves; their mask names only the
  // net's group.
  for (int i = 0; i < kFish; ++i) Ball("fish" + std::to_string(i), {0.03f * i, 0, 0}, 0.5f, true, kFishGroup, kNetGroup);
  GameObject* net = Ball("net", {0, 0, 0}, 1, true, kNetGroup, kFishGroup);
  Steps(1);
  EXPECT_EQ(Hits(net), kFish);
  for (int i = 0; i < kFish; ++i) EXPECT_EQ(Hits(engine->scene().FindByName("fish" + std::to_string(i))), 1);
  // Only fish-net pairs ever reach the narrow phase.
  EXPECT_EQ(world().stats().broadphasePairs, static_cast<size_t>(kFish));
}

TEST_F(Physics, AChildColliderMovesWithItsBodyAndTheBodyHearsItsContacts) {
  GameObject* boat = GameObject::Create("boat");
  Rigidbody* rb = Body(boat);
  boat->AddComponent<Listener>();
  GameObject* hull = Ball("hull", {0, 0, 1}, 0.5f, false, 1, -1, boat->transform());
  GameObject* buoy = Ball("buoy", {0, 0, 6}, 0.5f, true);
  // At 5 units a second the hull goes from z = 1 to 6 in 50 steps of 0.02 s. It first touches the
  // buoy at about z = 5, where the centres are 1 apart.
  rb->SetVelocity({0, 0, 5});
  Steps(1);
  EXPECT_EQ(hull->GetComponent<Collider>()->attachedRigidbody(), rb);
  Steps(49);  // one second: the hull's centre reaches z = 6
  EXPECT_EQ(Hits(buoy), 1);
  // One pair tells three objects: the buoy, the hull that owns the touching collider, and the boat
  // that owns the body the hull is attached to.
  EXPECT_EQ(Hits(hull), 1);
  EXPECT_EQ(Hits(boat), 1);
  EXPECT_NEAR(hull->transform()->position().z, 6, 0.05f);
}

TEST_F(Physics, ASolidBodyIsStoppedByASolidShapeAndATriggerLetsItThrough) {
  GameObject* ball = Ball("ball", {0, 0, 0}, 0.5f, false);
  Rigidbody* rb = Body(ball);
  GameObject* wall = GameObject::Create("wall");
  wall->AddComponent<BoxCollider>()->size = {10, 10, 1};
  wall->transform()->SetPosition({0, 0, 3});
  rb->SetVelocity({0, 0, 4});
  Seconds(2);
  // The wall's near face is at 2.5, so a ball of radius 0.5 stops with its centre near 2.
  // Unhindered it would reach 4 * 2 = 8, which is what the second half looks for.
  EXPECT_LT(ball->transform()->position().z, 2.6f);

  ball->transform()->SetPosition({0, 0, 0});
  // Set again because the wall took the speed from the first run.
  rb->SetVelocity({0, 0, 4});
  // Flipped on a collider already in use, so the change has to reach the existing shape and not
  // just newly added ones.
  wall->GetComponent<BoxCollider>()->isTrigger = true;
  Seconds(2);
  EXPECT_GT(ball->transform()->position().z, 7.0f);
}

TEST_F(Physics, VelocityGravityAndDragIntegrateEachFixedStep) {
  GameObject* a = GameObject::Create("a");
  Rigidbody* free = Body(a);
  free->SetVelocity({3, 0, -1});
  GameObject* b = GameObject::Create("b");
  Rigidbody* falling = Body(b, true);
  GameObject* c = GameObject::Create("c");
  Rigidbody* dragged = Body(c);
  dragged->drag = 2;
  dragged->SetVelocity({10, 0, 0});
  // 50 steps of 0.02 s make one second, so the free body's displacement equals its velocity.
  Steps(50);
  EXPECT_TRUE(test::Near(a->transform()->position(), {3, 0, -1}, 1e-3f));
  EXPECT_TRUE(test::Near(free->velocity(), {3, 0, -1}, 1e-4f));
  // Velocity first, then position: after n steps y = -g dt^2 n (n + 1) / 2.
  float dt = Engine::kFixedDeltaTime;
  // Comes to about -5.003, where the continuous formula gives -4.905. The tolerance of 1e-3 tells
  // the two apart, so a change in integration order fails here.
  EXPECT_NEAR(b->transform()->position().y, -9.81f * dt * dt * 50 * 51 / 2, 1e-3f);
  EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-3f);
  // Each step divides the speed by 1 + 2 * 0.02 = 1.04, which leaves about 1.407 after 50.
  // Exponential decay would leave about 1.353 and fail.
  EXPECT_NEAR(dragged->velocity().x, 10 / std::pow(1 + 2 * dt, 50.0f), 1e-3f);
}

TEST_F(Physics, AngularVelocityTurnsInRadiansPerSecondLikeAngleAxis) {
  GameObject* a = GameObject::Create("a");
  Rigidbody* rb = Body(a);
  // Damping would make the turn fall short of the quarter expected after one second.
  rb->angularDrag = 0;
  rb->SetAngularVelocity({0, glm::half_pi<float>(), 0});  // a quarter turn a second
  Steps(50);
  EXPECT_LT(Angle(a->transform()->rotation(), AngleAxis(90, {0, 1, 0})), 0.5f);
  // Fixes the sense of rotation as well as its size: a positive turn about y carries forward from
  // +z to +x.
  EXPECT_TRUE(test::Near(a->transform()->forward(), {1, 0, 0}, 0.01f));
}

TEST_F(Physics, FrozenAxesHoldWhateverPushesThem) {
  using namespace RigidbodyConstraints;
  GameObject* a = GameObject::Create("net");
  a->transform()->SetPosition({1, 2, 3});
  // Gravity is on, so the frozen y axis is being pulled for the whole test and not merely left
  // alone.
  Rigidbody* rb = Body(a, true);
  rb->constraints = FreezePositionY | FreezeRotation;
  Steps(1);
  rb->SetVelocity({1, 5, 0});
  rb->SetAngularVelocity({1, 2, 3});
  // Read back with no step in between, so the setters themselves drop the frozen parts: the 5
  // along y and the whole spin.
  EXPECT_TRUE(test::Near(rb->velocity(), {1, 0, 0}));
  EXPECT_TRUE(test::Near(rb->angularVelocity(), {0, 0, 0}));
  Steps(50);
  EXPECT_TRUE(test::Near(a->transform()->position(), {2, 2, 3}, 1e-3f));
  EXPECT_LT(Angle(a->transform()->rotation(), Identity()), 1e-3f);

  // Changing them takes effect at once; all frozen, nothing moves.
  rb->SetConstraints(FreezeAll);
  // Freezing also discards the speed of 1 along x, so the body stays at x = 2 during the next
  // steps.
  EXPECT_TRUE(test::Near(rb->velocity(), {0, 0, 0}));
  Steps(20);
  EXPECT_TRUE(test::Near(a->transform()->position(), {2, 2, 3}, 1e-3f));

  // Released, gravity has it again.
  rb->SetConstraints(None);
  Steps(10);
  // Ten steps of gravity fall about 9.81 * 0.0004 * 55 = 0.22, well past the 0.05 asked for.
  EXPECT_LT(a->transform()->position().y, 2 - 0.05f);
}

TEST_F(Physics, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
  GameObject* pusher = GameObject::Create("pusher");
  pusher->AddComponent<BoxCollider>()->size = {1, 1, 1};
  Rigidbody* kin = Body(pusher, true);
  kin->isKinematic = true;
  GameObject* crate = GameObject::Create("crate");
  crate->transform()->SetPosition({0, 0, 2});
  crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
  Body(crate);
  Steps(5);
  EXPECT_TRUE(test::Near(pusher->transform()->position(), {0, 0, 0}));  // no gravity for it
  for (int i = 0; i < 50; ++i) {
    // One move for each physics step, not for each frame, so the speed is a steady 0.06 / 0.02 = 3
    // units a second and the total is 50 * 0.06 = 3.
    pusher->transform()->Translate({0, 0, 0.06f});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().z, 3, 1e-4f);
  // With the pusher at 3 its front face is at 3.5, which puts the crate's centre at 4 or beyond.
  // The bound of 3.8 allows for some overlap while pushing.
  EXPECT_GT(crate->transform()->position().z, 3.8f);
  EXPECT_NEAR(kin->velocity().z, 3, 0.05f);  // what Bullet made of its moves
}

TEST_F(Physics, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
  GameObject* a = GameObject::Create("a");
  Rigidbody* rb = Body(a);
  rb->SetVelocity({0, 0, 2});
  Steps(5);
  a->transform()->SetPosition({10, 0, 0});
  Steps(50);
  // The z of 2 is one second at speed 2, counted from the new place: the 0.2 travelled before the
  // move is gone. A lost velocity would leave z at 0, and a pose written back over the move would
  // lose x = 10.
  EXPECT_TRUE(test::Near(a->transform()->position(), {10, 0, 2}, 1e-3f));
}

TEST_F(Physics, InterpolationDrawsBetweenStepsWhileTheTransformStaysOnTheStep) {
  for (RigidbodyInterpolation mode :
       {RigidbodyInterpolation::None, RigidbodyInterpolation::Interpolate, RigidbodyInterpolation::Extrapolate}) {
    GameObject* go = GameObject::Create("boat");
    Rigidbody* rb = Body(go);
    rb->interpolation = mode;  // None: drawn where it is; Interpolate: a step behind; Extrapolate: ahead
    GameObject* mesh = GameObject::Create("mesh", go->transform());
    // The offset child shows that drawing shifts whatever hangs below the body, not just the
    // body's own object.
    mesh->transform()->localPosition = {1, 0, 0};
    mesh->AddComponent<MeshRenderer>()->mesh = "prim:box";
    rb->SetVelocity({0, 0, 10});
    Steps(3);
    // Frames of 1/60 s against steps of 1/50 s: look at each frame of a few.
    for (int f = 0; f < 6; ++f) {
      Frames(1);
      float alpha = world().interpolationFactor();
      float z = go->transform()->position().z;
      float step = 10 * Engine::kFixedDeltaTime;
      // Alpha is how far time has moved into the next step. With z = 0.6, a step of 0.2 and alpha
      // 0.25, Interpolate draws at 0.6 - 0.15 = 0.45, Extrapolate at 0.65 and None at 0.6.
      float want = mode == RigidbodyInterpolation::Interpolate   ? z - step * (1 - alpha)
                   : mode == RigidbodyInterpolation::Extrapolate ? z + step * alpha
                                                                   : z;
      Vec3 drawn = Vec3(world().RenderMatrix(mesh->transform())[3]);
      EXPECT_TRUE(test::Near(drawn, {1, 0, want}, 1e-4f)) << static_cast<int>(mode) << " frame " << f;
      EXPECT_TRUE(test::Near(rb->InterpolatedPosition(), {0, 0, want}, 1e-4f));
      // The physics pose is on a step: a whole number of 0.2 moves.
      EXPECT_NEAR(std::fmod(z + 1e-4f, step), 0, 1e-3f);
    }
    // What the renderer gets is the same matrix.
    GameObject::Create("cam")->AddComponent<Camera>();
    auto views = RenderGather::GatherCameras();
    ASSERT_EQ(views.size(), 1u);
    // Without this flag the loop would pass silently when the mesh is not drawn at all.
    bool found = false;
    for (auto& d : views[0].draws)
      if (d.mesh == "prim:box") {
        found = true;
        EXPECT_TRUE(test::Near(Vec3(d.model[3]), Vec3(world().RenderMatrix(mesh->transform())[3])));
      }
    EXPECT_TRUE(found);
    Destroy(go);
    // The camera has to go before the next mode is tried, because the gathering check expects
    // exactly one view.
    Destroy(engine->scene().FindByName("cam"));
    Frames(1);
  }
}

TEST_F(Physics, ContentAndClonesKnowTheComponentsAndTheirFields) {
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "RopeAttachment", "Collider"})
    EXPECT_NE(Registry::Get().Find(name), nullptr) << name;
  // A clone keeps the fields and gets a shape of its own.
  GameObject* proto = GameObject::Create("proto");
  // Switched off before anything is added, so the prototype contributes no shape or body and the
  // counts of 1 at the end belong to the copy alone.
  proto->SetActive(false);
  auto* cap = proto->AddComponent<CapsuleCollider>();
  cap->radius = 0.25f;
  cap->height = 3;
  cap->direction = 2;
  cap->isTrigger = true;
  cap->collisionGroup = 2;
  auto* rb = proto->AddComponent<Rigidbody>();
  rb->constraints = RigidbodyConstraints::FreezePositionY;
  rb->interpolation = RigidbodyInterpolation::Extrapolate;
  GameObject* copy = Instantiate(*proto);
  copy->SetActive(true);
  auto* cc = copy->GetComponent<CapsuleCollider>();
  ASSERT_NE(cc, nullptr);
  EXPECT_EQ(cc->height, 3);
  EXPECT_EQ(cc->direction, 2);
  EXPECT_TRUE(cc->isTrigger);
  EXPECT_EQ(cc->collisionGroup, 2);
  EXPECT_EQ(copy->GetComponent<Rigidbody>()->interpolation, RigidbodyInterpolation::Extrapolate);
  Steps(1);
  EXPECT_EQ(world().stats().colliders, 1u);
  EXPECT_EQ(world().stats().bodies, 1u);
}

TEST_F(Physics, ANetTemplateLoadsFromContentAndABadFieldIsNamed) {
  auto& store = engine->Service<ResourceStore>();
  Json net = Json::parse(R"({
    "name": "Net", "tag": "Net",
    "components": [
      { "type": "Rigidbody", "fields": { "mass": 2, "drag": 0.92, "angularDrag": 2.36, "useGravity": false,
                                         "constraints": 116, "interpolation": "Interpolate" } },
      { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [3, 1, 2], "center": [0, 0.5, 0],
                                           "collisionGroup": 1, "collisionMask": 2 } },
      { "type": "RopeAttachment", "fields": { "target": { "ref": "Anchor" }, "segments": 12, "thickness": 0.08,
                                              "color": "#C8B48C" } } ],
    "children": [ { "name": "Anchor", "transform": { "position": [0, 0, 6] } } ] })");
  auto t = store.BuildTemplate("Test/Net", net, "Net.json");
  ASSERT_NE(t, nullptr);
  GameObject* go = Instantiate(*t->root());
  auto* rb = go->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  // The template gives the plain number 116, so this ties the stored value to the flags.
  // Renumbering them would break content that is already written.
  EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(rb->interpolation, RigidbodyInterpolation::Interpolate);
  EXPECT_TRUE(test::Near(go->GetComponent<BoxCollider>()->size, {3, 1, 2}));
  auto* rope = go->GetComponent<RopeAttachment>();
  // The reference must lead to the Anchor under this very instance, not to the one in the template
  // it was cloned from.
  EXPECT_EQ(rope->target.get(), go->transform()->Find("Anchor"));
  Steps(1);
  EXPECT_TRUE(rope->tied());

  // A copy with one field changed, so the failure can come only from the unknown interpolation
  // name.
  Json bad = net;
  bad["components"][0]["fields"]["interpolation"] = "Smooth";
  // One unknown enum name rejects the whole template. The messages must then name both the file
  // and the offending value.
  EXPECT_EQ(store.BuildTemplate("Test/BadNet", bad, "BadNet.json"), nullptr);
  EXPECT_TRUE(Logged("BadNet.json", LogLevel::Error) || Logged("BadNet.json", LogLevel::Warning));
  EXPECT_TRUE(Logged("Smooth", LogLevel::Warning));
}

TEST_F(Physics, ACapsuleReachesAlongItsDirectionOnly) {
  GameObject* net = Ball("net", {0, 0, 0}, 0.5f, true);
  GameObject* eel = GameObject::Create("eel");
  auto* cap = eel->AddComponent<CapsuleCollider>();
  cap->radius = 0.25f;
  // The height includes the round ends: 2 each way from z = 2.4. The near tip at 0.4 lies inside
  // the net's radius of 0.5.
  cap->height = 4;  // z 0.4..4.4
  cap->direction = 2;
  eel->transform()->SetPosition({0, 0, 2.4f});
  Steps(1);
  EXPECT_EQ(Hits(net), 1);
  Destroy(eel);
  Frames(1);
  GameObject* upright = GameObject::Create("upright");
  // Direction keeps its default here, which is not z. Along z this capsule reaches only its
  // radius, to 2.15, so the net's count stays at 1.
  auto* cap2 = upright->AddComponent<CapsuleCollider>();
  cap2->radius = 0.25f;
  cap2->height = 4;
  upright->transform()->SetPosition({0, 0, 2.4f});
  Steps(1);
  EXPECT_EQ(Hits(net), 1);
}

TEST_F(Physics, RemovingABodyLeavesItsCollidersAsFixedShapesAndDisablingAColliderRemovesIt) {
  GameObject* boat = GameObject::Create("boat");
  Rigidbody* rb = Body(boat);
  GameObject* hull = Ball("hull", {0, 0, 0}, 0.5f, false, 1, -1, boat->transform());
  GameObject* buoy = Ball("buoy", {0, 0, 4}, 0.5f, true);
  Steps(1);
  rb->SetVelocity({0, 0, 5});
  // Destroys only the component; the boat and its hull stay in the scene.
  Destroy(rb);
  Frames(1);
  Steps(1);
  EXPECT_EQ(hull->GetComponent<Collider>()->attachedRigidbody(), nullptr);
  // The tolerance covers a step that may still run before the body goes at the end of the frame,
  // which moves it 5 * 0.02 = 0.1.
  EXPECT_TRUE(test::Near(boat->transform()->position(), {0, 0, 0}, 0.2f));
  // The hull follows its parent to 3.5, which is 0.5 from the buoy against radii adding up to 1.
  // The contact shows that the shape is still in the world without a body.
  boat->transform()->SetPosition({0, 0, 3.5f});
  Steps(1);
  EXPECT_EQ(Hits(buoy), 1);

  // Ends the first contact, so that coming back would count as a new one if the disabled collider
  // still had a shape.
  buoy->transform()->SetPosition({0, 0, 10});
  Steps(1);
  buoy->GetComponent<Collider>()->SetEnabled(false);
  buoy->transform()->SetPosition({0, 0, 3.5f});
  Steps(2);
  EXPECT_EQ(Hits(buoy), 1);
  // Only the hull's collider is left in the world.
  EXPECT_EQ(world().stats().colliders, 1u);
}

}  // namespace
}  // namespace trawl
