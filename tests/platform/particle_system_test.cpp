// The particle emitter: how many particles it makes and when, how they age,
// move and change, that a seed replays them, what the renderer is handed, and
// that the game's effect templates load and stay cheap once kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/internal/render_gather.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/resources.h"
#include "support/engine_fixture.h"
#include "support/param_name.h"

namespace trawl {
namespace {

// One frame at 60 per second. Times in the cases turn into whole steps of this: 0.45 s is 27 steps
// and 0.55 s is 33, one on each side of an event at 0.5 s.
constexpr float kStep = 1.0f / 60.0f;

// Emitters here are driven in two ways: Run calls Simulate directly with fixed steps, while Frames
// and Seconds go through the engine and so also cover its clock and frame tick.
class ParticleSystemTest : public test::EngineTest {
 protected:
  // An emitter that does nothing until a case gives it something to emit.
  ParticleSystem* Emitter(Transform* parent = nullptr) {
    auto* ps = GameObject::Create("Fx", parent)->AddComponent<ParticleSystem>();
    // A lifetime far longer than the cases run keeps particles from dying, so a count is the
    // number emitted. Zero speed leaves them where they were born, and the fixed seed makes random
    // choices repeat.
    ps->startLifetime = 100;
    ps->startSpeed = 0;
    ps->seed = 7;
    return ps;
  }
  static void Run(ParticleSystem* ps, float seconds) {
    // Rounded, not truncated: a quotient such as 0.55 / kStep may land just under 33 in floating
    // point and would lose a step.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kStep)); i < n; ++i) ps->Simulate(kStep);
  }
};

// `setUp` changes a fresh emitter before it plays; `expected` is the number of live particles
// after `seconds` of simulation.
struct EmissionCase {
  const char* name;
  std::function<void(ParticleSystem&)> setUp;
  float seconds;
  int expected;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures, in place of the
// raw bytes of the struct.
void PrintTo(const EmissionCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second base.
class ParticleEmission : public ParticleSystemTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmission, MakesTheRightNumberOfParticles) {
  const EmissionCase& c = GetParam();
  ParticleSystem* ps = Emitter();
  c.setUp(*ps);
  ps->Play();
  Run(ps, c.seconds);
  EXPECT_EQ(ps->particleCount(), c.expected);
}

// A burst lists its time, count, cycles and interval: {0, 4, 3, 0.2f} fires 4 at 0, 0.2 and 0.4 s,
// which makes 12. The cases that leave duration alone rely on a default cycle of 1 s, which is why
// a rate of 30 without looping still gives 30 after 2.5 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleEmission,
    ::testing::Values(
        EmissionCase{"a burst at the start, in the first frame",
                     [](ParticleSystem& p) { p.bursts = {{0, 12, 1, 0}}; }, kStep, 12},
        EmissionCase{"a later burst waits for its time",
                     [](ParticleSystem& p) { p.bursts = {{0, 3, 1, 0}, {0.5f, 5, 1, 0}}; }, 0.45f, 3},
        EmissionCase{"both bursts once their times have passed",
                     [](ParticleSystem& p) { p.bursts = {{0, 3, 1, 0}, {0.5f, 5, 1, 0}}; }, 0.55f, 8},
        EmissionCase{"a burst of three cycles",
                     [](ParticleSystem& p) { p.bursts = {{0, 4, 3, 0.2f}}; }, 0.9f, 12},
        EmissionCase{"a rate over one cycle", [](ParticleSystem& p) { p.rateOverTime = 30; }, 1, 30},
        EmissionCase{"a rate stops when a cycle that does not loop ends",
                     [](ParticleSystem& p) { p.rateOverTime = 30; }, 2.5f, 30},
        EmissionCase{"a looping rate goes on",
                     [](ParticleSystem& p) {
                       // 30 per second for 2.5 s, across the cycle ends at 1 and 2 s, makes 75.
                       p.rateOverTime = 30;
                       p.looping = true;
                     },
                     2.5f, 75},
        EmissionCase{"a looping burst fires every cycle",
                     [](ParticleSystem& p) {
                       // Cycles of 0.5 s begin at 0, 0.5, 1.0 and 1.5 s, so by 1.6 s four bursts
                       // of 2 have fired.
                       p.bursts = {{0, 2, 1, 0}};
                       p.duration = 0.5f;
                       p.looping = true;
                     },
                     1.6f, 8},
        EmissionCase{"a start delay holds everything back",
                     [](ParticleSystem& p) {
                       // The burst's time counts from the end of the delay, so a burst at 0 comes
                       // out at 0.5 s: not yet at 0.45 s here, but out at 0.55 s in the next case.
                       p.bursts = {{0, 6, 1, 0}};
                       p.startDelay = 0.5f;
                     },
                     0.45f, 0},
        EmissionCase{"and lets it go after the delay",
                     [](ParticleSystem& p) {
                       p.bursts = {{0, 6, 1, 0}};
                       p.startDelay = 0.5f;
                     },
                     0.55f, 6},
        EmissionCase{"no more than maxParticles at once",
                     [](ParticleSystem& p) {
                       // The burst alone is over the cap and is cut to 20. Nothing dies within the
                       // second, so the rate finds no room to add more.
                       p.bursts = {{0, 50, 1, 0}};
                       p.rateOverTime = 100;
                       p.maxParticles = 20;
                     },
                     1, 20},
        EmissionCase{"a burst count range stays inside its range",
                     [](ParticleSystem& p) { p.bursts = {{0, FloatRange(4, 4.4f), 1, 0}}; }, kStep, 4}),
    [](const auto& info) { return test::ParamName(info.param.name); });

TEST_F(ParticleSystemTest, ARateIsEvenEvenWhenFramesAreLong) {
  // Ten frames of 0.1 s must make what a hundred of 0.01 s make, spread over
  // their frames rather than heaped at the emitter.
  ParticleSystem* ps = Emitter();
  // 50 per second over ten frames of 0.1 s is five births a frame, each needing its own birth
  // moment within the frame.
  ps->rateOverTime = 50;
  ps->startSpeed = 4;
  ps->angle = 0;
  ps->Play();
  for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
  ASSERT_EQ(ps->particleCount(), 50);
  // Going straight up at speed 4 and born 0.02 s apart, neighbours are 0.08 apart, or 8 once
  // scaled by 100, so rounding keeps all 50 distinct. Births heaped at each frame's start would
  // give only 10 heights.
  std::set<int> heights;
  for (const ParticleDraw& d : ps->renderer()->particles) heights.insert(static_cast<int>(std::lround(d.position.y * 100)));
  EXPECT_EQ(heights.size(), 50u) << "particles born in one long frame start at the same place";
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
  ParticleSystem* ps = Emitter();
  ps->bursts = {{0, 10, 1, 0}};
  ps->startLifetime = 1;
  ps->Play();
  // All ten are born together. After 57 steps they are 0.95 s old and alive; six more steps take
  // them past 1 s.
  Run(ps, 0.95f);
  EXPECT_EQ(ps->particleCount(), 10);
  EXPECT_TRUE(ps->isPlaying());
  Run(ps, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  // An emitter that does not loop ends by itself once its emission is over and its last particle
  // has died.
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->renderer()->particles.empty()) << "dead particles still drawn";

  // A range gives each its own lifetime: some die before others.
  ps->startLifetime = FloatRange(0.5f, 1.5f);
  // Play after such an end starts a new cycle, so the burst at 0 fires again. At 1.0 s the
  // lifetimes between 0.5 and 1.5 s have split the ten, and at 1.55 s even the longest is over.
  ps->Play();
  Run(ps, 1.0f);
  EXPECT_GT(ps->particleCount(), 0);
  EXPECT_LT(ps->particleCount(), 10);
  Run(ps, 0.55f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirKeysOverLife) {
  ParticleSystem* ps = Emitter();
  ps->startLifetime = 2;
  ps->startSize = 0.5f;
  ps->startColor = Color{1, 1, 1, 1};
  // Key times are fractions of the lifetime and sizes multiply startSize. At age 0.5 of 2 s the
  // fraction is 0.25, halfway from 0 to 2, so the size is 1 x 0.5 = 0.5. At age 1.5 the factor is
  // 1.5, giving 0.75.
  ps->sizeOverLife = {{0, 0}, {0.5f, 2}, {1, 1}};
  ps->colorOverLife = {{0, Color{1, 1, 1, 1}}, {0.5f, Color{1, 0, 0, 1}}, {1, Color{1, 0, 0, 0}}};
  // Emit works on a stopped emitter, and Simulate goes on ageing what it made, so exactly one
  // particle of known age can be followed.
  ps->Stop();
  ps->Emit(1);
  struct Point {
    float age, size, green, alpha;
  };
  float at = 0;
  for (const Point& p : {Point{0, 0, 1, 1}, Point{0.5f, 0.5f, 0.5f, 1}, Point{1, 1, 0, 1}, Point{1.5f, 0.75f, 0, 0.5f}}) {
    // Ages are absolute, so only the difference is run. The first point runs no step at all, which
    // means Emit itself must already have filled the renderer's list.
    Run(ps, p.age - at);
    at = p.age;
    ASSERT_EQ(ps->renderer()->particles.size(), 1u);
    const ParticleDraw& d = ps->renderer()->particles[0];
    EXPECT_NEAR(d.size, p.size, 1e-3) << "at age " << p.age;
    EXPECT_NEAR(d.color.g, p.green, 1e-3) << "at age " << p.age;
    EXPECT_NEAR(d.color.a, p.alpha, 1e-3) << "at age " << p.age;
    EXPECT_NEAR(d.color.r, 1, 1e-3);
  }
}

TEST_F(ParticleSystemTest, GravityPullsDownAndDragSlows) {
  ParticleSystem* falling = Emitter();
  falling->gravity = 1;
  falling->Stop();
  falling->Emit(1);
  Run(falling, 1);
  // Falls about 4.9 units in a second. Summing 60 separate steps can differ from the exact curve
  // by some 0.08, which the tolerance of 0.1 allows for.
  EXPECT_NEAR(falling->renderer()->particles[0].position.y, -0.5f * 9.81f, 0.1f);

  ParticleSystem* slowed = Emitter();
  // With angle 0 the whole speed goes along y, so the height alone is the distance travelled,
  // about 6.32 units.
  slowed->startSpeed = 10;
  slowed->angle = 0;
  slowed->drag = 1;
  slowed->Stop();
  slowed->Emit(1);
  Run(slowed, 1);
  // Speed 10 e^-t travels 10 (1 - e^-1) in a second.
  EXPECT_NEAR(slowed->renderer()->particles[0].position.y, 10 * (1 - std::exp(-1.0f)), 0.1f);
}

TEST_F(ParticleSystemTest, LocalParticlesRideTheirParentWorldOnesStayBehind) {
  GameObject* cam = GameObject::Create("Camera");
  cam->AddComponent<Camera>();
  GameObject* boat = GameObject::Create("Boat");
  ParticleSystem* local = Emitter(boat->transform());
  ParticleSystem* world = Emitter(boat->transform());
  world->simulationSpace = SimulationSpace::World;
  world->gameObject()->name = "World";
  for (ParticleSystem* ps : {local, world}) {
    ps->transform()->localPosition = {0, 2, 0};
    ps->Stop();
    ps->Emit(1);
    // One step while the boat is still at the origin, so both particles are born at (0, 2, 0)
    // before it moves.
    ps->Simulate(kStep);
  }
  // Rolling 90 degrees about z turns the emitter's offset (0, 2, 0) into (-2, 0, 0), and the move
  // adds 5 to x. The local particle is therefore expected at (3, 0) and the world one still at (0,
  // 2).
  boat->transform()->localPosition = {5, 0, 0};
  boat->transform()->SetLocalEulerAngles({0, 0, 90});
  // Reads positions as the renderer would get them, without a simulation step, so the transforms
  // of this moment count. It needs the camera made above, since at(0) throws when there is no
  // view.
  auto drawnAt = [](const std::string& sprite) {
    const std::vector<CameraView> views = RenderGather::GatherCameras();
    for (const ParticleBatch& b : views.at(0).particles)
      if (b.sprite == sprite) return b.particles.at(0).position;
    ADD_FAILURE() << "no batch " << sprite;
    return glm::vec3(0);
  };
  local->renderer()->sprite = "local";
  world->renderer()->sprite = "world";
  // The boat moved and rolled over after the frame was simulated: local
  // particles still sit where the emitter now is.
  const glm::vec3 l = drawnAt("local"), w = drawnAt("world");
  EXPECT_NEAR(l.x, 5 - 2, 1e-4);
  EXPECT_NEAR(l.y, 0, 1e-4);
  EXPECT_NEAR(w.x, 0, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);

  // Gravity is the world's in both spaces, however the emitter is turned.
  for (ParticleSystem* ps : {local, world}) ps->gravity = 1;
  // The local emitter is now rolled over, so world down is not its own down. Gravity has to be
  // turned into its space, or the particle would drift along x. Half a second of fall is about 1.2
  // units, well past the 0.5 asked for.
  const glm::vec3 l0 = drawnAt("local"), w0 = drawnAt("world");
  Run(local, 0.5f);
  Run(world, 0.5f);
  EXPECT_LT(drawnAt("local").y, l0.y - 0.5f);
  EXPECT_NEAR(drawnAt("local").x, l0.x, 1e-3);
  EXPECT_LT(drawnAt("world").y, w0.y - 0.5f);
}

TEST_F(ParticleSystemTest, WorldParticlesFromAMovingEmitterLeaveATrail) {
  ParticleSystem* ps = Emitter();
  ps->simulationSpace = SimulationSpace::World;
  ps->rateOverTime = 120;
  ps->looping = true;
  ps->Play();
  for (int i = 0; i < 30; ++i) {
    // Thirty moves of 0.2 carry the emitter 6 units. Particles with zero speed that stay where
    // they were born must spread over nearly all of that.
    ps->transform()->localPosition.z += 0.2f;
    ps->Simulate(kStep);
  }
  float lo = 1e9f, hi = -1e9f;
  for (const ParticleDraw& d : ps->renderer()->particles) {
    lo = std::min(lo, d.position.z);
    hi = std::max(hi, d.position.z);
  }
  EXPECT_GT(hi - lo, 5.0f) << "world particles followed the emitter";
}

TEST_F(ParticleSystemTest, TheSameSeedReplaysTheSameParticles) {
  // Plays a fresh emitter with random position, speed, size and colour, and flattens what is drawn
  // into numbers, so that two runs can be compared exactly.
  auto run = [&](uint64_t engineSeed, int seed) {
    Random::Seed(engineSeed);
    ParticleSystem* ps = Emitter();
    ps->seed = seed;
    ps->shape = ParticleShape::Sphere;
    ps->radius = 1;
    ps->startSpeed = FloatRange(1, 3);
    ps->startSize = FloatRange(0.1f, 0.4f);
    ps->startColors = {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}};
    ps->bursts = {{0, 30, 1, 0}};
    ps->Play();
    Run(ps, 0.3f);
    std::vector<float> out;
    for (const ParticleDraw& d : ps->renderer()->particles)
      out.insert(out.end(), {d.position.x, d.position.y, d.position.z, d.size, d.color.r, d.color.g});
    Destroy(ps->gameObject());
    return out;
  };
  // Seed 0 makes the emitter take its seed from the engine's random source; another value makes it
  // independent of that source.
  EXPECT_EQ(run(11, 0), run(11, 0)) << "the engine's seed does not replay an emitter";
  EXPECT_NE(run(11, 0), run(12, 0));
  EXPECT_EQ(run(11, 5), run(12, 5)) << "a fixed seed does not make an emitter independent of the engine's";

  // An emitter takes one number from the engine's source when it starts,
  // however many particles it makes afterwards.
  Random::Seed(3);
  // Stands in for the one draw the emitter makes at its start, so the Value after it is what the
  // engine must give next. Any further draw by the emitter would shift the sequence and change
  // that number.
  Random::Range(0, 1000);
  const float expected = Random::Value();
  Random::Seed(3);
  // Built without Emitter(), which would set a fixed seed; the default has to take its seed from
  // the engine for this check to mean anything.
  auto* ps = GameObject::Create("Busy")->AddComponent<ParticleSystem>();
  ps->rateOverTime = 500;
  Run(ps, 0.5f);
  ASSERT_GT(ps->particleCount(), 100);
  EXPECT_EQ(Random::Value(), expected);
}

TEST_F(ParticleSystemTest, RunsOnTheScaledClockFromItsFrameTick) {
  ParticleSystem* ps = Emitter();
  ps->rateOverTime = 60;
  ps->looping = true;
  // Play is not called: an enabled emitter starts by itself from its frame tick. Thirty frames of
  // 1/60 s at 60 per second make 30 particles.
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 30);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 30) << "emitted while the game was paused";
  // The time scale is still 0 here, so the 30 new particles can only come from the unscaled clock.
  ps->useUnscaledTime = true;
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 60);
  Time::SetTimeScale(1);

  // Disabled: no particles left to draw, and enabling plays it afresh.
  ps->SetEnabled(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->renderer()->particles.empty());
  ps->SetEnabled(true);
  Frames(1);
  // One frame's worth and not 61: disabling dropped the old particles, and the new cycle counts
  // from zero.
  EXPECT_EQ(ps->particleCount(), 1);
}

