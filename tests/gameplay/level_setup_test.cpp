// Stage set-up: the finish, the boat in its skin, and the fish spawn.
#include <cmath>
#include <nlohmann/json.hpp>

#include "gameplay/gameplay_fixture.h"
#include "gameplay/player_skin.h"
#include "platform/physics/rope_attachment.h"
#include "platform/random.h"

namespace trawl {
namespace {

// Builds a stage with a player, a net and small templates made in code, runs the stage's Init and
// checks what it left behind. Stage() only prepares the objects; each test calls Init itself, so
// it can first change the saved skin, the fish list or the random seed. Fish are there as soon as
// Init returns, while the boat is hooked up on a later tick, so tests about the boat step frames
// before they look.
class LevelSetup : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    fishA = MakeTemplate("Test/FishA", {{"name", "FishA"}, {"components", {{{"type", "FishMovement"}}}}});
    fishB = MakeTemplate("Test/FishB", {{"name", "FishB"}, {"components", {{{"type", "FishMovement"}}}}});
    // The boat's ropeAttach refers to its own child by name, so every clone must end up with its
    // own anchor.
    boatSkin = MakeTemplate("Test/Boat", {{"name", "Boat"},
                                          {"components", {{{"type", "PlayerControl"},
                                                           {"fields", {{"ropeAttach", {{"ref", "Anchor"}}}}}}}},
                                          {"children", {{{"name", "Anchor"}}}}});
  }
  // The stage and the player clone as the game manager leaves them before Init.
  LevelController* Stage(float finishZ, int fishTotal) {
    LevelController* lc = MakeStage(finishZ);
    lc->fishTotal = fishTotal;
    lc->fishType = {Ref(fishA), Ref(fishB)};
    GameObject* player = GameObject::Create("Player", lc->transform());
    skin = player->AddComponent<PlayerSkin>();
    // Both entries hold the same template, so a change of skin is recognised by a new clone and
    // not by a different model. Indexes 0 and 1 are valid.
    skin->skins = {Ref(boatSkin), Ref(boatSkin)};
    GameObject* net = GameObject::Create("Net", player->transform());
    skin->net = net->AddComponent<Rigidbody>();
    skin->net->useGravity = false;
    skin->ropeAttachment = net->AddComponent<RopeAttachment>();
    gm->LevelController = lc;
    return lc;
  }
  // Returns the fish in child order. The draw test depends on this being the order in which they
  // were spawned.
  std::vector<GameObject*> Fish(LevelController* lc) {
    std::vector<GameObject*> out;
    for (Transform* ch : lc->transform()->children())
      if (ch->gameObject()->GetComponent<FishMovement>()) out.push_back(ch->gameObject());
    return out;
  }
  std::shared_ptr<Template> fishA, fishB, boatSkin;
  PlayerSkin* skin = nullptr;
};

TEST_F(LevelSetup, FishSpawnDrawsZThenKindThenXForEachFish) {
  LevelController* lc = Stage(250, 40);
  Random::Seed(123);
  lc->Init();
  auto fish = Fish(lc);
  ASSERT_EQ(fish.size(), 40u);
  // Seeding again replays the same numbers, so the calls below must match the spawn in order,
  // range and number type. One draw more or less would shift every later fish.
  Random::Seed(123);
  for (GameObject* f : fish) {
    float z = Random::Range(30.0f, 250.0f);
    // The integer range leaves out its upper end, so this gives 0 or 1, and the x draw below gives
    // -15 to 14.
    int k = Random::Range(0, 2);
    float x = static_cast<float>(Random::Range(-15, 15));
    Vec3 p = f->transform()->position();
    EXPECT_EQ(p.z, z);
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(f->name, k ? "FishB" : "FishA");
    // The depth follows from z and takes no draw: a fish at 99.5 swims at 0, one at 100 or beyond
    // at -1.5.
    EXPECT_EQ(p.y, z < 100 ? 0.0f : -1.5f) << z;
    // Told the far end of its range before its own first tick.
    EXPECT_EQ(f->GetComponent<FishMovement>()->maxZ, 250);
  }
}

TEST_F(LevelSetup, SpawnedFishStayOnTheCourseAndNeverAtFifteen) {
  LevelController* lc = Stage(300, 600);
  lc->Init();
  bool sawMinus15 = false, sawBelow = false, sawSurface = false;
  for (GameObject* f : Fish(lc)) {
    Vec3 p = f->transform()->position();
    ASSERT_EQ(p.x, std::floor(p.x));
    ASSERT_GE(p.x, -15);
    ASSERT_LE(p.x, 14);
    ASSERT_GE(p.z, 30);
    ASSERT_LE(p.z, 300);
    // With 600 fish over 30 whole positions, missing -15 altogether by chance is about one in a
    // billion.
    sawMinus15 |= p.x == -15;
    sawBelow |= p.y == -1.5f;
    sawSurface |= p.y == 0;
  }
  EXPECT_TRUE(sawMinus15 && sawBelow && sawSurface);
  // The draw cannot be steered onto the boundary, so check it on its own.
  EXPECT_EQ(LevelController::SpawnY(100), -1.5f);
  // This is the largest float below 100, so the pair pins the boundary itself to the deeper side.
  EXPECT_EQ(LevelController::SpawnY(std::nextafter(100.0f, 0.0f)), 0);
}

