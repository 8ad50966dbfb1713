// Visual effects by name: load, clone, place, keep for their lifetime.
#include <fstream>

#include "core/debug_util.h"
#include "app/game_setup.h"
#include "effects/particle_manager.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

using test::Near;

// Runs the engine on a temporary content folder with two effect templates and checks what
// StartParticle puts into the scene. The constructor writes the templates and sets the folder in
// the options, so both are in place before SetUp starts the engine and fetches the shared manager.
// The tests then send requests, advance simulated frames and look the clones up by name. Lifetimes
// and delays are therefore measured in engine time and physics ticks, not in wall-clock time.
class Particles : public test::EngineTest {
 protected:
  Particles() {
    content = test::MakeTempDir("trawl-vfx");
    std::filesystem::create_directories(content / "Prefabs/VFX");
    // The temporary stream closes at the end of the statement, so the template is written out
    // before anything loads it.
    std::ofstream(content / "Prefabs/VFX/Splash.json")
        << R"({ "name": "Splash", "transform": { "rotation": [0, 45, 0] } })";
    std::ofstream(content / "Prefabs/VFX/Halo.json")
        << R"({ "name": "Halo", "transform": { "position": [0, 2, 0], "scale": [2, 2, 2] } })";
    options.contentDir = content;
  }
  ~Particles() override { std::filesystem::remove_all(content); }
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    pm = ParticleManager::Instance();
  }
  void TearDown() override {
    // The flag is static, so it outlives the engine. Left on by the unknown-name test, it would
    // change what later tests log.
    DebugUtil::isDebugBuild = false;
    EngineTest::TearDown();
  }
  std::vector<GameObject*> Named(const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& o : engine->scene().objects())
      if (!o->IsDestroyed() && o->name == name) out.push_back(o.get());
    return out;
  }
  // Frames until `name` shows (at most 2 s); the time that took.
  double UntilShown(const std::string& name) {
    // Gives 0 if the name is already in the scene and about 2 if it never shows, so the result
    // alone does not prove that an effect appeared.
    double start = engine->time();
    while (Named(name).empty() && engine->time() - start < 2) Frames(1);
    return engine->time() - start;
  }
  std::filesystem::path content;
  ParticleManager* pm = nullptr;
};

TEST_F(Particles, TwoRequestsMakeTwoClonesThatEachGoAfterTheirLifetime) {
  pm->StartParticle("Splash", Vec3(1, 0, 5), 2.0f, 0.0f);
  pm->StartParticle("Splash", Vec3(-1, 0, 5), 2.0f, 0.0f);
  UntilShown("Splash");
  auto shown = Named("Splash");
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(Near(shown[0]->transform()->position(), {1, 0, 5}));
  EXPECT_TRUE(Near(shown[1]->transform()->position(), {-1, 0, 5}));
  EXPECT_NEAR(Angle(shown[0]->transform()->rotation(), Euler(0, 45, 0)), 0, 1e-3) << "the template's rotation";
  // With a physics tick of 0.02 s the clones should go 2.02 s after showing. The checks at 1.98 s
  // and 2.04 s bracket that moment.
  Seconds(1.98);
  EXPECT_EQ(Named("Splash").size(), 2u) << "one physics tick plus the lifetime";
  Seconds(0.06);
  EXPECT_TRUE(Named("Splash").empty());
}

TEST_F(Particles, ShownTwoPhysicsTicksAfterTheRequestAndKeptAPhysicsTickBeyondItsLifetime) {
  for (int overload = 1; overload <= 4; ++overload) {
    SCOPED_TRACE(overload);
    Transform* parent = GameObject::Create("Parent")->transform();
    const int64_t asked = engine->physicsTickCount();
    // Far shorter than a physics tick, so the tick counted below comes from the manager's wait and
    // not from the lifetime.
    const float life = 0.001f;
    if (overload == 1) pm->StartParticle("Splash", Vec3(0), Identity(), life);
    if (overload == 2) pm->StartParticle("Splash", Vec3(0), life, 0.0f);
    if (overload == 3) pm->StartParticle("Splash", Vec3(0), life, parent);
    if (overload == 4) pm->StartParticle("Splash", life, parent);
    while (Named("Splash").empty()) Frames(1);
    // One tick before the load starts, one more to find it finished.
    EXPECT_EQ(engine->physicsTickCount() - asked, 2);
    const int64_t shown = engine->physicsTickCount();
    while (!Named("Splash").empty()) Frames(1);
    EXPECT_GE(engine->physicsTickCount() - shown, 1) << "a physics tick passes before the lifetime starts";
    Destroy(parent->gameObject());
    Frames(1);
  }
}

