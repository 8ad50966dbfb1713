// Paths into a small scene: fields as JSON, walking lists, structs,
// references and properties, the Time/Device/Audio roots, and where an
// unresolvable path stopped.
#include "app/scene_path.h"

#include <gtest/gtest.h>

#include "app/probe_scene.h"
#include "app/value_match.h"
#include "platform/audio/audio_system.h"
#include "platform/device.h"

namespace trawl::test {
namespace {

using ScenePathTest = ProbeSceneTest;

// Each kind of field has its own JSON form: vectors and lists become arrays, structs become
// objects, and an object reference becomes its full path from the root. A component adds a colon
// and its type to that path.
TEST_F(ScenePathTest, FieldsPrintAsJson) {
  EXPECT_EQ(Value("Probe.number"), Json(7));
  // Compared as text, because the float widened to double would print as 0.30000001192092896.
  EXPECT_EQ(Value("Probe.ratio").dump(), "0.3");
  EXPECT_EQ(Value("Probe.flag"), Json(true));
  EXPECT_EQ(Value("Probe.text"), Json("LEVEL 1"));
  EXPECT_EQ(Value("Probe.mood"), Json("Busy"));  // enums by member name
  EXPECT_EQ(Value("Probe.offset"), Json::parse("[1, 2.5, -3]"));
  EXPECT_EQ(Value("Probe.list"), Json::parse("[4, 5, 6]"));
  EXPECT_EQ(Value("Probe.other"), Json(nullptr));  // an empty reference
  EXPECT_EQ(Value("Probe.panel"), Json("Root/Panel"));
  EXPECT_EQ(Value("Probe.entries[0]"), Json::parse(R"({"count":1,"label":"first","target":"Root/Panel/Child"})"));
  EXPECT_EQ(Value("Probe"), Json("Root:Probe"));
}

// Each path crosses at least one boundary, such as a list, a struct, a reference or a getter, and
// the rest of it must apply to what was reached there.
TEST_F(ScenePathTest, PathsWalkListsStructsReferencesAndProperties) {
  EXPECT_EQ(Value("Probe.list[2]"), Json(6));
  EXPECT_EQ(Value("Probe.entries[1].label"), Json("second"));
  EXPECT_EQ(Value("Probe.entries[0].target.name"), Json("Child"));
  EXPECT_EQ(Value("Probe.entries[0].target.localPosition"), Json::parse("[0, 4, 0]"));
  // World and local y agree only because Root and Panel are left at the origin.
  EXPECT_EQ(Value("Probe.entries[0].target.position.y"), Json(4));
  EXPECT_EQ(Value("Probe.offset.z"), Json(-3));
  // 14 is twice the probe's number of 7.
  EXPECT_EQ(Value("Probe.Summary.count"), Json(14));  // a struct computed by a property
  EXPECT_EQ(Value("Probe.Summary.target.name"), Json("Panel"));
  EXPECT_EQ(Value("Probe.panel.Child.name"), Json("Child"));  // children by name
  EXPECT_EQ(Value("Probe.gameObject.name"), Json("Root"));
  EXPECT_EQ(Value("Probe.gameObject.number"), Json(7));  // an object reads its components' fields
  EXPECT_EQ(Value("Probe.enabled"), Json(true));
  EXPECT_EQ(Value("Probe.panel.activeSelf"), Json(true));
}

// The lookup by type must not depend on the object being active. Otherwise a script could not ask
// whether something is switched off.
TEST_F(ScenePathTest, ComponentsOnInactiveObjectsAreFound) {
  probe->gameObject()->SetActive(false);
  EXPECT_EQ(Value("Probe.number"), Json(7));
  EXPECT_EQ(Value("Probe.active"), Json(false));
}

TEST_F(ScenePathTest, UnresolvablePathsSayWhereTheyStopped) {
  struct Case {
    const char* path;
    const char* message;
  };
  // The message names the part of the path that did resolve, followed by the step that failed.
  // Probe.list has three elements, so 3 is the first index past its end.
  const Case cases[] = {
      {"Nothing.x", "path Nothing.x: no component of type Nothing in the scene"},
      {"Probe.nope", "no member \"nope\" of Probe"},
      {"Probe.entries[0].nope", "no member \"nope\" of Probe.entries[0]"},
      {"Probe.list[3]", "index 3 is out of range: Probe.list holds 3"},
      {"Probe.entries[1].target.name", "Probe.entries[1].target is null"},
      {"Probe.number[0]", "Probe.number is not a list"},
      {"Probe.panel[0]", "is a reference, not a list"},
      {"Probe.offset.q", "no member \"q\" of Probe.offset"},
      {"Time.nope", "no member \"nope\" of Time"},
  };
  for (const Case& c : cases) {
    PathValue v = Get(c.path);
    EXPECT_FALSE(v.ok) << c.path;
    // Looks for the message as a part of the error, so most cases can leave out the "path ...:"
    // prefix.
    EXPECT_NE(v.error.find(c.message), std::string::npos) << c.path << ": " << v.error;
  }
}

TEST_F(ScenePathTest, RootsReportTimeDeviceAndAudio) {
  // Three frames of 1/60 s make the 0.05 s expected below. ValuesMatch is used there because
  // adding up such steps need not give exactly 0.05.
  Frames(3);
  EXPECT_EQ(Value("Time.frameCount"), Json(3));
  EXPECT_TRUE(ValuesMatch(Value("Time.unscaledTime"), Json(0.05)));
  Time::SetTimeScale(0.5f);
  // 0.5 is exact in binary, so plain equality will do here.
  EXPECT_EQ(Value("Time.timeScale"), Json(0.5));

  Device& device = engine->Service<Device>();
  device.Vibrate(25);
  // The switch is turned off between two calls, so the list must hold the first duration, 25, and
  // not the second.
  device.vibrationEnabled = false;
  device.Vibrate(40);  // suppressed: not listed
  EXPECT_EQ(Value("Device.vibrations"), Json::parse("[25]"));

  AudioClipData clip;
  clip.path = "Audio/SFX/Coin";
  AudioSystem::StartRequest r;
  r.clip = &clip;
  r.record.clip = clip.path;
  r.record.source = "Root";
  // A muted start must still be listed, with its flag, so a script can tell a silenced sound from
  // one that was never started.
  r.record.muted = true;
  engine->Service<AudioSystem>().Start(r);
  EXPECT_EQ(Value("Audio.played[0].clip"), Json("Audio/SFX/Coin"));
  EXPECT_EQ(Value("Audio.played[0].muted"), Json(true));
  EXPECT_EQ(Value("Audio.played").size(), 1u);
}

}  // namespace
}  // namespace trawl::test
