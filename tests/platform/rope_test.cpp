// The towing rope: a soft body between a boat's anchor and the net's body.
// It has to stay in one piece whatever the boat does.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "platform/internal/render_gather.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

// Sails the way the player's boat does: a heading set on each physics tick
// and a velocity along it.
class Helm : public Component {
 public:
  float speed = 10;
  std::function<float(double time)> yaw = [](double) { return 0.0f; };
  // The rotation goes first because the velocity is taken from forward(), which must already show
  // this tick's heading. Setting the velocity again on each tick also overrides what the rope's
  // pull did to the boat, so the tests see a net following a boat that is not slowed by it.
  void PhysicsTick() override {
    transform()->SetRotation(AngleAxis(yaw(Engine::Get().fixedTime()), kVecUp));
    GetComponent<Rigidbody>()->SetVelocity(transform()->forward() * speed);
  }
};

class RopeTest : public test::EngineTest {
 protected:
  GameObject* boat = nullptr;
  Transform* anchor = nullptr;
  GameObject* net = nullptr;
  Rigidbody* netBody = nullptr;
  RopeAttachment* rope = nullptr;
  Helm* helm = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    using namespace RigidbodyConstraints;
    boat = GameObject::Create("Boat");
    auto* rb = boat->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->constraints = FreezePositionY | FreezeRotationX | FreezeRotationZ;
    boat->AddComponent<BoxCollider>()->size = {2, 1, 4};
    helm = boat->AddComponent<Helm>();
    anchor = GameObject::Create("RopeAnchor", boat->transform())->transform();
    // The anchor sits on the top edge of the stern, as the hull is 1 high and 4 long. From there
    // to the net at z = -7.5 is sqrt(0.5² + 5.5²), about 5.52 units: the 5.5 that the tests take
    // as the rope's length.
    anchor->localPosition = {0, 0.5f, -2};

    net = GameObject::Create("Net");
    net->tag = "Net";
    net->transform()->SetPosition({0, 0, -7.5f});
    netBody = net->AddComponent<Rigidbody>();
    netBody->useGravity = false;
    netBody->constraints = FreezePositionY;
    netBody->drag = 0.92f;         // Bullet damping 0.6
    netBody->angularDrag = 2.36f;  // 0.9
    auto* trigger = net->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 1.5f;
    rope = net->AddComponent<RopeAttachment>();
    // Assigning the field does not tie the rope yet; the next physics step does. SetTarget, by
    // contrast, ties within the call.
    rope->target = anchor;
  }

  float Gap() const { return glm::length(net->transform()->position() - anchor->position()); }
  float RopeLength() const {
    float len = 0;
    const auto& p = rope->Points();
    for (size_t i = 1; i < p.size(); ++i) len += glm::length(p[i] - p[i - 1]);
    return len;
  }
  // Runs frames until one more physics tick has passed. Ticks come 50 a second, so a 1/60 s frame
  // can hold none, and counting frames would not do.
  void Step() {
    int64_t end = engine->physicsTickCount() + 1;
    while (engine->physicsTickCount() < end) Frames(1);
  }
};

TEST_F(RopeTest, TiesAtTheFirstStepFromTheTargetToTheBody) {
  helm->speed = 0;
  EXPECT_FALSE(rope->tied());
  Step();
  ASSERT_TRUE(rope->tied());
  ASSERT_EQ(rope->Points().size(), 13u);
  EXPECT_TRUE(test::Near(rope->Points().front(), anchor->position(), 0.05f));
  EXPECT_TRUE(test::Near(rope->Points().back(), net->transform()->position(), 0.05f));
  EXPECT_NEAR(RopeLength(), 5.5f, 0.05f);
  EXPECT_EQ(rope->tieCount(), 1);

  // Drawn as a tube: a cylinder a segment and a ball a node.
  auto tube = RenderGather::RopeTube(*rope);
  int cylinders = 0, balls = 0;
  for (auto& d : tube) (d.mesh == "prim:cylinder" ? cylinders : balls)++;
  EXPECT_EQ(cylinders, 12);
  EXPECT_EQ(balls, 13);
}

TEST_F(RopeTest, TowsTheNetSteadilyBehindTheBoat) {
  helm->speed = 10;
  // Eight seconds let the jolt of the start die away, so the 100 steps (2 s) below measure the
  // settled tow.
  Seconds(8);
  float gap = Gap();
  float minGap = gap, maxGap = gap;
  for (int i = 0; i < 100; ++i) {
    Step();
    minGap = std::min(minGap, Gap());
    maxGap = std::max(maxGap, Gap());
  }
  RecordProperty("trailing_gap", std::to_string(Gap()));
  EXPECT_GT(minGap, 4.5f);
  EXPECT_LT(maxGap, 7.5f);
  EXPECT_LT(maxGap - minGap, 0.1f);  // steady, not bouncing
  EXPECT_NEAR(netBody->velocity().z, 10, 0.2f);
  EXPECT_NEAR(net->transform()->position().x, 0, 0.05f);
  EXPECT_LT(net->transform()->position().z, anchor->position().z - 4);
}

