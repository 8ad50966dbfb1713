/*
 * Builds a small tree, Root over Panel over Child, and puts a component on Root whose fields cover
 * numbers, text, an enum, a vector, lists and references. SetUp runs the engine's own setup first,
 * then registers the type, creates the objects and fills in the references. Tests then look values
 * up by path, with Get when the lookup may fail and Value when it must succeed, or let frames run
 * so that Tick records the input.
 */
#pragma once
// A small scene the path and driver tests walk: a root with a Probe
// component, a panel and a child, and list entries that refer to them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scene_path.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/registry.h"
#include "support/engine_fixture.h"

namespace trawl {

enum class ProbeMood { Calm, Busy };
template <>
struct EnumNames<ProbeMood> {
  // Looked up by enumerator value, so the order must follow the enum: Busy is 1 and reads as
  // "Busy".
  static constexpr const char* names[] = {"Calm", "Busy"};
};

namespace test {

using Json = nlohmann::ordered_json;

struct ProbeEntry {
  int count = 0;
  std::string label;
  Ref<GameObject> target;
  static void Fields(FieldTable<ProbeEntry>& t) {
    t.Add("count", &ProbeEntry::count);
    t.Add("label", &ProbeEntry::label);
    t.Add("target", &ProbeEntry::target);
  }
};

// A component with one field of every kind a path can walk through, and a
// record of the input it saw.
class Probe : public Component {
 public:
  int number = 7;
  float ratio = 0.3f;
  bool flag = true;
  std::string text = "LEVEL 1";
  ProbeMood mood = ProbeMood::Busy;
  glm::vec3 offset{1, 2.5f, -3};
  std::vector<int> list{4, 5, 6};
  std::vector<ProbeEntry> entries;
  Ref<GameObject> panel;
  // SetUp leaves this one null, while panel is filled in.
  Ref<Probe> other;
  bool counting = false;

  // The input record is not in the field table, so tests read it through the probe pointer and not
  // by path.
  int backPresses = 0, downs = 0, ups = 0;
  glm::vec2 lastDown{-1}, lastUp{-1};

  // Built anew on each read from the current fields: with number at 7 its count is 14.
  ProbeEntry Summary() const { return {number * 2, "sum", panel}; }

  void Tick() override {
    // Off by default, which keeps number at 7 however many frames run; switched on, it grows by
    // one per tick.
    if (counting) ++number;
    if (Input::GetKeyDown(Key::Back)) ++backPresses;
    if (Input::GetPointerDown()) {
      ++downs;
      lastDown = Input::PointerPosition();
    }
    if (Input::GetPointerUp()) {
      ++ups;
      lastUp = Input::PointerPosition();
    }
  }

  static void Fields(FieldTable<Probe>& t) {
    t.Add("number", &Probe::number);
    t.Add("ratio", &Probe::ratio);
    t.Add("flag", &Probe::flag);
    t.Add("text", &Probe::text);
    t.Add("mood", &Probe::mood);
    t.Add("offset", &Probe::offset);
    t.Add("list", &Probe::list);
    t.Add("entries", &Probe::entries);
    t.Add("panel", &Probe::panel);
    t.Add("other", &Probe::other);
    t.Add("counting", &Probe::counting);
    t.Property("Summary", &Probe::Summary);
  }
};

class ProbeSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Registry::Get().Register<Probe>("Probe");
    GameObject* root = GameObject::Create("Root");
    GameObject* panel = GameObject::Create("Panel", root->transform());
    GameObject* child = GameObject::Create("Child", panel->transform());
    child->transform()->localPosition = {0, 4, 0};
    probe = root->AddComponent<Probe>();
    probe->panel = panel;
    // The second entry has no target, so a path through the list can meet both a live and a null
    // reference.
    probe->entries = {{1, "first", child}, {2, "second", nullptr}};
  }

  PathValue Get(const std::string& path) { return ResolvePath(path); }
  Json Value(const std::string& path) {
    PathValue v = ResolvePath(path);
    EXPECT_TRUE(v.ok) << path << ": " << v.error;
    return v.value;
  }

  Probe* probe = nullptr;
};

}  // namespace test
}  // namespace trawl
