// The HUD: its catch counter and progress texts, and the HUD in play.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/booted_game.h"
#include "screens/ui_gameplay.h"
#include "screens/ui_tutorial.h"

namespace trawl {
namespace {

// Checks the HUD at two levels. The text functions are called directly with tables of inputs,
// without a game. The HudInPlay tests boot the whole game from a seeded record, switch it to a
// state and then read the HUD's widgets, the sounds played or the saved record. Two of them put a
// bare object in place of the game manager's boat, so that positions are exact and an effect is
// easy to find.
TEST(Hud, CatchCounterTurnsGoldAtTheCapacity) {
  struct Case {
    int fish, capacity;
    bool traderFail;
    const char* text;
  };
  // The capacity's color tag is never closed, as it ends the string; the count's own tag must be
  // closed, or the slash would turn gold as well.
  const Case cases[] = {
      {0, 10, false, "0/<color=#FBDA13>10"},
      {3, 10, false, "3/<color=#FBDA13>10"},
      {10, 10, false, "<color=#FBDA13>10</color>/<color=#FBDA13>10"},
      {9, 10, false, "9/<color=#FBDA13>10"},  // one lost to a hazard: plain again
      {4, 5, true, "4/<color=#FBDA13>5"},
      {5, 5, true, "<color=#FBDA13>5</color>/<color=#FBDA13>5"},
      {0, 55, false, "0/<color=#FBDA13>55"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UIGameplay::FishCountText(c.fish, c.capacity, c.traderFail), c.text) << c.fish << "/" << c.capacity;
}

TEST(Hud, ProgressIsFlooredAndFullAtOrPastTheFinish) {
  struct Case {
    float boat, finish;
    const char* text;
  };
  // Flooring shows at both ends: 149.85 of 150 is 99.9% and gives 99, and -0.75 is -0.5% and gives
  // -1, where cutting off the fraction would give 0.
  const Case cases[] = {
      {0, 150, "0%"}, {149.85f, 150, "99%"}, {150, 150, "100%"}, {200, 150, "100%"}, {-0.75f, 150, "-1%"},
      {75, 150, "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(UIGameplay::ProgressText(c.boat, c.finish), c.text) << c.boat;
}

// The HUD on the booted game: entry, the live progress, the home button, the
// tutorial release and the development key.

class HudInPlay : public test::BootedGame {
 protected:
  // The record has to be stored before Boot, which reads it. A failed ASSERT leaves only this
  // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop before they use a null `hud`.
  void BootInto(bool tutorialPending) {
    UserData d;
    d.tutorial = tutorialPending;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    hud = dynamic_cast<UIGameplay*>(ui()->uiGameplay.get());
    ASSERT_NE(hud, nullptr);
  }
  UIGameplay* hud = nullptr;
};

TEST_F(HudInPlay, EntryCounterFollowsTheCapacityOrTheTraderFailSwitch) {
  ASSERT_NO_FATAL_FAILURE(BootInto(false));
  Enter(UISTATE::INGAME);
  EXPECT_EQ(hud->fishCount->text, "0/<color=#FBDA13>10");
  EXPECT_EQ(hud->level->text, "1");
  EXPECT_EQ(hud->fillText->text, "0%");
  // A range of 10 makes the capacity 55, as the last check shows, but the trader fail switch
  // overrides it with 5 while it is on.
  gm()->SetUpgradeRange(10);
  gm()->isTraderFail = true;
  Enter(UISTATE::INGAME);
  EXPECT_EQ(hud->fishCount->text, "0/<color=#FBDA13>5");
  hud->UpgradeFishCount(4);
  EXPECT_EQ(hud->fishCount->text, "4/<color=#FBDA13>5");
  hud->UpgradeFishCount(5);
  EXPECT_EQ(hud->fishCount->text, "<color=#FBDA13>5</color>/<color=#FBDA13>5");
  gm()->isTraderFail = false;
  hud->UpgradeFishCount(54);
  EXPECT_EQ(hud->fishCount->text, "54/<color=#FBDA13>55");
}

TEST_F(HudInPlay, ProgressFollowsTheBoatFromTheOriginToTheFinish) {
  ASSERT_NO_FATAL_FAILURE(BootInto(false));
  Enter(UISTATE::INGAME);
  ASSERT_TRUE(gm()->IsGameplay);
  // Stand-ins for the boat and the finish, so the positions are exact.
  Transform* boat = GameObject::Create("Boat")->transform();
  Transform* finish = GameObject::Create("FinishMark")->transform();
  finish->SetPosition({0, 0, 150});
  gm()->Player = boat;
  gm()->Finish = finish;
  struct Case {
    float z;
    const char* text;
    float fill;
  };
  // Text and bar part ways behind the origin: at -0.75 the text says -1% while the bar stays at 0.
  // Past the finish both stop at full.
  const Case cases[] = {{0, "0%", 0}, {-0.75f, "-1%", 0}, {75, "50%", 0.5f}, {150, "100%", 1}, {160, "100%", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    boat->SetPosition({0, 0, c.z});
    Frames(1);
    EXPECT_EQ(hud->fillText->text, c.text);
    EXPECT_NEAR(hud->fill->fillAmount, c.fill, 1e-5);
  }
  // Once the game is over the progress freezes.
  gm()->IsGameplay = false;
  boat->SetPosition({0, 0, 75});
  Frames(1);
  EXPECT_EQ(hud->fillText->text, "100%");
}

TEST_F(HudInPlay, HomeIsIgnoredOutsidePlay) {
  ASSERT_NO_FATAL_FAILURE(BootInto(true));
  Enter(UISTATE::INGAME);  // the tutorial is pending: the boat waits
  ASSERT_FALSE(gm()->IsGameplay);
  Forget();
  hud->Home();
  Frames(2);
  EXPECT_EQ(Heard(SFX::ACCEPT), 0);
  EXPECT_EQ(Felt(), 0);
  EXPECT_FALSE(ui()->transition->activeSelf());
  // Setting only this flag turns the ignored call into an accepted one.
  gm()->IsGameplay = true;
  hud->Home();
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  EXPECT_TRUE(ui()->transition->activeSelf());
  Seconds(1.5);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_FALSE(gm()->IsGameplay);
}

TEST_F(HudInPlay, OnlyTheHudButtonClearsTheTutorialForGood) {
  ASSERT_NO_FATAL_FAILURE(BootInto(true));
  ui()->UIState(UISTATE::TUTORIAL, 0);
  Frames(2);
  auto* tutorial = ui()->tutorial->GetComponent<UITutorial>();
  ASSERT_NE(tutorial, nullptr);
  // Closing the tutorial screen only moves on to the HUD: the tutorial still counts as pending and
  // play has not begun. That takes the HUD's own button below.
  ASSERT_NO_FATAL_FAILURE(Tap(tutorial->closeTutor.get()));
  Frames(2);
  EXPECT_EQ(ui()->currState, UISTATE::INGAME);
  EXPECT_TRUE(gm()->Tutorial());
  EXPECT_FALSE(gm()->IsGameplay);
  EXPECT_TRUE(hud->closeTutor->gameObject()->activeSelf());
  EXPECT_FALSE(hud->home->transform()->parent()->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(Tap(hud->closeTutor.get()));
  EXPECT_FALSE(gm()->Tutorial());
  EXPECT_TRUE(gm()->IsGameplay);
  EXPECT_FALSE(hud->closeTutor->gameObject()->activeSelf());
  EXPECT_TRUE(hud->home->transform()->parent()->gameObject()->activeSelf());
  // Saved at once: a restart never shows it again.
  UserData saved;
  std::string problem;
  ASSERT_TRUE(UserData::FromJson(PlayerPrefs::Store().GetString(UserData::kKey), &saved, &problem)) << problem;
  EXPECT_FALSE(saved.tutorial);
}

TEST_F(HudInPlay, KeyQShowsTheNearMissOnTheBoatOnlyDuringPlay) {
  ASSERT_NO_FATAL_FAILURE(BootInto(false));
  // Puts a bare template at the near-miss effect's resource path, with a name of its own that Find
  // can look for under the boat.
  Engine::Get().Service<ResourceStore>().BuildTemplate(std::string(Const::PARTICLE_PATH) + "NearMiss",
                                                       Json{{"name", "NearMissFx"}}, "test");
  Transform* boat = GameObject::Create("Boat")->transform();
  gm()->Player = boat;
  Input::QueueKey(Key::Q);  // in the menu: nothing
  Seconds(0.2);
  EXPECT_EQ(boat->Find("NearMissFx"), nullptr);
  Enter(UISTATE::INGAME);
  // Set again after Enter, so the key acts on this object whatever entering play did to Player.
  gm()->Player = boat;
  Input::QueueKey(Key::Q);
  Seconds(0.2);
  Transform* fx = boat->Find("NearMissFx");
  ASSERT_NE(fx, nullptr);
  Seconds(0.8);
  EXPECT_NE(boat->Find("NearMissFx"), nullptr);
  Seconds(0.4);  // 1.16 s after it appeared
  EXPECT_EQ(boat->Find("NearMissFx"), nullptr);
}

}  // namespace
}  // namespace trawl