TEST_F(ParticleSystemTest, TheGatherHandsEachEmitterAsOneBatchWithItsLook) {
  GameObject::Create("Camera")->AddComponent<Camera>();
  ParticleSystem* sparks = Emitter();
  sparks->bursts = {{0, 25, 1, 0}};
  sparks->simulationSpace = SimulationSpace::World;
  // Added after the emitter but before its first frame. The emitter must take up this renderer
  // when it needs one; it makes its own only when the object has none, as for `dots`.
  ParticleRenderer* look = sparks->gameObject()->AddComponent<ParticleRenderer>();
  look->sprite = "p_spark";
  look->blend = ParticleBlend::Additive;
  ParticleSystem* dots = Emitter();
  dots->bursts = {{0, 5, 1, 0}};
  Frames(2);
  EXPECT_EQ(sparks->renderer(), look) << "the emitter made a renderer of its own beside the object's";
  const std::vector<ParticleBatch> batches = RenderGather::GatherCameras().at(0).particles;
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].sprite, "p_spark");
  EXPECT_EQ(batches[0].blend, ParticleBlend::Additive);
  EXPECT_EQ(batches[0].particles.size(), 25u);
  // The second batch keeps the defaults of a renderer nobody configured: no sprite name and alpha
  // blending.
  EXPECT_EQ(batches[1].sprite, "");
  EXPECT_EQ(batches[1].blend, ParticleBlend::Alpha);
  EXPECT_EQ(batches[1].particles.size(), 5u);
}

