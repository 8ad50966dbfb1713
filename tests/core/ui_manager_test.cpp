// The boot on the real content (screens cloned in order behind the loading
// bar, the first stage loaded behind the menu), the state switch and the back key.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/ui_screen.h"
#include "gameplay/level_controller.h"
#include "gameplay/skin_preview.h"
#include "platform/anim/animator.h"
#include "platform/input.h"
#include "screens/ui_loading.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Boot : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(StartGame(&error)) << error;
  }
  UIManager* ui() { return UIManager::Instance(); }
  void BootToMenu() {
    for (int i = 0; i < 600 && !ui()->menuReached; ++i) Frames(1);
    ASSERT_TRUE(ui()->menuReached) << BootError();
  }
};

TEST_F(Boot, ReachesTheMenuOverTheFirstStageWithAFullBar) {
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_TRUE(ui()->mainMenu->activeSelf());
  EXPECT_FALSE(ui()->raycast->activeSelf());
  auto* loading = dynamic_cast<UILoading*>(ui()->uiLoading.get());
  ASSERT_NE(loading, nullptr);
  EXPECT_NEAR(loading->currValue, 1.0f, 1e-5);
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(gm->CurrLevel, 1);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u);
  EXPECT_EQ(Engine::Get().scene().FindByName("Environment"), nullptr);  // the placeholder is gone
  EXPECT_FALSE(gm->IsGameplay);
  // Every screen exists; only the menu shows.
  for (auto* s : {&ui()->gameplay, &ui()->tutorial, &ui()->shop, &ui()->settings, &ui()->win, &ui()->lose,
                  &ui()->cta, &ui()->leave, &ui()->transition}) {
    ASSERT_TRUE(*s);
    EXPECT_FALSE((*s)->activeSelf()) << (*s)->name;
  }
  EXPECT_FALSE(ui()->loadingScreen->activeSelf());
}

TEST_F(Boot, BackKeyIsIgnoredBeforeTheMenuAndThenOpensAndClosesLeave) {
  Frames(10);
  Input::QueueKey(Key::Back);
  Frames(2);
  EXPECT_NE(ui()->currState, UISTATE::LEAVE);
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  Seconds(0.5);
  Input::QueueKey(Key::Back);
  Frames(2);
  EXPECT_EQ(ui()->currState, UISTATE::LEAVE);
  EXPECT_TRUE(ui()->leave->activeSelf());
  EXPECT_TRUE(ui()->mainMenu->activeSelf());  // the dialog opens over the menu
  Input::QueueKey(Key::Back);
  Frames(1);
  EXPECT_EQ(ui()->currState, UISTATE::LEAVE);  // closing waits 0.33 s behind the blocker
  Input::QueueKey(Key::Back);                  // ignored while the blocker is up
  Seconds(0.4);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_FALSE(ui()->leave->activeSelf());
}

TEST_F(Boot, TransitionReloadsTheStageAndEndsInMenuEvenAtTimeScaleZero) {
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  GameManager* gm = GameManager::Instance();
  for (bool callToAction : {false, true}) {
    SCOPED_TRACE(callToAction);
    gm->isCallToAction = callToAction;
    Ref<LevelController> before = gm->LevelController;
    Time::SetTimeScale(0);
    ui()->StartTransition(0, false);
    EXPECT_TRUE(ui()->transition->activeSelf());
    Seconds(1.5);
    EXPECT_EQ(ui()->currState, callToAction ? UISTATE::CTA : UISTATE::MENU);
    EXPECT_FALSE(ui()->transition->activeSelf());
    EXPECT_FALSE(before);  // the old stage is gone
    EXPECT_TRUE(gm->LevelController);
    Time::SetTimeScale(1);
    ui()->SwitchState(UISTATE::MENU);
  }
}

// The loading screen plays its closing animation, and the menu's switch
// 0.4 s later hides it, before that animation's own 0.67 s are over.
TEST_F(Boot, TheMenuHidesTheLoadingScreenWhileItIsStillClosing) {
  float closing = -1;
  for (int i = 0; i < 600 && !ui()->menuReached; ++i) {
    auto* loading = dynamic_cast<UILoading*>(ui()->uiLoading.get());
    if (closing < 0 && loading && loading->anim && loading->anim->state() == "Close") closing = Time::time();
    Frames(1);
  }
  ASSERT_TRUE(ui()->menuReached) << BootError();
  ASSERT_GE(closing, 0) << "the loading screen never closed";
  EXPECT_NEAR(Time::time() - closing, 0.4f, 0.04f);
  EXPECT_FALSE(ui()->loadingScreen->activeSelf());
}

