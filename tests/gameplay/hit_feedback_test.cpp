// What a hit shows on top of its rules: the camera shakes about its place on
// the rig and settles, the hull flashes and gets its own colours back, a "-1"
// rises over the boat and goes.
#include "gameplay/gameplay_fixture.h"
#include "gameplay/hit_feedback.h"
#include "platform/render/mesh_renderer.h"

namespace trawl {
namespace {

using test::Near;

// Each test builds a stage with a boat, a coloured hull and a water plane under that boat, and a
// camera hung on a rig, then lets a rock strike and steps time to watch the answer. Hit() starts
// every such test; the camera's local position, the renderers' colours and the label effects are
// then read between frames. The pure shake curve is checked first, without any scene, so a failure
// there points at the formula rather than at the wiring.
class HitFeedback : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    stage = MakeStage(150);
    boat = MakeBoat({0, 0, 20});
    Hook(stage, boat);
    hull = GameObject::Create("Model", boat->transform())->AddComponent<MeshRenderer>();
    hull->color = Color{0.5f, 0.4f, 0.3f, 1};
    boat->water->SetParent(boat->transform());
    water = boat->water->gameObject()->AddComponent<MeshRenderer>();
    water->material = MaterialKind::Water;
    rig = GameObject::Create("CameraRig")->AddComponent<CameraMovement>();
    GameObject* cam = GameObject::Create("MainCamera", rig->transform());
    // The resting place is deliberately not zero: a shake that settled at the origin instead of at
    // its own place would be caught.
    cam->transform()->localPosition = {0, 0.5f, 0};
    shake = cam->AddComponent<CameraShake>();
    gm->camMove = rig;
    gm->IsGameplay = true;
    Frames(1);
  }
  // The trigger handler is called directly, so a hit lands at the moment of the call and needs no
  // physics overlap.
  void Hit() { boat->OnTrigger(*Tagged("Rock", {0, 0, 30})->transform()); }
  LevelController* stage = nullptr;
  PlayerControl* boat = nullptr;
  MeshRenderer* hull = nullptr;
  MeshRenderer* water = nullptr;
  CameraMovement* rig = nullptr;
  CameraShake* shake = nullptr;
};

TEST(CameraShakeOffset, StaysInsideItsStrengthAndEndsAtExactlyZero) {
  const float d = CameraShake::kHitTime, s = CameraShake::kHitStrength;
  float largest = 0, late = 0;
  for (int i = 0; i <= 100; ++i) {
    float t = d * static_cast<float>(i) / 100;
    float len = glm::length(CameraShake::Offset(t, d, s));
    EXPECT_LE(len, s * 1.25f + 1e-5f) << t;
    // Only the first 30% and the last 20% of the shake are compared; the stretch between is held
    // to the upper bound alone.
    if (t < d * 0.3f) largest = std::max(largest, len);
    if (t > d * 0.8f) late = std::max(late, len);
  }
  EXPECT_GT(largest, s * 0.4f) << "a shake a player can see";
  EXPECT_LT(late, largest * 0.1f) << "it dies down";
  // At the end, after it and before the start, the offset must be exactly zero, since any
  // remainder would leave the camera displaced.
  for (float t : {d, d + 1, -0.1f}) EXPECT_EQ(CameraShake::Offset(t, d, s), Vec3(0)) << t;
  EXPECT_EQ(CameraShake::Offset(0.1f, 0, s), Vec3(0));
}

TEST_F(HitFeedback, TheCameraShakesOnTheRigAndSettlesWhereItWas) {
  rig->transform()->SetPosition({1, 2, 3});
  Hit();
  EXPECT_TRUE(shake->shaking());
  float moved = 0;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    moved = std::max(moved, glm::length(shake->transform()->localPosition - Vec3(0, 0.5f, 0)));
    // The follow rule alone places the rig: no shake in its own position.
    Vec3 player = boat->transform()->position();
    Vec3 off = rig->offset;
    EXPECT_NEAR(rig->transform()->position().y, player.y + off.y, 1e-4);
    EXPECT_NEAR(rig->transform()->position().z, player.z + off.z, 1e-4);
  }
  // The largest of six frames is taken because a single frame may catch the shake near its resting
  // place.
  EXPECT_GT(moved, 0.05f);
  Seconds(CameraShake::kHitTime + 0.1);
  EXPECT_FALSE(shake->shaking());
  EXPECT_EQ(shake->transform()->localPosition, Vec3(0, 0.5f, 0));
}

TEST_F(HitFeedback, TheHullFlashesAndGetsItsOwnColourBackWhateverTheHits) {
  const Color own = hull->color, waterOwn = water->color;
  for (int hits : {1, 2}) {
    SCOPED_TRACE(hits);
    Hit();
    Frames(2);
    // If this hit took the lit colour for the hull's own, the hull would stay bright after the
    // flash. The comparison is with the colour read before the first round.
    if (hits == 2) Hit();  // a second hit in the middle of the flash
    Frames(1);
    EXPECT_GT(hull->color.r, own.r * 1.3f) << "the hull lights up";
    EXPECT_EQ(water->color, waterOwn) << "the water plane is not the boat";
    Seconds(HitFlash::kTime + 0.1);
    EXPECT_EQ(hull->color, own);
  }
}

TEST_F(HitFeedback, AMinusOneRisesOverTheBoatAndGoes) {
  Hit();
  Seconds(0.1);
  auto labels = Effects("Hit_Minus");
  ASSERT_EQ(labels.size(), 1u);
  Transform* label = labels[0]->transform();
  EXPECT_EQ(label->parent(), boat->transform()) << "it rides with the boat";
  auto* text = label->GetComponentInChildren<RichTextLabel>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "-1");
  // The height is local to the boat, so the boat's own movement cannot pass for the label's rise.
  float y0 = label->localPosition.y;
  Seconds(0.5);
  // Asserted again, 0.6 s after the hit, because the label pointer read below is valid only while
  // the effect lives.
  ASSERT_EQ(Effects("Hit_Minus").size(), 1u);
  EXPECT_GT(label->localPosition.y, y0 + 0.5f);
  EXPECT_LT(text->alpha(), 1.0f);
  Seconds(PlayerControl::kHitLabelTime);
  EXPECT_TRUE(Effects("Hit_Minus").empty());
}

}  // namespace
}  // namespace trawl