TEST_F(LevelSetup, NoFishDrawsNothing) {
  LevelController* lc = Stage(200, 0);
  Random::Seed(5);
  lc->Init();
  // If Init had drawn anything, this would be a later number of the sequence than the first one
  // after seeding.
  float next = Random::Value();
  Random::Seed(5);
  EXPECT_EQ(Random::Value(), next);
  EXPECT_TRUE(Fish(lc).empty());
}

TEST_F(LevelSetup, InitHooksTheSavedSkinsBoatToNetRopeAndMarkersOneTickLater) {
  LevelController* lc = Stage(200, 0);
  gm->userData.skinUsed = 1;
  lc->Init();
  EXPECT_EQ(gm->Finish.get(), lc->finish->transform());
  EXPECT_EQ(lc->playerSkin.get(), skin);
  ASSERT_TRUE(skin->currSkin);
  EXPECT_FALSE(lc->playerControl) << "found only after the next physics tick";
  Frames(2);
  ASSERT_TRUE(lc->playerControl);
  PlayerControl* pc = lc->playerControl.get();
  EXPECT_EQ(pc->gameObject(), skin->currSkin.get());
  EXPECT_EQ(pc->net, skin->net);
  // The rope must hold the anchor of the new clone, which exists only once that boat has been
  // made.
  EXPECT_EQ(skin->ropeAttachment->target.get(), pc->ropeAttach.get());
  EXPECT_EQ(gm->Player.get(), pc->transform());
  EXPECT_EQ(pc->finishPoint, lc->finish->finishPoint);
  EXPECT_EQ(pc->sellPoint, lc->finish->sellPoint);
  EXPECT_EQ(pc->aquarium, lc->finish->aquarium);
  EXPECT_EQ(pc->resultPoint, lc->finish->resultPoint);
}

TEST_F(LevelSetup, TwoSkinChangesInOneFrameLeaveOneBoatThatBothHookUp) {
  LevelController* lc = Stage(200, 0);
  lc->Init();
  Frames(2);
  trawl::Ref<GameObject> first = skin->currSkin;
  lc->ChangeSkin(0);
  // No frame passes between the two changes, so the second comes before the first boat's delayed
  // hook-up. The stage must end with the last clone, not the one already replaced.
  lc->ChangeSkin(1);
  Frames(2);
  // A Ref reads as false once its object is destroyed, which shows the old boat is really gone and
  // not just hidden.
  EXPECT_FALSE(first);
  EXPECT_EQ(skin->gameObject()->GetComponentsInChildren<PlayerControl>().size(), 1u);
  ASSERT_TRUE(lc->playerControl);
  EXPECT_EQ(lc->playerControl->gameObject(), skin->currSkin.get());
  EXPECT_EQ(gm->Player.get(), lc->playerControl->transform());
  // The same skin again still makes a fresh clone.
  trawl::Ref<GameObject> second = skin->currSkin;
  lc->ChangeSkin(1);
  Frames(2);
  EXPECT_FALSE(second);
  EXPECT_TRUE(skin->currSkin);
}

TEST_F(LevelSetup, BrokenStagesSayWhatIsMissing) {
  GameObject* root = GameObject::Create("Stage9");
  LevelController* lc = root->AddComponent<LevelController>();
  lc->fishTotal = 3;
  lc->Init();
  // Frames run as well, so the hook-up that waits for a tick is also tried on a stage with no skin
  // to find.
  Frames(2);
  EXPECT_TRUE(Logged("stage \"Stage9\": no Finish", LogLevel::Error));
  EXPECT_TRUE(Logged("stage \"Stage9\": no PlayerSkin", LogLevel::Error));

  LevelController* empty = Stage(200, 2);
  empty->gameObject()->name = "Stage8";
  empty->fishType.clear();
  empty->Init();
  EXPECT_TRUE(Logged("stage \"Stage8\": fishTotal is 2 but fishType is empty", LogLevel::Error));
  // An index past the two entries must be reported with the index and the list size.
  skin->ChangeSkin(7);
  EXPECT_TRUE(Logged("no boat skin 7 (2 in the list)", LogLevel::Error));
}

TEST_F(LevelSetup, AStageSpawnsAtMostItsLimitOfFish) {
  LevelController* lc = Stage(300, 100000);
  lc->gameObject()->name = "Stage7";
  lc->Init();
  // The excess is cut off rather than refused: 100000 asked for still gives a full 1000 fish.
  EXPECT_EQ(Fish(lc).size(), static_cast<size_t>(LevelController::kMaxFish));
  EXPECT_TRUE(Logged("stage \"Stage7\": fishTotal is 100000; a stage spawns at most 1000 fish", LogLevel::Error));
}

TEST_F(LevelSetup, AFishTemplateThatIsNotThereStopsTheGameNamingIt) {
  UIManager* ui = UIManager::Instance();
  LevelController* lc = Stage(300, 5);
  lc->gameObject()->name = "Stage6";
  // The reference has a path but no template behind it, so the path is all the error can name.
  lc->fishType = {TemplateRef{"Prefabs/Fish/Gone", nullptr}};
  lc->Init();
  EXPECT_TRUE(Fish(lc).empty());
  EXPECT_EQ(ui->bootError, "stage \"Stage6\": fishType template \"Prefabs/Fish/Gone\" is missing or broken");
}

}  // namespace
}  // namespace trawl