class States : public test::GameTest {};

TEST_F(States, StateSwitchRaisesTheBlockerAtOnceAndSwitchesLater) {
  auto* ui = QuietUi();
  ui->raycast = GameObject::Create("blocker");
  ui->raycast->SetActive(false);
  ui->UIState(UISTATE::SETTINGS, 0);
  EXPECT_TRUE(ui->raycast->activeSelf());
  EXPECT_EQ(ui->currState, UISTATE::MENU);  // a wait of 0 still waits for the next resume
  Frames(1);
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  EXPECT_FALSE(ui->raycast->activeSelf());

  ui->UIState(UISTATE::MENU, 0.5f);
  Seconds(0.4);
  EXPECT_TRUE(ui->raycast->activeSelf());
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  Seconds(0.15);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
}

TEST_F(States, IngameWithTheHudDisabledStillHidesMenuAndShop) {
  GameManager* gm = GameManager::Instance();
  gm->disableUIGameplay = true;
  auto* ui = QuietUi();
  ui->mainMenu = GameObject::Create("menu");
  ui->gameplay = GameObject::Create("hud");
  ui->shop = GameObject::Create("shop");
  ui->gameplay->SetActive(false);
  Time::SetTimeScale(0.5f);
  ui->SwitchState(UISTATE::INGAME);
  EXPECT_FALSE(ui->mainMenu->activeSelf());
  EXPECT_FALSE(ui->shop->activeSelf());
  EXPECT_FALSE(ui->gameplay->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

// A screen that counts what the UI manager asks of it.
struct ProbeScreen : UIScreen {
  int refreshed = 0, backs = 0;
  void EnableUI() override { ++refreshed; }
  void Back() override { ++backs; }
};

TEST_F(States, EachStateRefreshesOnlyItsOwnScreenAndTheBackKeyGoesToTheCurrentOne) {
  auto* ui = QuietUi();
  ui->raycast = GameObject::Create("blocker");
  auto probe = [](const char* name) { return GameObject::Create(name)->AddComponent<ProbeScreen>(); };
  ProbeScreen* menu = probe("menu");
  ProbeScreen* hud = probe("hud");
  ProbeScreen* win = probe("win");
  ProbeScreen* lose = probe("lose");
  ProbeScreen* shop = probe("shop");
  ProbeScreen* leave = probe("leave");
  ProbeScreen* settings = probe("settings");
  ui->uiMenu = menu;
  ui->uiGameplay = hud;
  ui->uiWin = win;
  ui->uiLose = lose;
  ui->uiShop = shop;
  ui->uiLeave = leave;
  ui->uiSettings = settings;
  struct Case {
    UISTATE state;
    ProbeScreen* refreshed;  // the screen its entry refreshes
    ProbeScreen* back;       // the screen the back key goes to
  };
  const Case cases[] = {
      {UISTATE::MENU, menu, menu},      {UISTATE::INGAME, hud, nullptr},       {UISTATE::WIN, win, nullptr},
      {UISTATE::LOSE, lose, nullptr},   {UISTATE::SHOP, shop, shop},           {UISTATE::LEAVE, nullptr, leave},
      {UISTATE::SETTINGS, nullptr, settings}, {UISTATE::TUTORIAL, nullptr, nullptr}, {UISTATE::CTA, nullptr, nullptr},
  };
  ProbeScreen* all[] = {menu, hud, win, lose, shop, leave, settings};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    for (ProbeScreen* p : all) p->refreshed = p->backs = 0;
    ui->SwitchState(c.state);
    for (ProbeScreen* p : all) EXPECT_EQ(p->refreshed, p == c.refreshed ? 1 : 0) << p->gameObject()->name;
    // The manager is disabled so it never boots: run its tick by hand in
    // the frame that saw the key.
    Input::QueueKey(Key::Back);
    Frames(1);
    ui->Tick();
    for (ProbeScreen* p : all) EXPECT_EQ(p->backs, p == c.back ? 1 : 0) << p->gameObject()->name;
  }
}

// Which screens each state turns on and which it turns off, found by running
// the switch once from everything hidden and once from everything shown.
// What a state does not name (the tutorial overlay on MENU, the transition
// screen always) keeps whatever it had.
TEST_F(States, EachStateShowsAndHidesExactlyItsScreensAndRigs) {
  auto* ui = QuietUi();
  GameManager* gm = GameManager::Instance();
  auto rig = [](const char* name) {
    GameObject* r = GameObject::Create(name);
    return std::pair{r, GameObject::Create("turntable", r->transform())};
  };
  auto [shopRig, shopTable] = rig("shopRig");
  auto [newRig, newTable] = rig("newRig");
  gm->skinPreview = shopTable->AddComponent<SkinPreview>();
  gm->getSkin = newTable->AddComponent<GetSkin>();
  struct Named {
    const char* name;
    Ref<GameObject>* slot;
  };
  const Named screens[] = {
      {"loading", &ui->loadingScreen}, {"menu", &ui->mainMenu},  {"hud", &ui->gameplay}, {"leave", &ui->leave},
      {"win", &ui->win},               {"lose", &ui->lose},      {"shop", &ui->shop},    {"settings", &ui->settings},
      {"transition", &ui->transition}, {"tutorial", &ui->tutorial}, {"cta", &ui->cta},
  };
  std::vector<GameObject*> all{shopRig, newRig};
  for (const Named& n : screens) {
    *n.slot = GameObject::Create(n.name);
    all.push_back(n.slot->get());
  }
  ui->raycast = GameObject::Create("blocker");
  auto run = [&](UISTATE state, bool from) {
    for (GameObject* o : all) o->SetActive(from);
    ui->raycast->SetActive(true);
    Time::SetTimeScale(0.25f);
    ui->SwitchState(state);
    EXPECT_FALSE(ui->raycast->activeSelf());
    EXPECT_EQ(ui->currState, state);
    std::set<std::string> changed;
    for (GameObject* o : all)
      if (o->activeSelf() != from) changed.insert(o->name);
    return changed;
  };
  struct Case {
    UISTATE state;
    std::set<std::string> on, off;
    bool realTime;  // the time scale is put back to 1
  };
  const Case cases[] = {
      {UISTATE::MENU,
       {"menu"},
       {"newRig", "shopRig", "loading", "leave", "hud", "shop", "settings", "win", "lose", "cta"},
       false},
      {UISTATE::LEAVE, {"leave"}, {}, false},
      {UISTATE::INGAME, {"hud"}, {"tutorial", "menu", "shop"}, true},
      {UISTATE::SETTINGS, {"settings"}, {}, false},
      {UISTATE::WIN, {"newRig", "win"}, {"hud", "lose"}, true},
      {UISTATE::LOSE, {"lose"}, {"hud", "win"}, true},
      {UISTATE::SHOP, {"shopRig", "shop"}, {}, false},
      {UISTATE::TUTORIAL, {"tutorial"}, {"menu", "shop"}, false},
      {UISTATE::CTA, {"cta"}, {"win", "lose"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(run(c.state, false), c.on);
    EXPECT_EQ(run(c.state, true), c.off);
    EXPECT_EQ(Time::timeScale(), c.realTime ? 1.0f : 0.25f);
  }
  Time::SetTimeScale(1);
}

// Each request runs on its own clock; the first switch to run already
// lowers the blocker, and the state ends as the last switch left it.
TEST_F(States, PendingSwitchesRunEachOnItsOwnDelay) {
  auto* ui = QuietUi();
  ui->raycast = GameObject::Create("blocker");
  ui->UIState(UISTATE::SHOP, 0.5f);
  ui->UIState(UISTATE::SETTINGS, 0.1f);
  Seconds(0.2);
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  EXPECT_FALSE(ui->raycast->activeSelf());  // although SHOP is still to come
  Seconds(0.4);
  EXPECT_EQ(ui->currState, UISTATE::SHOP);
}

}  // namespace
}  // namespace trawl
