// Objects, components and transforms: lookups, parenting, messages.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

// Builds small object trees and checks the order in which components are found, what reparenting
// does to positions, and how messages reach handlers by name. The first case gets its objects from
// the fixture's Make, while the other two create theirs directly.
class ObjectTest : public test::RecorderTest {};

TEST_F(ObjectTest, LookupsInChildrenAreSelfFirstThenDepthFirst) {
  Recorder* root = Make("root");
  Recorder* a = Make("a", root->transform());
  Make("a1", a->transform());
  Recorder* b = Make("b", root->transform());
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), root);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), a);
  // Depth first puts a's child ahead of root's second child: root, a, a1, b. Going level by level
  // would put b at index 2.
  auto all = root->gameObject()->GetComponentsInChildren<Recorder>();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2]->tag, "a1");
  EXPECT_EQ(all[3], b);
  b->gameObject()->SetActive(false);
  // An inactive object is skipped unless the call passes true.
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>().size(), 3u);
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>(true).size(), 4u);
}

TEST_F(ObjectTest, ParentingKeepsWorldOrLocalAsAsked) {
  GameObject* p = GameObject::Create("p");
  p->transform()->localPosition = {10, 0, 0};
  p->transform()->localScale = Vec3(2);
  GameObject* c = GameObject::Create("c");
  c->transform()->localPosition = {1, 0, 0};
  c->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(c->transform()->position().x, 1, 1e-5);
  // World x 1 under a parent at 10 with scale 2 becomes (1 - 10) / 2 = -4.5.
  EXPECT_NEAR(c->transform()->localPosition.x, -4.5f, 1e-5);
  GameObject* d = GameObject::Create("d");
  d->transform()->localPosition = {1, 0, 0};
  d->transform()->SetParent(p->transform(), false);
  // Keeping local x 1 moves the child in the world: 10 + 2 * 1 = 12.
  EXPECT_NEAR(d->transform()->position().x, 12, 1e-5);
}

TEST_F(ObjectTest, SendMessageCallsEveryRegisteredHandler) {
  struct Listener : Component {
    float got = 0;
    int calls = 0;
    void SetPos(float v) { got = v, ++calls; }
    void Ping() { ++calls; }
    static void Fields(FieldTable<Listener>& t) {
      t.Message("SetPos", &Listener::SetPos);
      t.Message("Ping", &Listener::Ping);
    }
  };
  Registry::Get().Register<Listener>("EngineTestListener");
  GameObject* go = GameObject::Create("fish");
  auto* l = go->AddComponent<Listener>();
  EXPECT_EQ(go->SendMessage("SetPos", 2.5f), 1);
  EXPECT_EQ(go->SendMessage("Ping"), 1);
  // The return value counts the handlers called, so an unknown name gives 0.
  EXPECT_EQ(go->SendMessage("Nobody"), 0);
  EXPECT_FLOAT_EQ(l->got, 2.5f);
  EXPECT_EQ(l->calls, 2);
}

}  // namespace
}  // namespace trawl