TEST_F(ParticleSystemTest, TemplatesNameEveryFieldAndSayWhatIsWrong) {
  auto& store = engine->Service<ResourceStore>();
  // Fields such as startLifetime and a burst's count take either one number or a [min, max] pair,
  // and keys may be written as pairs or as objects with a "time".
  auto ok = store.BuildTemplate("Test/Fx", Json::parse(R"({ "name": "Fx", "components": [
      { "type": "ParticleSystem", "fields": {
          "duration": 0.5, "looping": true, "rateOverTime": 4, "bursts": [ { "time": 0, "count": [3, 5] } ],
          "shape": "Hemisphere", "radius": 0.3, "startLifetime": [0.4, 0.8], "startSpeed": 3,
          "startColors": ["#FFC83D", "#E8FBFF"], "sizeOverLife": [[0, 1], [1, 0]],
          "colorOverLife": [ { "time": 0, "color": "#FFFFFF" }, { "time": 1, "color": "#FFFFFF00" } ],
          "gravity": 0.5, "simulationSpace": "World" } },
      { "type": "ParticleRenderer", "fields": { "sprite": "p_drop", "blend": "Additive" } } ] })"),
                                 "fx.json");
  ASSERT_NE(ok, nullptr);
  GameObject* fx = Instantiate(*ok->root());
  auto* ps = fx->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->startLifetime, FloatRange(0.4f, 0.8f));
  EXPECT_EQ(ps->bursts.at(0).count, FloatRange(3, 5));
  EXPECT_EQ(ps->shape, ParticleShape::Hemisphere);
  EXPECT_EQ(fx->GetComponent<ParticleRenderer>()->blend, ParticleBlend::Additive);

  // The store's problem list only grows, so the size before the bad build marks where its own
  // messages begin.
  const size_t before = store.problems().size();
  EXPECT_EQ(store.BuildTemplate("Test/Bad", Json::parse(R"({ "name": "Bad", "components": [
      { "type": "ParticleSystem", "fields": { "startSpeed": [1, 2, 3], "shape": "Donut" } } ] })"),
                                "bad.json"),
            nullptr);
  std::string all;
  for (size_t i = before; i < store.problems().size(); ++i) all += store.problems()[i] + "\n";
  // Both mistakes must be reported from one build, with the file, the field, the form expected and
  // the value that was not understood.
  EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
  EXPECT_NE(all.find("startSpeed"), std::string::npos) << all;
  EXPECT_NE(all.find("[min, max]"), std::string::npos) << all;
  EXPECT_NE(all.find("Donut"), std::string::npos) << all;
}

