// The fisherman's walk and the sale of the catch into the aquarium.
#include <iostream>
#include <nlohmann/json.hpp>

#include "effects/audio_manager.h"
#include "gameplay/gameplay_fixture.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "support/offline_mix.h"
#include "support/recording_audio_backend.h"

namespace trawl {
namespace {

using test::Near;

class Sale : public test::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    stage = MakeStage(150);
    boat = MakeBoat({0, 0, 155});
    Hook(stage, boat);
    cam = GameObject::Create("Rig")->AddComponent<CameraMovement>();
    gm->camMove = cam;
    boat->character = Ref(MakeTemplate("Test/Fisherman", {{"name", "Fisherman"}}));
    gm->IsGameplay = true;
    Frames(1);
  }
  // Fish in the net, as the catch leaves them.
  std::vector<FishMovement*> Catch(int n) {
    std::vector<FishMovement*> out;
    for (int i = 0; i < n; ++i) {
      FishMovement* f = MakeFish({0, 0, 150});
      f->gameObject()->name = "fish" + std::to_string(i);
      f->stopMove = true;
      f->transform()->SetParent(boat->net->transform());
      boat->AddFish(f->gameObject());
      out.push_back(f);
    }
    return out;
  }
  // A fisherman already at the sell point, as SpawnCharacter leaves him.
  Transform* Fisherman() {
    Transform* man = GameObject::Create("Fisherman", stage->transform())->transform();
    man->SetPosition(boat->sellPoint->position());
    gm->Player = man;
    boat->anim = man->gameObject()->AddComponent<Animator>();
    return man;
  }
  LevelController* stage = nullptr;
  PlayerControl* boat = nullptr;
  CameraMovement* cam = nullptr;
  std::vector<test::RecordingBackend::Call> calls;  // outlives the engine's sound card
};

TEST_F(Sale, FishermanStepsAshoreAndWalksToTheSellPoint) {
  Vec3 boatAt = boat->transform()->position();
  boat->SpawnCharacter();
  Transform* man = gm->Player.get();
  ASSERT_NE(man, boat->transform());
  EXPECT_EQ(man->gameObject()->name, "Fisherman");
  EXPECT_EQ(man->parent(), stage->transform());
  EXPECT_TRUE(Near(man->position(), {boatAt.x - 2, 0.5f, boatAt.z}));
  Vec3 goal = boat->sellPoint->position();
  EXPECT_NEAR(Angle(man->rotation(), LookRotation(goal - man->position())), 0, 0.01);
  Seconds(0.5 + 1.0 / 60);
  EXPECT_TRUE(Near(cam->offset, {0, 5, -7}, 1e-3f));  // the finish framing
  Seconds(1.05);  // 1.57 s
  EXPECT_TRUE(Near(man->position(), goal, 1e-3f));
  // He turns to face the dock (0.3 s), the empty net is sold at once, and he
  // turns toward the result point (0.2 s).
  Seconds(0.5);  // 2.07 s
  EXPECT_NEAR(Angle(man->rotation(), Euler(0, -90, 0)), 0, 1);
  Seconds(0.6);  // 2.67 s: the walk of 0.5 s is over
  EXPECT_TRUE(Near(man->position(), boat->resultPoint->position(), 1e-3f));
  EXPECT_NEAR(cam->offset.x, 0.85, 1e-3);  // the aquarium framing
  EXPECT_TRUE(gm->IsGameplay);
  Seconds(0.3);  // 0.8 s after the walk began
  EXPECT_FALSE(gm->IsGameplay);  // won
  EXPECT_NEAR(Angle(man->rotation(), Identity()), 0, 1);
  EXPECT_EQ(gm->TempMoney, 100 + 20 * gm->UpgradeIncome()) << "only the win bonus";
}

TEST_F(Sale, EachFishEarnsTwiceTheIncomeLevelPlusThree) {
  for (int income : {0, 4}) {
    SCOPED_TRACE(income);
    gm->userData.upgradeIncome = income;
    gm->TempMoney = 0;
    Catch(1);
    Fisherman();
    StartSequence(boat, boat->SellFish());
    EXPECT_EQ(gm->TempMoney, 2 * income + 3);  // 3 at level 0, 11 at level 4
    Seconds(3);
    boat->fishes.clear();
    boat->fishCount = 0;
  }
}

TEST_F(Sale, AStageWithoutAnAquariumStillPaysForTheCatchAndSaysSo) {
  auto fish = Catch(2);
  Transform* man = Fisherman();
  boat->aquarium = nullptr;
  StartSequence(boat, boat->SellFish());
  EXPECT_TRUE(Logged("the stage has no aquarium", LogLevel::Error));
  Seconds(3);
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_EQ(gm->TempMoney, 2 * (2 * gm->UpgradeIncome() + 3) + 100 + 20 * gm->UpgradeIncome());
  for (FishMovement* f : fish) {
    EXPECT_EQ(f->transform()->parent(), man) << "kept by the fisherman";
    EXPECT_TRUE(Near(f->transform()->localScale, Vec3(1), 1e-3f));
  }
}

