// Which stage a level loads, and the clean-up around each load.
#include <set>

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/game_manager.h"
#include "gameplay/level_controller.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class LevelChoice : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    gm = GameManager::Instance();
  }
  void Load() {
    StartSequence(gm, gm->LoadLevel());
    Frames(12);  // three physics ticks and then some
  }
  GameManager* gm = nullptr;
};

TEST_F(LevelChoice, UpToThirtyTheLevelIsTheStageBeyondItARandomOneOfTheFirstTwentyNine) {
  gm->userData.level = 30;
  Load();
  EXPECT_EQ(gm->CurrLevel, 30);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_EQ(gm->LevelController->gameObject()->name, "Stage30");

  gm->userData.level = 31;
  std::set<int> drawn;
  for (int i = 0; i < 40; ++i) {
    Load();
    EXPECT_GE(gm->CurrLevel, 1);
    EXPECT_LE(gm->CurrLevel, 29);
    drawn.insert(gm->CurrLevel);
  }
  EXPECT_GT(drawn.size(), 5u);  // drawn anew at every load
  EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u);  // old stages are gone
}

TEST_F(LevelChoice, FirstLoadMakesAPlaceholderForOneTickAndEveryLoadResetsTheGame) {
  gm->TempMoney = 55;
  gm->IsGameplay = true;
  StartSequence(gm, gm->LoadLevel());
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_EQ(gm->TempMoney, 0);
  EXPECT_NE(Engine::Get().scene().FindByName("Environment"), nullptr);
  Frames(12);
  EXPECT_EQ(Engine::Get().scene().FindByName("Environment"), nullptr);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_TRUE(gm->Finish);  // the stage found its finish
  EXPECT_TRUE(gm->Player);  // and the boat placed under it
  EXPECT_NEAR(gm->Player->position().z, 0, 1e-4);
}

}  // namespace
}  // namespace trawl
