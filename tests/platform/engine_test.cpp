// The frame order, lifecycles, deferred destruction and the sequence rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/sequence.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

std::vector<std::string> journal;

// Writes every call it gets into the journal, tagged with its name.
class Recorder : public Component {
 public:
  std::string tag = "r";
  void Note(const std::string& what) { journal.push_back(tag + "." + what); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void FirstTick() override { Note("first"); }
  void Tick() override { Note("tick"); }
  void PhysicsTick() override { Note("physics"); }
  void LateTick() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  static void Fields(FieldTable<Recorder>& t) {
    t.Add("tag", &Recorder::tag);
    t.Add("buddy", &Recorder::buddy);
  }
  Ref<Recorder> buddy;
};

class EngineCore : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<Recorder>("Recorder");
    journal.clear();
  }
  Recorder* Make(const std::string& tag, Transform* parent = nullptr) {
    auto* r = GameObject::Create(tag, parent)->AddComponent<Recorder>();
    r->tag = tag;
    journal.clear();
    return r;
  }
};

TEST_F(EngineCore, CreationRunsCreateAndEnableAtOnceAndFirstTickBeforeAnyOtherTick) {
  GameObject* go = GameObject::Create("a");
  auto* r = go->AddComponent<Recorder>();
  r->tag = "a";
  EXPECT_EQ(journal, (std::vector<std::string>{"r.create", "r.enable"}));
  journal.clear();
  // 1/60 s holds no 0.02 s physics step: the first frame ticks without physics.
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.first", "a.tick", "a.late"}));
  journal.clear();
  Frames(1);  // the accumulator now holds a step
  EXPECT_EQ(journal, (std::vector<std::string>{"a.physics", "a.tick", "a.late"}));
}

TEST_F(EngineCore, ComponentAddedDuringATickStartsBeforeItsFirstPhysicsTick) {
  struct Spawner : Component {
    bool done = false;
    void Tick() override {
      if (done) return;
      done = true;
      auto* r = GameObject::Create("late")->AddComponent<Recorder>();
      r->tag = "late";
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  Frames(1);
  journal.clear();
  Frames(1);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "late.first");
  EXPECT_EQ(journal[1], "late.physics");
}

TEST_F(EngineCore, DestructionIsDeferredToTheEndOfTheFrame) {
  Recorder* r = Make("a");
  Ref<Recorder> ref = r;
  Ref<GameObject> obj = r->gameObject();
  Destroy(r->gameObject());
  EXPECT_TRUE(ref);  // still readable in this frame
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(obj);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

TEST_F(EngineCore, DeactivationReachesChildrenAndReactivationSkipsCreate) {
  Recorder* parent = Make("p");
  Recorder* child = Make("c", parent->transform());
  parent->gameObject()->SetActive(false);
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  EXPECT_TRUE(child->gameObject()->activeSelf());
  EXPECT_EQ(journal, (std::vector<std::string>{"p.disable", "c.disable"}));
  journal.clear();
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(EngineCore, LookupsInChildrenAreSelfFirstThenDepthFirst) {
  Recorder* root = Make("root");
  Recorder* a = Make("a", root->transform());
  Make("a1", a->transform());
  Recorder* b = Make("b", root->transform());
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), root);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>(), a);
  auto all = root->gameObject()->GetComponentsInChildren<Recorder>();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2]->tag, "a1");
  EXPECT_EQ(all[3], b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>().size(), 3u);
  EXPECT_EQ(root->gameObject()->GetComponentsInChildren<Recorder>(true).size(), 4u);
}

TEST_F(EngineCore, ParentingKeepsWorldOrLocalAsAsked) {
  GameObject* p = GameObject::Create("p");
  p->transform()->localPosition = {10, 0, 0};
  p->transform()->localScale = Vec3(2);
  GameObject* c = GameObject::Create("c");
  c->transform()->localPosition = {1, 0, 0};
  c->transform()->SetParent(p->transform(), true);
  EXPECT_NEAR(c->transform()->position().x, 1, 1e-5);
  EXPECT_NEAR(c->transform()->localPosition.x, -4.5f, 1e-5);
  GameObject* d = GameObject::Create("d");
  d->transform()->localPosition = {1, 0, 0};
  d->transform()->SetParent(p->transform(), false);
  EXPECT_NEAR(d->transform()->position().x, 12, 1e-5);
}

Sequence Steps(std::vector<std::string>* out, WaitAwaiter (*wait)()) {
  out->push_back("start");
  co_await wait();
  out->push_back("after");
}

TEST_F(EngineCore, EveryWaitSuspendsEvenForZero) {
  Recorder* owner = Make("o");
  struct Case {
    const char* name;
    WaitAwaiter (*wait)();
    int framesUntilResumed;
  };
  const Case cases[] = {
      {"seconds 0", [] { return WaitForSeconds(0); }, 1},
      {"real seconds 0", [] { return WaitForSecondsRealtime(0); }, 1},
      {"next frame", [] { return NextFrame(); }, 1},
      {"physics tick", [] { return WaitForPhysicsTick(); }, 2},  // the first 1/60 s frame holds no step
      {"seconds 0.1", [] { return WaitForSeconds(0.1f); }, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> out;
    StartSequence(owner, Steps(&out, c.wait));
    EXPECT_EQ(out, (std::vector<std::string>{"start"}));  // never inside the starting call
    int frames = 0;
    while (out.size() < 2 && frames < 100) {
      Frames(1);
      ++frames;
    }
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, c.framesUntilResumed);
    engine->RunFor(0.05);  // leave the accumulator where it started as best we can
  }
}

