// The loader's delivery rules for templates and clips.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/debug_util.h"
#include "core/pre_loader.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Loader : public test::GameTest {};

// Runs a loader sequence on a host component and records what it delivered.
struct LoadHost : Component {};

// The final false asks for a hidden clone. The flag is recorded inside the callback because by the
// time the test looks at the clone it is already inactive.
TEST_F(Loader, LoadsDeliverAfterAPhysicsTickAndTheCallbackSeesTheCloneBeforeItIsHidden) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  GameObject* parent = GameObject::Create("parent");
  GameObject* got = nullptr;
  bool activeInCallback = false;
  // Taken before the sequence starts, so the later comparison shows that at least one physics tick
  // passed before delivery.
  int64_t startTick = engine->physicsTickCount();
  StartSequence(host, PreLoader::Load(
                          "Prefabs/Props/Buoy",
                          [&](GameObject* go) {
                            got = go;
                            activeInCallback = go->activeSelf();
                          },
                          parent->transform(), false));
  // Nothing may be delivered from inside the StartSequence call.
  EXPECT_EQ(got, nullptr);
  while (!got && engine->frameCount() < 20) Frames(1);
  // The loop above gives up once the engine's frame count reaches 20, so a load that delivers
  // nothing fails here instead of spinning.
  ASSERT_NE(got, nullptr);
  EXPECT_GE(engine->physicsTickCount(), startTick + 1);
  EXPECT_TRUE(activeInCallback);
  EXPECT_FALSE(got->activeSelf());
  EXPECT_EQ(got->transform()->parent(), parent->transform());
  EXPECT_EQ(got->name, "Buoy");  // the loader never renames a clone
  // Asking for a component the clone lacks gives null and does not add one.
  EXPECT_EQ(PreLoader::Get<LoadHost>(got), nullptr);
}

// A failed load still runs its callback, with null, so whoever waits on it is not left hanging.
TEST_F(Loader, AMissingPathDeliversNothingAndWarnsOnlyWithTheDebugSwitch) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    DebugUtil::isDebugBuild = debug;
    Log::Clear();
    bool called = false;
    // A non-null marker that is never dereferenced: finding null afterwards proves the callback
    // passed null, not that the variable was left alone.
    GameObject* got = reinterpret_cast<GameObject*>(1);
    StartSequence(host, PreLoader::Load("Prefabs/Nothing", [&](GameObject* go) {
      called = true;
      got = go;
    }));
    Frames(6);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    // One comparison covers both rounds: the line must be absent with the switch off and present
    // with it on.
    EXPECT_EQ(Logged("This Path: Prefabs/Nothing may not be found, therefore return null"), debug);
  }
}

TEST_F(Loader, AudioLoadsHandOverTheClip) {
  auto* host = GameObject::Create("host")->AddComponent<LoadHost>();
  std::shared_ptr<AudioClip> clip;
  StartSequence(host, PreLoader::LoadAudio("Audio/SFX/Coin", [&](std::shared_ptr<AudioClip> c) { clip = c; }));
  Frames(6);
  ASSERT_TRUE(clip);
  // A positive length shows that the clip holds sound and is not just an empty object.
  EXPECT_GT(clip->length, 0);
}

}  // namespace
}  // namespace trawl
