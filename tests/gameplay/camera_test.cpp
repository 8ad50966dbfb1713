// The camera rig's follow and framings, and objects that face the camera.
#include "gameplay/gameplay_fixture.h"

namespace trawl {
namespace {

using test::Near;

// Checks how the camera rig follows the player and changes its framing, and how LookAt turns an
// object toward the rig. The rig aims for the player's position plus its offset, and the framing
// methods move that offset. SetUp leaves gm->Player unset, so the rig stays still until a test
// assigns it.
class Camera : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    rig = GameObject::Create("Rig")->AddComponent<CameraMovement>();
    gm->camMove = rig;
    player = GameObject::Create("Boat")->transform();
  }
  CameraMovement* rig = nullptr;
  Transform* player = nullptr;
};

TEST_F(Camera, ClosesAnEighthOfTheSidewaysGapPerFrameAndFollowsHeightAndDepthExactly) {
  rig->offset = {3, 15, -19};
  rig->transform()->SetPosition({3, 15, -19});
  player->SetPosition({8, 1, 40});
  gm->Player = player;
  Frames(1);
  // The target is (8, 1, 40) + (3, 15, -19) = (11, 16, 21). Sideways the rig goes from 3 to 4;
  // height and depth arrive in one frame.
  EXPECT_TRUE(Near(rig->transform()->position(), {4, 16, 21}));  // one eighth of the gap of 8
  float last = 4;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    float x = rig->transform()->position().x;
    ASSERT_GE(x, last);
    ASSERT_LE(x, 11);  // never overshoots
    last = x;
  }
  EXPECT_NEAR(last, 11, 1e-3);
}

TEST_F(Camera, StaysPutWithoutAnythingToFollow) {
  rig->transform()->SetPosition({1, 2, 3});
  Frames(2);
  EXPECT_TRUE(Near(rig->transform()->position(), {1, 2, 3})) << "no stage loaded yet";
  gm->Player = player;
  Destroy(player->gameObject());
  Frames(1);  // the boat is gone at the end of this frame
  // Read after the frame that removes the boat, since the rig may still follow it during that
  // frame.
  Vec3 at = rig->transform()->position();
  Frames(2);
  EXPECT_TRUE(Near(rig->transform()->position(), at));
}

TEST_F(Camera, FramingsEaseTheOffsetOverHalfASecond) {
  gm->Player = player;
  rig->FinishCamera();
  Seconds(0.25);
  EXPECT_GT(rig->offset.y, 5);
  // Together with the 0.25 s above this passes the half second, so the easing has ended.
  Seconds(0.3);
  EXPECT_TRUE(Near(rig->offset, {0, 5, -7}, 1e-4f));
  rig->AquariumCamera();
  Seconds(0.55);
  EXPECT_TRUE(Near(rig->offset, {0.85f, 5, -7}, 1e-4f));
  rig->ResultCamera();
  Seconds(0.55);
  EXPECT_TRUE(Near(rig->offset, {0.85f, 3, -7}, 1e-4f));
  rig->ResetCamera();
  // No frame runs after ResetCamera, so the offset must jump back at once instead of easing.
  EXPECT_TRUE(Near(rig->offset, {3, 15, -19}));
}

TEST_F(Camera, LookAtTurnsItsForwardAxisToTheRig) {
  rig->transform()->SetPosition({0, 10, -10});
  GameObject* sign = GameObject::Create("Sign");
  sign->AddComponent<LookAt>();
  sign->transform()->SetPosition({0, 0, 0});
  Frames(1);
  EXPECT_TRUE(Near(sign->transform()->forward(), glm::normalize(Vec3(0, 10, -10)), 1e-4f));
}

}  // namespace
}  // namespace trawl
