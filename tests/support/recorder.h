#pragma once
// A component that writes every lifecycle call it gets into a journal, tagged
// with its name, and a fixture that registers it. Shared by the suites for
// the engine's frame, objects, scenes, sequences and templates.
#include <string>
#include <vector>

#include "platform/fields.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"

namespace trawl::test {

inline std::vector<std::string> journal;

class Recorder : public Component {
 public:
  std::string tag = "r";
  Ref<Recorder> buddy;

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
};

class RecorderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<Recorder>("Recorder");
    journal.clear();
  }
  // A fresh object named and tagged `tag` with a Recorder; the journal starts empty after it.
  Recorder* Make(const std::string& tag, Transform* parent = nullptr) {
    auto* r = GameObject::Create(tag, parent)->AddComponent<Recorder>();
    r->tag = tag;
    journal.clear();
    return r;
  }
};

}  // namespace trawl::test