TEST_F(Sale, TenFishJumpOneAfterAnotherAndSwimInTheAquariumInHandOverOrder) {
  auto fish = Catch(10);
  Transform* man = Fisherman();
  StartSequence(boat, boat->SellFish());
  // The first is handed over at once: above and behind the fisherman, too small to see.
  EXPECT_EQ(fish[0]->transform()->parent(), boat->aquarium.get());
  EXPECT_TRUE(Near(fish[0]->transform()->localScale, Vec3(0)));
  EXPECT_TRUE(Near(fish[0]->transform()->position(), man->TransformPoint({0, 0.8f, -0.3f}), 1e-3f));
  EXPECT_EQ(fish[1]->transform()->parent(), boat->net->transform());
  // Watch each hand-over (the fish leaves the net) and each landing.
  std::vector<double> handed(10, -1), landed(10, -1);
  handed[0] = 0;
  double t0 = engine->time();
  while (engine->time() - t0 < 2.2) {
    Frames(1);
    double t = engine->time() - t0;
    for (size_t i = 0; i < 10; ++i) {
      if (handed[i] < 0 && fish[i]->transform()->parent() == boat->aquarium.get()) handed[i] = t;
      if (landed[i] < 0 && fish[i]->isAquarium) {
        landed[i] = t;
        EXPECT_TRUE(Near(fish[i]->transform()->position(), boat->aquarium->position(), 0.1f)) << i;
        for (size_t k = 0; k < i; ++k) EXPECT_GE(landed[k], 0) << "fish " << k << " lands before fish " << i;
      }
    }
  }
  const double frame = 1.0 / 60 + 1e-6;
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(handed[i], 0.15 * static_cast<double>(i), frame);
    EXPECT_NEAR(landed[i] - handed[i], 0.6, frame);
  }
  for (auto* f : fish) EXPECT_FALSE(f->stopMove);
  EXPECT_EQ(gm->TempMoney, 10 * (2 * gm->UpgradeIncome() + 3));
  // 1.5 s of hand-overs (the last wait included), then 0.2 s turning and 0.8 s walking: 2.5 s.
  EXPECT_TRUE(gm->IsGameplay);
  Seconds(0.35);
  EXPECT_FALSE(gm->IsGameplay);
}

// Each landing belongs to the fish that lands, not to a count of landings:
// a fish lost in the air must not leave the next one without its splash.
TEST_F(Sale, AFishLostInFlightLeavesEveryOtherLandingItsOwn) {
  auto fish = Catch(3);
  Fisherman();
  StartSequence(boat, boat->SellFish());
  Seconds(0.2);  // the first in the air, the second just handed over
  Destroy(fish[0]->gameObject());
  Seconds(1.5);
  EXPECT_TRUE(fish[1]->isAquarium);
  EXPECT_TRUE(fish[2]->isAquarium);
  auto splash = Effects("Water_Splash");
  ASSERT_EQ(splash.size(), 2u);
  for (GameObject* s : splash) EXPECT_TRUE(Near(s->transform()->position(), boat->aquarium->position(), 0.1f));
}

TEST_F(Sale, EffectsMarkEachHandOverEachLandingAndTheEnd) {
  Catch(2);
  Transform* man = Fisherman();
  StartSequence(boat, boat->SellFish());
  Seconds(0.1);
  auto sold = Effects("SellFish");
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_EQ(sold[0]->transform()->parent(), man) << "on the fisherman";
  Seconds(0.6);  // the first fish landed at 0.6 s
  auto splash = Effects("Water_Splash");
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_TRUE(Near(splash[0]->transform()->position(), boat->aquarium->position(), 0.1f));
  Seconds(2);
  EXPECT_FALSE(gm->IsGameplay);
  auto confetti = Effects("Confetti_Direct");
  ASSERT_EQ(confetti.size(), 2u);
  Vec3 result = boat->resultPoint->position();
  for (GameObject* c : confetti) EXPECT_EQ(c->transform()->parent(), stage->transform());
  EXPECT_TRUE(Near(confetti[0]->transform()->position(), result + Vec3(1.5f, 0, 0)));
  EXPECT_TRUE(Near(confetti[1]->transform()->position(), result - Vec3(1.5f, 0, 0)));
  for (const char* reaction : {"Happy", "Angry", "HappyChar", "SadChar"}) EXPECT_TRUE(Effects(reaction).empty());
}