TEST_F(Particles, ALifetimeOfZeroKeepsTheEffect) {
  pm->StartParticle("Splash", Vec3(0), Euler(0, 90, 0), 0.0f);
  Seconds(5);
  auto shown = Named("Splash");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NEAR(Angle(shown[0]->transform()->rotation(), Euler(0, 90, 0)), 0, 1e-3);
}

TEST_F(Particles, ADelayPostponesTheEffect) {
  double plain = 0, delayed = 0;
  pm->StartParticle("Splash", Vec3(0), 0.5f, 0.0f);
  plain = UntilShown("Splash");
  // The first effect must be gone by now, or the next UntilShown would find it and return 0 at
  // once.
  Seconds(1);
  pm->StartParticle("Splash", Vec3(0), 0.5f, 0.5f);
  delayed = UntilShown("Splash");
  EXPECT_LE(plain, 0.1) << "two physics ticks and a frame";
  EXPECT_NEAR(delayed - plain, 0.5, 2.0 / 60);
}

TEST_F(Particles, AttachedEffectsFollowTheirParent) {
  Transform* boat = GameObject::Create("Boat")->transform();
  boat->SetPosition({3, 0, 10});
  pm->StartParticle("Halo", 1.16f, boat);
  // A position given along with a parent is in world space: (5, 1, 12) lies (2, 1, 2) from the
  // boat, so moving the boat to z 30 takes the effect to z 32.
  pm->StartParticle("Splash", Vec3(5, 1, 12), 0.0f, boat);
  UntilShown("Halo");
  GameObject* halo = Named("Halo").at(0);
  GameObject* splash = Named("Splash").at(0);
  EXPECT_EQ(halo->transform()->parent(), boat);
  EXPECT_TRUE(Near(halo->transform()->localPosition, {0, 2, 0})) << "placed as the template places it";
  EXPECT_TRUE(Near(halo->transform()->localScale, Vec3(2)));
  EXPECT_TRUE(Near(splash->transform()->position(), {5, 1, 12}));
  boat->SetPosition({3, 0, 30});
  Frames(1);
  EXPECT_TRUE(Near(halo->transform()->position(), {3, 2, 30}));
  EXPECT_TRUE(Near(splash->transform()->position(), {5, 1, 32}));
  Destroy(boat->gameObject());
  Seconds(1.5);  // the timed destruction finds nothing left to destroy
  EXPECT_TRUE(Named("Halo").empty());
}

TEST_F(Particles, AnUnknownNameShowsNothingAndDisturbsNoOtherRequest) {
  // The failing request goes first, so a load error that held up later requests would keep the
  // splash from showing.
  pm->StartParticle("NoSuchEffect", Vec3(0), 2.0f, 0.0f);
  pm->StartParticle("Splash", Vec3(0), 2.0f, 0.0f);
  UntilShown("Splash");
  Seconds(0.1);
  EXPECT_EQ(Named("Splash").size(), 1u);
  EXPECT_FALSE(Logged("NoSuchEffect", LogLevel::Warning)) << "quiet unless debug logging is on";
  DebugUtil::isDebugBuild = true;
  pm->StartParticle("NoSuchEffect", 1.0f, nullptr);
  pm->StartParticle("NoSuchEffect", Vec3(0), 2.0f, 0.0f);
  Seconds(0.2);
  EXPECT_TRUE(Logged("Prefabs/VFX/NoSuchEffect", LogLevel::Warning));
}

}  // namespace
}  // namespace trawl
