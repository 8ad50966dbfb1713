// The scene: deferred destruction, activation through the hierarchy, cloning.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class SceneTest : public test::RecorderTest {};

// Destroy only marks the object: references stay good until the frame ends, but searches skip it
// straight away.
TEST_F(SceneTest, DestructionIsDeferredToTheEndOfTheFrame) {
  Recorder* r = Make("a");
  // The Refs turn false once their objects are gone, which the raw pointer r cannot show; r must
  // not be used after the frame below.
  Ref<Recorder> ref = r;
  Ref<GameObject> obj = r->gameObject();
  Destroy(r->gameObject());
  EXPECT_TRUE(ref);  // still readable in this frame
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(obj);
  // The match is exact, so it also proves that no tick is logged between Destroy and the flush.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST_F(SceneTest, DeactivationReachesChildrenAndReactivationSkipsCreate) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", parent->transform());
  parent->gameObject()->SetActive(false);
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  // The child's own flag is untouched; it is inactive only through its parent. That is what lets
  // it come back when the parent does.
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable"}));
  journal.clear();
  parent->gameObject()->SetActive(true);
  // Parent before child, and no create entry: creation happens once in a component's life, however
  // often it is switched off and on.
  EXPECT_EQ(journal, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(SceneTest, CloneRemapsInternalReferencesAndKeepsOuterOnes) {
  Recorder* outside = Make("outside");
  GameObject* root = GameObject::Create("root");
  auto* a = root->AddComponent<Recorder>();
  auto* b = GameObject::Create("b", root->transform())->AddComponent<Recorder>();
  // One reference points inside the tree being cloned and one outside it, which are the two cases
  // a clone has to tell apart.
  a->buddy = b;
  b->buddy = outside;
  GameObject* copy = Instantiate(*root);
  auto* ca = copy->GetComponent<Recorder>();
  auto* cb = copy->transform()->Find("b")->gameObject()->GetComponent<Recorder>();
  // Copying the pointer as it stands would leave the clone referring to the original b.
  EXPECT_EQ(ca->buddy.get(), cb);
  EXPECT_EQ(cb->buddy.get(), outside);
}

std::vector<std::string> Names(const std::vector<Transform*>& ts) {
  std::vector<std::string> out;
  for (Transform* t : ts) out.push_back(t->gameObject()->name);
  return out;
}

// Destroying many objects at once takes each out without disturbing the
// order of what stays: roots, siblings, lookups and the tick walk.
TEST_F(SceneTest, WhatSurvivesAFlushKeepsItsOrder) {
  GameObject* parent = GameObject::Create("parent");
  std::vector<Recorder*> roots, kids;
  for (int i = 0; i < 6; ++i) roots.push_back(Make("root" + std::to_string(i)));
  for (int i = 0; i < 6; ++i) kids.push_back(Make("kid" + std::to_string(i), parent->transform()));
  Frames(1);
  // Takes the first, the last and two neighbours from each set of six, leaving 1 and 4. A removal
  // that skips an element after erasing one, or swaps in the last, would show up here.
  for (int i : {0, 2, 3, 5}) {
    Destroy(roots[static_cast<size_t>(i)]->gameObject());
    Destroy(kids[static_cast<size_t>(i)]->gameObject());
  }
  journal.clear();
  Frames(1);

  EXPECT_EQ(Names(parent->transform()->children()), (std::vector<std::string>{"kid1", "kid4"}));
  EXPECT_EQ(roots[4]->transform()->GetSiblingIndex(), 2);  // after parent and root1
  std::vector<std::string> left;
  for (auto& o : engine->scene().objects()) left.push_back(o->name);
  // The scene's list is flat and in creation order, with children beside the roots rather than
  // under them.
  EXPECT_EQ(left, (std::vector<std::string>{"parent", "root1", "root4", "kid1", "kid4"}));
  auto found = FindObjectsOfType<Recorder>();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.front(), roots[1]);
  EXPECT_EQ(found.back(), kids[4]);

  journal.clear();
  Frames(1);
  std::vector<std::string> ticks;
  // Only the ticks are kept, so other entries in the journal cannot disturb the comparison of
  // their order.
  std::copy_if(journal.begin(), journal.end(), std::back_inserter(ticks),
               [](const std::string& e) { return e.ends_with(".tick"); });
  EXPECT_EQ(ticks, (std::vector<std::string>{"root1.tick", "root4.tick", "kid1.tick", "kid4.tick"}));
}

// A handler that destroys more while the flush runs: everything goes in the
// same flush, and what went before reads as gone to handlers that come later.
TEST_F(SceneTest, DestroyingFromOnDestroyJoinsTheSameFlush) {
  // Runs the chain: destroying a calls its handler, which destroys b; b's handler then finds a
  // already gone, and c goes as b's child.
  struct Chain : Component {
    Ref<GameObject> next;
    Ref<GameObject> earlier;
    // Points out to the test's own variable, because the component no longer exists by the time
    // the result is checked.
    bool* earlierGone = nullptr;
    void OnDestroy() override {
      if (earlierGone) *earlierGone = !earlier;
      if (next) Destroy(next.get());
    }
  };
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* c = GameObject::Create("c", b->transform());
  auto* ca = a->AddComponent<Chain>();
  auto* cb = b->AddComponent<Chain>();
  ca->next = b;
  cb->earlier = a;
  bool earlierGone = false;
  cb->earlierGone = &earlierGone;
  Ref<GameObject> refC = c;
  Destroy(a);
  // A single frame, so anything put off to a later flush would still be in the scene below.
  Frames(1);
  EXPECT_TRUE(earlierGone);
  EXPECT_FALSE(refC);
  EXPECT_EQ(engine->scene().objects().size(), 0u);
  EXPECT_EQ(engine->scene().FindByName("b"), nullptr);
}

// A list drawn from the scene holds while structure() is unchanged: every
// change of which objects there are, which components each has or which
// parent each has moves it on; activation, enabling and moving do not.
TEST_F(SceneTest, StructureMovesOnWithEveryChangeALookupWouldSee) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  Recorder* spare = Make("spare", b->transform());
  Frames(1);
  Scene& scene = engine->scene();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool moves;
  };
  const Case cases[] = {
      {"an object made", [] { GameObject::Create("made"); }, true},
      {"a component added", [&] { a->gameObject()->AddComponent<Recorder>(); }, true},
      {"an object cloned", [&] { Instantiate(*b->gameObject()); }, true},
      {"a new parent", [&] { a->transform()->SetParent(b->transform()); }, true},
      {"no parent", [&] { a->transform()->SetParent(nullptr); }, true},
      {"a component destroyed", [&] { Destroy(spare); Frames(1); }, true},
      {"an object destroyed", [&] { Destroy(b->gameObject()); Frames(1); }, true},
      {"deactivated", [&] { a->gameObject()->SetActive(false); }, false},
      {"reactivated", [&] { a->gameObject()->SetActive(true); }, false},
      {"disabled", [&] { a->SetEnabled(false); }, false},
      {"moved", [&] { a->transform()->SetPosition({1, 2, 3}); }, false},
      {"a frame", [&] { Frames(1); }, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = scene.structure();
    c.change();
    EXPECT_EQ(scene.structure() != before, c.moves) << c.what;
  }
  // Another scene never reports a value this one has had.
  Scene other(false);
  other.CreateObject("x");
  EXPECT_GT(other.structure(), scene.structure());
}

}  // namespace
}  // namespace trawl
