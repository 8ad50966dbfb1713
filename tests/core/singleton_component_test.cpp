// One instance per manager type: found, made once, never remade after destruction.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/singleton_component.h"
#include "core/ui_manager.h"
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

}  // namespace
}  // namespace trawl