TEST_F(EngineCore, RealTimeWaitsRunAtTimeScaleZeroScaledOnesDoNot) {
  Recorder* owner = Make("o");
  std::vector<std::string> scaled, real;
  StartSequence(owner, Steps(&scaled, [] { return WaitForSeconds(1); }));
  StartSequence(owner, Steps(&real, [] { return WaitForSecondsRealtime(1); }));
  Time::SetTimeScale(0);
  Seconds(1.1);
  EXPECT_EQ(real.size(), 2u);
  EXPECT_EQ(scaled.size(), 1u);
  Time::SetTimeScale(1);
  Seconds(1.1);
  EXPECT_EQ(scaled.size(), 2u);
}

TEST_F(EngineCore, SequenceStopsWhenItsOwnerIsDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    Recorder* owner = Make("o");
    std::vector<std::string> out;
    StartSequence(owner, Steps(&out, [] { return WaitForSeconds(0.5f); }));
    if (destroy) Destroy(owner->gameObject());
    else owner->gameObject()->SetActive(false);
    Frames(2);
    if (!destroy) owner->gameObject()->SetActive(true);
    Seconds(1);
    EXPECT_EQ(out.size(), 1u) << (destroy ? "destroyed" : "deactivated");
  }
}

Sequence Inner(std::vector<std::string>* out) {
  out->push_back("inner start");
  co_await NextFrame();
  out->push_back("inner end");
}
Sequence Outer(std::vector<std::string>* out) {
  co_await Inner(out);
  out->push_back("outer end");
}

TEST_F(EngineCore, NestedSequenceRunsToItsEndAndStopByHandleStopsTheChain) {
  Recorder* owner = Make("o");
  std::vector<std::string> out;
  StartSequence(owner, Outer(&out));
  Frames(1);
  EXPECT_EQ(out, (std::vector<std::string>{"inner start", "inner end", "outer end"}));

  std::vector<std::string> stopped;
  SequenceHandle h = StartSequence(owner, Outer(&stopped));
  EXPECT_TRUE(h.running());
  StopSequence(h);
  Frames(3);
  EXPECT_EQ(stopped, (std::vector<std::string>{"inner start"}));
}

TEST_F(EngineCore, CloneRemapsInternalReferencesAndKeepsOuterOnes) {
  Recorder* outside = Make("outside");
  GameObject* root = GameObject::Create("root");
  auto* a = root->AddComponent<Recorder>();
  auto* b = GameObject::Create("b", root->transform())->AddComponent<Recorder>();
  a->buddy = b;
  b->buddy = outside;
  GameObject* copy = Instantiate(*root);
  auto* ca = copy->GetComponent<Recorder>();
  auto* cb = copy->transform()->Find("b")->gameObject()->GetComponent<Recorder>();
  EXPECT_EQ(ca->buddy.get(), cb);
  EXPECT_EQ(cb->buddy.get(), outside);
}

TEST_F(EngineCore, TemplateErrorsNameFileAndPointer) {
  auto& store = engine->Service<ResourceStore>();
  struct Case {
    const char* json;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"name":"x","components":[{"type":"Recorder","fields":{"buddy":{"ref":"Nope"}}}]})",
       "t.json: /components/0/fields/buddy: reference \"Nope\" names no object"},
      {R"({"name":"x","components":[{"type":"Recorder","fields":{"tag":5}}]})",
       "t.json: /components/0/fields/tag: expected a string"},
      {R"({"name":"x","components":[{"type":"Nobody"}]})", "t.json: /components/0/type: unknown component type"},
      {R"({"name":"x","children":[{"instance":"Missing/Thing"}]})", "t.json: /children/0/instance: template"},
      {R"({"name":"x","colour":1})", "t.json: /colour: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    size_t before = store.problems().size();
    EXPECT_EQ(store.BuildTemplate(c.json, Json::parse(c.json), "t.json"), nullptr);
    ASSERT_GT(store.problems().size(), before);
    EXPECT_NE(store.problems().back().find(c.expect), std::string::npos) << store.problems().back();
  }
}

TEST_F(EngineCore, ResourcePathsThatLeaveTheContentFolderYieldNothing) {
  auto& store = engine->Service<ResourceStore>();
  for (const char* p : {"../etc/passwd", "/etc/passwd", "Prefabs/../../x", "a\\b", ""}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(ResourceStore::IsSafePath(p));
    EXPECT_EQ(store.LoadTemplate(p), nullptr);
  }
  EXPECT_EQ(store.LoadTemplate("Prefabs/Nothing/Here"), nullptr);
  EXPECT_EQ(store.LoadClip("Scenes/Main"), nullptr);  // a template is not a clip
}

TEST_F(EngineCore, PathMembersResolveOrComeBackEmptyWithoutLooping) {
  Recorder* r = Make("thing");
  r->transform()->localPosition = {1, 2, 3};
  EXPECT_TRUE(MemberOfObject(r, "tag"));              // a field
  EXPECT_TRUE(MemberOfObject(r, "position"));         // through the object to its transform
  EXPECT_TRUE(MemberOfObject(r->gameObject(), "Recorder"));
  EXPECT_FALSE(MemberOfObject(r, "nothingByThisName"));
  EXPECT_FALSE(MemberOfObject(r->gameObject(), "nothingByThisName"));
  EXPECT_FALSE(MemberOfObject(r->transform(), "nothingByThisName"));
}

TEST_F(EngineCore, SendMessageCallsEveryRegisteredHandler) {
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
  EXPECT_EQ(go->SendMessage("Nobody"), 0);
  EXPECT_FLOAT_EQ(l->got, 2.5f);
  EXPECT_EQ(l->calls, 2);
}

}  // namespace
}  // namespace trawl
