// One instance per manager type: found, made once, never remade after
// destruction, and not lost when a second copy goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/singleton_component.h"
#include "core/ui_manager.h"
#include "effects/particle_manager.h"
#include "gameplay/gameplay_fixture.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Singleton : public test::GameTest {};

TEST_F(Singleton, InstanceIsCreatedOnceAndNothingAfterDestruction) {
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject()->name, "(singleton) GameManager");
  EXPECT_TRUE(gm->gameObject()->surviveSceneLoad);
  EXPECT_EQ(GameManager::Instance(), gm);
  Destroy(gm->gameObject());
  Frames(1);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(FindObjectOfType<GameManager>(), nullptr);  // and nothing new was made
}

TEST_F(Singleton, TwoPlacedInstancesAlwaysYieldTheSameOne) {
  auto* a = QuietUi("a");
  QuietUi("b");
  UIManager* first = UIManager::Instance();
  EXPECT_EQ(first, a);
  EXPECT_EQ(UIManager::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<UIManager>().size(), 2u);
}

TEST_F(Singleton, ADestroyedSecondCopyLeavesTheInstanceAndTheInstanceGoingHandsOver) {
  auto* a = QuietUi("a");
  ASSERT_EQ(UIManager::Instance(), a);
  auto* b = QuietUi("b");
  Destroy(b->gameObject());
  Frames(1);
  EXPECT_EQ(UIManager::Instance(), a) << "a copy that was never the instance leaves the lookup alone";
  auto* c = QuietUi("c");
  Destroy(a->gameObject());
  Frames(1);
  EXPECT_EQ(UIManager::Instance(), c) << "the instance going hands over to a copy still there";
  EXPECT_EQ(FindObjectsOfType<UIManager>().size(), 1u);
}

// A GameManager put on an effect template by mistake: while the effect shows
// there are two, and when it expires the game must still have its own.
class SingletonOnAnEffect : public test::GameplayTest {};

TEST_F(SingletonOnAnEffect, TheGameCarriesOnAfterTheEffectExpires) {
  MakeTemplate("Prefabs/VFX/Stray", Json::parse(R"({"name":"Stray","components":[{"type":"GameManager"}]})"));
  PlayerControl* boat = MakeBoat();
  gm->IsGameplay = true;
  ParticleManager::Instance()->StartParticle("Stray", Vec3(0), 0.5f, 0.0f);
  Seconds(0.3);
  ASSERT_EQ(Effects("Stray").size(), 1u) << "the effect shows";
  ASSERT_EQ(FindObjectsOfType<GameManager>().size(), 2u);
  Seconds(0.5);
  ASSERT_TRUE(Effects("Stray").empty()) << "the effect expired";
  ASSERT_EQ(GameManager::Instance(), gm);
  // The boat asks for the game manager every tick: the run goes on.
  Seconds(0.5);
  EXPECT_GT(boat->transform()->position().z, 0);
  EXPECT_TRUE(GameManager::Instance()->IsGameplay);
}

}  // namespace
}  // namespace trawl
