// Two stages side by side under one game: whatever happens in one stage is
// answered by that stage, whichever one the game holds as current.
#include "gameplay/gameplay_fixture.h"
#include "gameplay/predator.h"

namespace trawl {
namespace {

class TwoStages : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    gm->userData.upgradeRange = 0;  // a net of 5
    second = StageWithBoat({40, 0, 0}, &secondBoat);
    first = StageWithBoat({0, 0, 0}, &firstBoat);
    ASSERT_EQ(gm->LevelController.get(), first) << "the game plays the first stage";
    gm->IsGameplay = true;
    Frames(1);
  }
  // A stage and its boat, the net inside the stage as the player clone has it.
  LevelController* StageWithBoat(Vec3 at, PlayerControl** boat) {
    LevelController* lc = MakeStage(150);
    lc->transform()->SetPosition(at);
    *boat = MakeBoat(at);
    Hook(lc, *boat);
    (*boat)->net->transform()->SetParent(lc->transform(), true);
    lc->Bind(gm);
    return lc;
  }
  bool Offer(PlayerControl* boat) {
    FishMovement* f = MakeFish(boat->net->transform()->position());
    f->OnTrigger(*boat->net->transform());
    return f->stopMove;
  }
  LevelController* first = nullptr;
  LevelController* second = nullptr;
  PlayerControl* firstBoat = nullptr;
  PlayerControl* secondBoat = nullptr;
};

TEST_F(TwoStages, AFishGoesToTheBoatOfTheNetItTouchedAndItsRoom) {
  FishMovement* f = MakeFish({40, 0, -5});
  f->OnTrigger(*secondBoat->net->transform());
  EXPECT_EQ(secondBoat->fishCount, 1);
  EXPECT_EQ(firstBoat->fishCount, 0);
  EXPECT_EQ(f->transform()->parent(), secondBoat->net->transform()) << "it rides in the net it touched";
  // Room is counted in the boat that holds the catch.
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(Offer(secondBoat)) << i;
  EXPECT_FALSE(Offer(secondBoat)) << "the second net is full";
  EXPECT_TRUE(Offer(firstBoat)) << "the first net is still empty";
  EXPECT_EQ(firstBoat->fishCount, 1);
  EXPECT_EQ(secondBoat->fishCount, 5);
}

TEST_F(TwoStages, TheSharkBitesTheBoatWhoseNetItWentFor) {
  for (PlayerControl* boat : {firstBoat, secondBoat})
    for (int i = 0; i < 3; ++i) boat->AddFish(GameObject::Create("fish"));
  GameObject* root = GameObject::Create("Shark", second->transform());
  auto* shark = root->AddComponent<Predator>();
  shark->bone = root->transform();
  shark->patrolPoints.push_back(GameObject::Create("P", second->transform())->transform());
  secondBoat->OnTrigger(*Tagged("Shark", {40, 0, 10}, root->transform())->transform());
  ASSERT_TRUE(shark->isAttack);
  Seconds(0.3 + 0.75 + 0.1);
  EXPECT_EQ(secondBoat->fishCount, 0);
  EXPECT_EQ(firstBoat->fishCount, 3);
}

TEST_F(TwoStages, TheFishermanSellsAtHisOwnBoatsStall) {
  secondBoat->character = Ref(MakeTemplate("Test/Fisherman", {{"name", "Fisherman"}}));
  secondBoat->AddFish(MakeFish({40, 0, 0})->gameObject());
  secondBoat->SpawnCharacter();
  Transform* man = gm->Player.get();
  ASSERT_NE(man, nullptr);
  EXPECT_EQ(man->gameObject()->name, "Fisherman");
  EXPECT_EQ(man->parent(), second->transform()) << "he steps ashore in the boat's stage, not the current one";
  Seconds(4);
  EXPECT_FALSE(gm->IsGameplay) << "the sale ends the game the stage belongs to";
  EXPECT_EQ(gm->TempMoney, (2 * gm->UpgradeIncome() + 3) + 100 + 20 * gm->UpgradeIncome());
}

TEST_F(TwoStages, TheCatchIsToldToTheGamesHudNotToTheFirstOneFound) {
  // The fixture's HUD was made first; the game's screens now hold another.
  auto* label = GameObject::Create("hud2")->AddComponent<RichTextLabel>();
  auto* gameHud = label->gameObject()->AddComponent<UIGameplay>();
  gameHud->fishCount = label;
  UIManager::Instance()->uiGameplay = gameHud;
  hudLabel->text = "untouched";
  ASSERT_TRUE(Offer(secondBoat));
  EXPECT_EQ(label->text, "1/<color=#FBDA13>5");
  EXPECT_EQ(hudLabel->text, "untouched");
  // A shark's bite is counted there too.
  secondBoat->RemoveRandomFish(1);
  EXPECT_EQ(label->text, "0/<color=#FBDA13>5");
}

}  // namespace
}  // namespace trawl