TEST_F(Sale, TraderReactionsReplaceTheWalkAndStillWin) {
  for (int fail = 0; fail < 2; ++fail) {
    SCOPED_TRACE(fail);
    gm->isTraderFail = fail;
    gm->isTraderSuccess = !fail;
    gm->IsGameplay = true;
    Transform* man = Fisherman();
    Vec3 at = man->position();
    StartSequence(boat, boat->SellFish());
    EXPECT_FALSE(gm->IsGameplay) << "an empty net with a reaction wins at once";
    Seconds(2);
    EXPECT_TRUE(Near(man->position(), at)) << "no walk to the result point";
    EXPECT_NEAR(cam->offset.y, 3, 1e-3) << "the result framing";
    // No animation set here: the animator names the state it was asked for.
    EXPECT_TRUE(Logged(fail ? "cannot play \"Sad\"" : "cannot play \"Happy\"", LogLevel::Warning));
    EXPECT_FALSE(Logged("cannot play \"Walk\"", LogLevel::Warning));
    // The fisherman's and the trader's reactions stay put on them.
    auto mine = Effects(fail ? "SadChar" : "HappyChar"), trader = Effects(fail ? "Angry" : "Happy");
    ASSERT_EQ(mine.size(), 1u);
    ASSERT_EQ(trader.size(), 1u);
    EXPECT_EQ(mine[0]->transform()->parent(), man);
    EXPECT_EQ(trader[0]->transform()->parent(), stage->finish->seller.get());
    cam->ResetCamera();
    Log::Clear();
  }
}

// The sale stacks one "BuyButton" per fish every 0.15 s and a splash per
// landing over the water loop. Recorded as the game asks for them and mixed
// as the sound card mixes them, a full net must neither clip nor come out
// louder than selling a single fish.
TEST_F(Sale, ATenFishSaleOverTheMusicNeverClipsAndIsAsLoudAsOne) {
  engine->Service<AudioSystem>().SetBackend(std::make_unique<test::RecordingBackend>(&calls));
  auto* audio = GameObject::Create("Managers")->AddComponent<AudioManager>();
  SequenceHandle load = StartSequence(audio, audio->Preload());
  for (int i = 0; i < 120 && load.running(); ++i) Frames(1);
  ASSERT_FALSE(load.running());
  audio->PlayBGM(BGM::WATER);
  ASSERT_EQ(calls.size(), 1u);
  const test::TimedVoice music{0, calls[0].file, calls[0].volume, true};
  constexpr double kSaleAt = 1.0;  // into the render: the music is under way

  struct Heard {
    test::Mix mix;
    double end = 0;  // when the hand-overs are over and the cheer starts
  };
  int plain = 0;  // what a bare sum would clip, for the record
  auto sell = [&](int fish) {
    calls.clear();
    Catch(fish);
    Fisherman();
    const double t0 = engine->time();
    std::vector<test::TimedVoice> voices{music};
    double cheer = -1;
    size_t seen = 0;
    StartSequence(boat, boat->SellFish());
    while (engine->time() - t0 < 4) {
      for (; seen < calls.size(); ++seen) {
        const auto& c = calls[seen];
        if (c.op != "Play") continue;
        const double at = kSaleAt + engine->time() - t0;
        voices.push_back({at, c.file, c.volume, c.loop});
        if (cheer < 0 && c.clip == "Audio/SFX/Finish_Cheer") cheer = at;
      }
      Frames(1);
    }
    boat->fishes.clear();
    boat->fishCount = 0;
    EXPECT_GT(cheer, kSaleAt) << "the sale ends with the cheer";
    plain = test::RenderMix(voices, cheer + 3.5, true).clipped;

    return Heard{test::RenderMix(voices, cheer + 3.5), cheer};
  };
  const Heard one = sell(1), ten = sell(10);
  ASSERT_EQ(one.mix.error, "");
  ASSERT_EQ(ten.mix.error, "");
  const double oneDb = test::LoudestDb(one.mix, kSaleAt, one.end);
  const double tenDb = test::LoudestDb(ten.mix, kSaleAt, ten.end);
  std::cout << "sale loudness (loudest 400 ms): one fish " << oneDb << " dB, ten fish " << tenDb << " dB; clipped "
            << one.mix.clipped << " / " << ten.mix.clipped << " samples (a bare 16-bit sum of ten: " << plain << ")\n";
  EXPECT_EQ(one.mix.clipped, 0);
  EXPECT_EQ(ten.mix.clipped, 0);
  EXPECT_NEAR(tenDb, oneDb, 1.0);
  EXPECT_GT(oneDb, -30.0) << "the sale is heard at all";
}

}  // namespace
}  // namespace trawl