// ------------------------------------------------------------------ content

const std::vector<std::string> kEffects = {"Water_Splash", "Collect", "Rock_Hit",  "Obs_Hit",       "Boat_Explode",
                                           "Shark_Bites",  "Remove",  "NearMiss",  "SellFish",      "Happy",
                                           "Angry",        "HappyChar", "SadChar", "Confetti_Direct", "Upgrade_Yellow",
                                           "Upgrade"};
// Kept in the scene once shown; they must settle instead of piling up.
const std::set<std::string> kKept = {"Happy", "Angry", "HappyChar", "SadChar", "Confetti_Direct"};

// The keys under "sprites" in the source atlas are the names an effect may use.
std::set<std::string> AtlasSprites() {
  std::ifstream in(std::filesystem::path(TRAWL_SOURCE_CONTENT) / "Sprites/atlas.json");
  const Json atlas = Json::parse(in);
  std::set<std::string> names;
  for (const auto& [name, _] : atlas["sprites"].items()) names.insert(name);
  return names;
}

TEST_F(ParticleSystemTest, EveryEffectTemplateLoadsDrawsKnownSpritesAndSettles) {
  auto& store = engine->Service<ResourceStore>();
  const std::set<std::string> sprites = AtlasSprites();
  for (const std::string& name : kEffects) {
    SCOPED_TRACE(name);
    auto t = store.LoadTemplate("Prefabs/VFX/" + name);
    ASSERT_NE(t, nullptr) << "no template";
    GameObject* fx = Instantiate(*t->root());
    // An effect may have emitters on child objects too, so the whole hierarchy is checked and
    // counted.
    const auto systems = fx->GetComponentsInChildren<ParticleSystem>();
    ASSERT_FALSE(systems.empty());
    for (ParticleSystem* ps : systems) {
      const std::string& sprite = ps->renderer()->sprite;
      // An empty name is allowed, being the default of a renderer without a sprite.
      EXPECT_TRUE(sprite.empty() || sprites.count(sprite)) << ps->transform()->Path() << ": no sprite " << sprite;
    }
    // Something shows soon after it is cloned.
    Seconds(0.3);
    int shown = 0;
    for (ParticleSystem* ps : systems) shown += ps->particleCount();
    EXPECT_GT(shown, 0) << "nothing to see 0.3 s in";
    // Long after: a one-shot is over; a kept effect is over or loops gently.
    Seconds(8);
    int live = 0;
    for (ParticleSystem* ps : systems) {
      live += ps->particleCount();
      // Not playing also means that the last particle has died, so a one-shot must have finished
      // completely.
      if (!kKept.count(name)) {
        EXPECT_FALSE(ps->isPlaying()) << ps->transform()->Path() << " still runs after 8 s";
      }
    }
    // The limit is on the sum over all of the effect's emitters, not on each one.
    EXPECT_LE(live, 40) << "a kept effect piles up particles";
    Destroy(fx);
    Frames(1);
  }
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(store.problems().empty()) << store.problems().front();
  EXPECT_FALSE(Logged("ParticleSystem", LogLevel::Warning));
}

}  // namespace
}  // namespace trawl
