// Scale pops: shrinking away and growing in, alone or child by child.
#include <algorithm>

#include "gameplay/animation_object_manager.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

using Anim::AnimationObjectManager;
using test::Near;

// Holds one callback counter per test, so a test can tell a pop that never reports from one that
// reports once or too often.
class Pop : public test::EngineTest {
 protected:
  Transform* Parent(int children, Vec3 childScale) {
    Transform* p = GameObject::Create("Panel")->transform();
    for (int i = 0; i < children; ++i) GameObject::Create("C" + std::to_string(i), p)->transform()->localScale = childScale;
    return p;
  }
  int calls = 0;
  // The callback captures the fixture, so it must run, if at all, before the test object is gone.
  AnimationObjectManager::Callback Count() {
    return [this] { ++calls; };
  }
};

TEST_F(Pop, ShrinkingAParentOfInvisibleChildrenDoesNothing) {
  Transform* p = Parent(3, Vec3(0));
  // The true flag asks for the children to shrink instead of the parent. With all three at scale 0
  // there is nothing to shrink, so no callback runs and the parent stays active. The second half
  // expects the same of a single object.
  AnimationObjectManager::Shrinked(p, 0.2f, true, Count());
  Seconds(1);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(calls, 0);
  Transform* gone = GameObject::Create("Gone")->transform();
  gone->localScale = Vec3(0);
  AnimationObjectManager::Shrinked(gone, 0.2f, false, Count());
  Seconds(1);
  EXPECT_TRUE(gone->gameObject()->activeSelf());
  EXPECT_EQ(calls, 0);
}

TEST_F(Pop, ShrinkingThreeChildrenReportsOnceAndSwitchesAllOff) {
  Transform* p = Parent(3, Vec3(2));
  AnimationObjectManager::Shrinked(p, 0.2f, true, Count());
  Seconds(0.1);
  EXPECT_GT(p->GetChild(0)->localScale.x, 2.1f);  // swells first
  // At 0.25 s the pop is still short of its 0.3 s, so neither the callback nor the switching off
  // may have happened yet.
  Seconds(0.15);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  Seconds(0.1);  // 1.5 x 0.2 s, plus a frame
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  for (Transform* c : p->children()) {
    EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_TRUE(Near(c->localScale, Vec3(0)));
  }
  // Three children shrink but only one may report. The extra second would expose a late second
  // call.
  Seconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Pop, TheFirstChildThatReallyShrinksCarriesTheCallback) {
  // Child 0 is already invisible and skipped, so child 1 carries the callback,
  // which runs before any child is switched off.
  Transform* p = Parent(3, Vec3(1));
  p->GetChild(0)->localScale = Vec3(0);
  std::vector<bool> activeAtCall;
  AnimationObjectManager::Shrinked(p, 0.2f, true, [&] {
    ++calls;
    // Sampled inside the callback, because by the time Seconds returns the shrunken children are
    // already off.
    for (Transform* c : p->children()) activeAtCall.push_back(c->gameObject()->activeSelf());
  });
  Seconds(0.4);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(activeAtCall, (std::vector<bool>{true, true, true}));
  EXPECT_TRUE(p->GetChild(0)->gameObject()->activeSelf()) << "a skipped child is left alone";
  EXPECT_FALSE(p->GetChild(1)->gameObject()->activeSelf());
  EXPECT_FALSE(p->GetChild(2)->gameObject()->activeSelf());
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(Pop, GrowingAnObjectAtItsSizeSnapsToNothingAndPopsWithAnOvershoot) {
  Transform* t = GameObject::Create("Badge")->transform();
  t->gameObject()->SetActive(false);
  t->localScale = Vec3(1.5f);
  // The target equals the current scale, so growing from where it stands would show no motion. The
  // object must drop to 0 first, and must also be switched on.
  AnimationObjectManager::Growth(t, Vec3(1.5f), 0.25f, false, Count());
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_TRUE(Near(t->localScale, Vec3(0)));
  float peak = 0;
  double start = engine->time(), done = -1;
  // Stepping frame by frame catches the short overshoot. The peak is 1.5 x 1.1 = 1.65, and the end
  // comes at twice the given 0.25 s, allowing three frames.
  while (engine->time() - start < 1) {
    Frames(1);
    peak = std::max(peak, t->localScale.x);
    if (calls && done < 0) done = engine->time() - start;
  }
  EXPECT_NEAR(peak, 1.65f, 1e-3);
  EXPECT_TRUE(Near(t->localScale, Vec3(1.5f), 1e-3f));
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(done, 0.5, 3.0 / 60);
}

TEST_F(Pop, GrowingChildrenReturnsEachToItsOwnSize) {
  Transform* p = Parent(2, Vec3(1));
  p->GetChild(1)->localScale = Vec3(3);
  p->gameObject()->SetActive(false);
  // In child mode the size passed in is not used: the children end at their own 1 and 3, not at 9.
  AnimationObjectManager::Growth(p, Vec3(9), 0.1f, true, Count());
  Seconds(0.25);
  EXPECT_TRUE(Near(p->GetChild(0)->localScale, Vec3(1), 1e-3f));
  EXPECT_TRUE(Near(p->GetChild(1)->localScale, Vec3(3), 1e-3f));
  EXPECT_TRUE(Near(p->localScale, Vec3(1))) << "the parent itself does not pop";
  EXPECT_EQ(calls, 1);
}

TEST_F(Pop, GrowingDuringAShrinkCancelsTheShrinksCallback) {
  Transform* t = GameObject::Create("Badge")->transform();
  int shrinkCalls = 0;
  AnimationObjectManager::Shrinked(t, 0.2f, false, [&] { ++shrinkCalls; });
  Seconds(0.05);
  AnimationObjectManager::Growth(t, Vec3(1), 0.2f, false, Count());
  // Long enough for the 0.3 s shrink to have ended had it survived, which would have raised
  // shrinkCalls and left the object inactive.
  Seconds(1);
  EXPECT_EQ(shrinkCalls, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(t->gameObject()->activeSelf());
  EXPECT_TRUE(Near(t->localScale, Vec3(1), 1e-3f));
}

}  // namespace
}  // namespace trawl
