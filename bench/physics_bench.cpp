// The physics step alone (sync, Bullet, write-back, contacts and their
// dispatch) on a stage of fish-like trigger spheres that swim about, a boat
// and the net it tows on the rope. Fish overlap the net only (groups and
// masks); the unfiltered runs let every fish meet every other, to show what
// the filter saves.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"
#include "platform/random.h"

namespace {

using namespace trawl;

constexpr int kFishGroup = 2, kNetGroup = 1, kBoatGroup = 4;

struct Stage {
  std::vector<Transform*> fish;
  std::vector<Vec3> home;
  Rigidbody* boat = nullptr;
  float t = 0;

  Stage(int fishCount, bool filtered) {
    Random::Seed(7);
    using namespace RigidbodyConstraints;
    GameObject* b = GameObject::Create("Boat");
    b->transform()->SetPosition({0, 0, 140});
    boat = b->AddComponent<Rigidbody>();
    boat->useGravity = false;
    boat->constraints = FreezePositionY | FreezeRotation;
    auto* hull = b->AddComponent<BoxCollider>();
    hull->size = {2, 1, 4};
    hull->isTrigger = true;
    hull->collisionGroup = kBoatGroup;
    hull->collisionMask = filtered ? kFishGroup : -1;
    Transform* anchor = GameObject::Create("RopeAnchor", b->transform())->transform();
    anchor->localPosition = {0, 0.5f, -2};

    GameObject* net = GameObject::Create("Net");
    net->transform()->SetPosition({0, 0, 134.5f});
    auto* nb = net->AddComponent<Rigidbody>();
    nb->useGravity = false;
    nb->constraints = FreezePositionY;
    nb->drag = 0.92f;
    nb->angularDrag = 2.36f;
    auto* catchZone = net->AddComponent<SphereCollider>();
    catchZone->radius = 1.5f;
    catchZone->isTrigger = true;
    catchZone->collisionGroup = kNetGroup;
    catchZone->collisionMask = filtered ? kFishGroup : -1;
    net->AddComponent<RopeAttachment>()->target = anchor;

    for (int i = 0; i < fishCount; ++i) {
      GameObject* f = GameObject::Create("Fish");
      f->tag = "Fish";
      // Spread over the course as the spawn does, denser near the boat.
      Vec3 at{std::round(Random::Range(-14.0f, 14.0f)), 0, Random::Range(100.0f, 100.0f + 0.2f * fishCount)};
      f->transform()->SetPosition(at);
      auto* s = f->AddComponent<SphereCollider>();
      s->radius = 0.5f;
      s->isTrigger = true;
      s->collisionGroup = kFishGroup;
      s->collisionMask = filtered ? kNetGroup | kBoatGroup : -1;
      fish.push_back(f->transform());
      home.push_back(at);
    }
  }

  // What the game does between two steps: fish wander, the boat weaves.
  void Move() {
    t += Engine::kFixedDeltaTime;
    for (size_t i = 0; i < fish.size(); ++i) {
      float phase = 0.37f * static_cast<float>(i);
      fish[i]->localPosition = home[i] + Vec3(3 * std::sin(0.8f * t + phase), 0, 2 * std::cos(0.5f * t + phase));
    }
    float yaw = 40 * std::sin(0.7f * t);
    boat->transform()->SetRotation(AngleAxis(yaw, kVecUp));
    // Back and forth over the shoal so the net keeps meeting fish.
    float dir = std::fmod(t, 20.0f) < 10 ? 1.0f : -1.0f;
    boat->SetVelocity(Rotate(AngleAxis(yaw, kVecUp), {0, 0, 6 * dir}));
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  const int fishCount = static_cast<int>(state.range(0));
  const bool filtered = state.range(1) != 0;
  Engine engine(EngineOptions{});
  Stage stage(fishCount, filtered);
  PhysicsWorld& world = engine.Service<PhysicsWorld>();
  for (int i = 0; i < 10; ++i) {  // tie the rope, settle the pairs
    stage.Move();
    world.OnPhase(Phase::PhysicsStep);
    world.OnPhase(Phase::TriggerContacts);
  }
  size_t contacts = 0, pairs = 0, steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    stage.Move();
    state.ResumeTiming();
    world.OnPhase(Phase::PhysicsStep);
    world.OnPhase(Phase::TriggerContacts);
    auto s = world.stats();
    contacts += s.contactsLastStep;
    pairs += s.broadphasePairs;
    ++steps;
  }
  state.counters["pairs"] = static_cast<double>(pairs) / static_cast<double>(steps);
  state.counters["contacts/s"] = benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kIsRate);
  if (fishCount > 0)
    state.counters["per_fish"] = benchmark::Counter(static_cast<double>(fishCount), benchmark::Counter::kIsIterationInvariantRate |
                                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"fish", "filtered"})
    ->Args({0, 1})
    ->Args({300, 1})
    ->Args({600, 1})
    ->Args({300, 0})
    ->Args({600, 0})
    ->Args({1200, 1})
    ->Args({2400, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