TEST_F(RopeTest, HoldsTogetherForAMinuteOfHardZigZagAtFullSpeed) {
  // Full lock one way, then the other, every 0.6 s at 12 units/s: the
  // heading easing a quarter of the way each tick as the player's boat
  // does, and, harsher than any player can steer, snapping round at once.
  struct Case {
    bool snap;
    float stretch;  // allowed beyond the rope's 5.5 units
  } cases[] = {{false, 1.5f}, {true, 4.0f}};
  for (const Case& c : cases) {
    // Gives each case a new boat, net and rope, with the fixture's pointers set to them. The first
    // TearDown matches the SetUp that gtest has already run, and gtest's own TearDown closes the
    // last case.
    TearDown();
    SetUp();
    helm->speed = 12;
    float heading = 0;
    // The heading is held by reference and moves on with each call, so yaw has to be called once a
    // tick, and no step may run after this pass of the loop ends. Easing from -65 towards 65 gives
    // -32.5 on the first tick and -8.125 on the second.
    helm->yaw = [&heading, snap = c.snap](double t) {
      float lock = static_cast<int>(t / 0.6) % 2 ? 65.0f : -65.0f;
      heading = snap ? lock : heading + (lock - heading) * 0.25f;
      return heading;
    };
    float worstGap = 0, worstLength = 0, worstSpeed = 0;
    bool finite = true;
    for (int step = 0; step < 60 * 50 && finite; ++step) {
      Step();
      worstGap = std::max(worstGap, Gap());
      worstLength = std::max(worstLength, RopeLength());
      worstSpeed = std::max(worstSpeed, glm::length(netBody->velocity()));
      // Checked apart from the maxima because std::max(worst, NaN) gives back worst, so a NaN
      // would leave no trace in them.
      for (Vec3 p : rope->Points()) finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
      Vec3 n = net->transform()->position();
      finite = finite && std::isfinite(n.x) && std::isfinite(n.z);
    }
    SCOPED_TRACE(c.snap ? "snapping" : "easing");
    EXPECT_TRUE(finite);
    EXPECT_LT(worstGap, 5.5f + c.stretch);
    EXPECT_LT(worstLength, 5.5f + c.stretch);
    EXPECT_LT(worstSpeed, 2 * 12.0f);
    EXPECT_EQ(rope->tieCount(), 1);  // never needed tying again
    EXPECT_FALSE(Logged("rope", LogLevel::Warning));
    EXPECT_NEAR(net->transform()->position().y, 0, 1e-4f);
    RecordProperty(c.snap ? "snap_worst" : "ease_worst",
                   std::to_string(worstGap) + " " + std::to_string(worstLength) + " " + std::to_string(worstSpeed));
  }
}

TEST_F(RopeTest, SetTargetReTiesAtOnceAndTheNetFollowsTheNewAnchor) {
  Seconds(1);
  Transform* other = GameObject::Create("OtherAnchor", boat->transform())->transform();
  other->localPosition = {3, 0.5f, -2};
  rope->SetTarget(other);
  EXPECT_EQ(rope->tieCount(), 2);
  ASSERT_EQ(rope->Points().size(), 13u);
  EXPECT_TRUE(test::Near(rope->Points().front(), other->position(), 1e-3f));
  EXPECT_TRUE(test::Near(rope->Points().back(), net->transform()->position(), 1e-3f));
  // Measured before any step, this is the length the new tie gave the rope; the net should settle
  // about that far from the new anchor.
  float rest = RopeLength();
  Seconds(3);
  EXPECT_TRUE(test::Near(rope->Points().front(), other->position(), 0.3f));
  EXPECT_NEAR(glm::length(net->transform()->position() - other->position()), rest, 1.0f);
  EXPECT_EQ(rope->tieCount(), 2);

  // An empty target unties it; a new one ties it again.
  rope->SetTarget(nullptr);
  EXPECT_FALSE(rope->tied());
  rope->SetTarget(anchor);
  EXPECT_TRUE(rope->tied());
}

TEST_F(RopeTest, AGivenLengthPullsTheNetInToIt) {
  // Set before the first step, so the first tie can already use it. The net starts about 5.5 units
  // away and has to be drawn in.
  rope->length = 3;
  helm->speed = 5;
  Seconds(6);
  EXPECT_NEAR(Gap(), 3, 0.6f);
  EXPECT_NEAR(RopeLength(), 3, 0.6f);
}

TEST_F(RopeTest, TheRopeGoesWithItsBodyAndComesBackWithIt) {
  Step();
  ASSERT_TRUE(rope->tied());
  netBody->SetEnabled(false);
  EXPECT_FALSE(rope->tied());
  Step();
  EXPECT_FALSE(rope->tied());
  netBody->SetEnabled(true);
  Step();
  EXPECT_TRUE(rope->tied());
  Destroy(anchor->gameObject());
  // Destroy takes effect at the end of a frame, so the anchor has to be gone before the step that
  // should find no target.
  Frames(2);
  Step();
  EXPECT_FALSE(rope->tied());
}

TEST_F(RopeTest, ATeleportedBoatDoesNotFlingTheNet) {
  Seconds(1);
  boat->transform()->SetPosition({0, 0, 200});
  for (int i = 0; i < 100; ++i) {
    Step();
    EXPECT_LT(glm::length(netBody->velocity()), 60.0f);
  }
  // The boat jumped about 190 units. Below 60 units/s the net's velocity could carry it 120 units
  // at most in these 100 steps (2 s), so a gap this small means the net was brought along with the
  // boat and not just towed after it.
  EXPECT_LT(Gap(), 5.5f + 3);
}

}  // namespace
}  // namespace trawl
