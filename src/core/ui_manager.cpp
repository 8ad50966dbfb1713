#include "core/ui_manager.h"

#include "core/game_manager.h"
#include "core/object_helpers.h"
#include "core/pre_loader.h"
#include "core/ui_screen.h"
#include "effects/audio_manager.h"
#include "gameplay/skin_preview.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace trawl {

namespace {
// The screens in boot order: the loading screen, then the others, some after
// advancing the bar. check-content reads the same list.
struct ScreenStep {
  const char* name;
  // A pointer to member, so the table needs no manager object; Boot applies it to its own
  // instance.
  Ref<GameObject> UIManager::*slot;
  float barBefore;
};
// Entry 0 must stay the loading screen: Boot loads it separately, as the only active one, and
// starts its loop at 1.
const ScreenStep kScreens[] = {
    {"Loading", &UIManager::loadingScreen, 0}, {"MainMenu", &UIManager::mainMenu, 0.1f},
    {"Gameplay", &UIManager::gameplay, 0},     {"Tutorial", &UIManager::tutorial, 0},
    {"Shop", &UIManager::shop, 0.1f},          {"Settings", &UIManager::settings, 0},
    {"Win", &UIManager::win, 0},               {"Lose", &UIManager::lose, 0},
    {"CTA", &UIManager::cta, 0},               {"Leave", &UIManager::leave, 0.1f},
    {"Transition", &UIManager::transition, 0}, {"Raycast", &UIManager::raycast, 0},
};
}  // namespace

const std::vector<std::string>& UIManager::ScreenNames() {
  // Built on the first call and kept, so the returned reference stays valid for later callers.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ScreenStep& s : kScreens) n.push_back(s.name);
    return n;
  }();
  return names;
}

void UIManager::FirstTick() { StartBoot(); }

void UIManager::Init() { StartBoot(); }

// Keeps the handle so that Tick can tell a boot still running from one that ended without setting
// bootDone_.
void UIManager::StartBoot() {
  bootDone_ = false;
  boot_ = StartSequence(this, Boot());
}

// The load callback fills the slot, and a slot still null afterwards counts as the failure. Both
// pointers are used after a wait, so they must outlive it; Boot passes string literals and members
// of this manager.
Sequence UIManager::LoadScreen(const char* name, Ref<GameObject>* slot, bool active) {
  std::string path = std::string(Const::UI_PATH) + name;
  co_await PreLoader::Load(path, [slot](GameObject* go) { *slot = go; }, canvas.get(), active);
  if (!*slot) {
    // Without every screen the game cannot run; stop here and say which one and why.
    bootError = "screen template \"" + path + "\" is missing or broken";
    // An empty answer adds nothing, and the message then ends at "missing or broken".
    std::string why = Engine::Get().Service<ResourceStore>().WhyNot(path, ResourceKind::Template);
    if (!why.empty()) bootError += ": " + why;
    Log::Error("boot stopped: " + bootError);
  }
}

// An early co_return leaves bootDone_ false but bootError set, so Tick adds no second message for
// it.
Sequence UIManager::Boot() {
  // The loading screen first, so that the bar shows while the rest loads.
  if (!loadingScreen) {
    co_await LoadScreen(kScreens[0].name, &loadingScreen, true);
    if (!bootError.empty()) co_return;
  } else {
    // A loading screen already in its slot is reused, not cloned again.
    loadingScreen->SetActive(true);
  }
  // Needed before the loop, which moves the bar through it. If the root has no such controller,
  // the bar steps are skipped and the boot goes on.
  uiLoading = PreLoader::Get<LoadingScreen>(loadingScreen.get());

  // The other screens, one after another, inactive; some first advance the bar.
  for (size_t i = 1; i < std::size(kScreens); ++i) {
    const ScreenStep& step = kScreens[i];
    // Over a full boot the bar adds up to 1: 0.3 from the three table entries with 0.1, then 0.1 +
    // 0.1 + 0.1 + 0.3 + 0.1 in the later steps.
    if (step.barBefore > 0 && uiLoading) uiLoading->AddLoadingBar(step.barBefore);
    co_await LoadScreen(step.name, &(this->*step.slot), false);
    if (!bootError.empty()) co_return;
    // The loading screen draws above the menu; later screens stay inactive behind it.
    if (step.slot == &UIManager::mainMenu) loadingScreen->transform()->SetAsLastSibling();
  }
  // Each screen's controller, found once, with the bar advancing between groups.
  if (uiLoading) uiLoading->AddLoadingBar(0.1f);
  // The controllers are looked up only after the loop, when each load has been checked to have
  // filled its slot.
  uiMenu = PreLoader::Get<UIScreen>(mainMenu.get());
  uiGameplay = PreLoader::Get<UIScreen>(gameplay.get());
  uiLeave = PreLoader::Get<UIScreen>(leave.get());
  uiWin = PreLoader::Get<UIScreen>(win.get());
  uiLose = PreLoader::Get<UIScreen>(lose.get());
  if (uiLoading) uiLoading->AddLoadingBar(0.1f);
  uiShop = PreLoader::Get<UIScreen>(shop.get());
  uiSettings = PreLoader::Get<UIScreen>(settings.get());
  uiTransition = PreLoader::Get<TransitionScreen>(transition.get());
  if (uiLoading) uiLoading->AddLoadingBar(0.1f);
  co_await WaitForPhysicsTick();
  // A breath for the screens' first ticks before the managers prepare.
  if (uiLoading) uiLoading->AddLoadingBar(0.3f);
  co_await WaitForPhysicsTick();
  // The clips, then the game manager: frame rate, saved progress, skin rigs, the first stage.
  co_await AudioManager::Instance()->Preload();
  co_await GameManager::Instance()->Preload();
  // The settings' toggles and the shop's cards from the saved progress.
  if (uiSettings) co_await uiSettings->Prepare();
  if (uiShop) co_await uiShop->Prepare();
  // The bar's last step, held full for a second.
  if (uiLoading) uiLoading->AddLoadingBar(0.1f);
  co_await WaitForSeconds(1.0f);
  // Off the loading screen into the menu.
  if (uiLoading) uiLoading->FadeAnimation();
  UIState(UISTATE::MENU, 0.4f);
  // UIState only schedules the switch and returns, so this equal wait puts the music and the end
  // of the boot at about the time the menu appears.
  co_await WaitForSeconds(0.4f);
  // The music starts once the menu is up.
  AudioManager::Instance()->PlayBGM(BGM::WATER);
  bootDone_ = true;
}

void UIManager::UIState(UISTATE state, float duration) {
  if (raycast) raycast->SetActive(true);
  StartSequence(this, SwitchStateAfter(state, duration));
}

Sequence UIManager::SwitchStateAfter(UISTATE state, float seconds) {
  co_await WaitForSecondsRealtime(seconds);
  SwitchState(state);
}

namespace {
void SetRig(Component* c, bool on) {
  if (GameObject* rig = ParentObject(c)) rig->SetActive(on);
}
}  // namespace

void UIManager::SwitchState(UISTATE state) {
  GameManager* gm = GameManager::Instance();
  Component* newSkinRig = gm ? static_cast<Component*>(gm->getSkin.get()) : nullptr;
  Component* shopRig = gm ? static_cast<Component*>(gm->skinPreview.get()) : nullptr;
  switch (state) {
    case UISTATE::MENU:
      SetRig(newSkinRig, false);
      SetRig(shopRig, false);
      if (uiMenu) uiMenu->EnableUI();
      SetActive(loadingScreen, false);
      SetActive(leave, false);
      SetActive(mainMenu, true);
      SetActive(gameplay, false);
      SetActive(shop, false);
      SetActive(settings, false);
      SetActive(win, false);
      SetActive(lose, false);
      SetActive(cta, false);
      menuReached = true;
      break;
    case UISTATE::LEAVE:
      SetActive(leave, true);
      break;
    case UISTATE::INGAME:
      if (uiGameplay) uiGameplay->EnableUI();
      SetActive(tutorial, false);
      Time::SetTimeScale(1);
      SetActive(mainMenu, false);
      if (!(gm && gm->disableUIGameplay)) SetActive(gameplay, true);
      SetActive(shop, false);
      break;
    case UISTATE::SETTINGS:
      SetActive(settings, true);
      break;
    case UISTATE::WIN:
      SetRig(newSkinRig, true);
      SetActive(win, true);
      if (uiWin) uiWin->EnableUI();
      Time::SetTimeScale(1);
      SetActive(gameplay, false);
      SetActive(lose, false);
      break;
    case UISTATE::LOSE:
      SetActive(lose, true);
      if (uiLose) uiLose->EnableUI();
      Time::SetTimeScale(1);
      SetActive(gameplay, false);
      SetActive(win, false);
      break;
    case UISTATE::SHOP:
      SetRig(shopRig, true);
      if (uiShop) uiShop->EnableUI();
      SetActive(shop, true);
      break;
    case UISTATE::TUTORIAL:
      SetActive(tutorial, true);
      SetActive(mainMenu, false);
      SetActive(shop, false);
      break;
    case UISTATE::CTA:
      SetActive(win, false);
      SetActive(lose, false);
      SetActive(cta, true);
      break;
  }
  currState = state;
  SetActive(raycast, false);
}

void UIManager::Tick() {
  // Setting bootError makes this condition false on the next tick, so the message is logged once.
  if (!bootDone_ && bootError.empty() && !menuReached && !boot_.running()) {
    // The boot ended without reaching its end or naming a screen: something it
    // ran failed. Say so, so that nobody waits on the loading screen forever.
    bootError = "the boot stopped on an unexpected error (see the errors above)";
    Log::Error("boot stopped: " + bootError);
  }
  if (!Input::GetKeyDown(Key::Back)) return;
  // Ignored until the boot has shown the menu: the dialogs and the sound
  // player are not ready before that.
  if (!menuReached || !raycast || raycast->activeInHierarchy()) return;
  UIScreen* screen = nullptr;
  // INGAME, WIN, LOSE, TUTORIAL and CTA have no entry, so the back key does nothing in them.
  switch (currState) {
    case UISTATE::MENU: screen = uiMenu.get(); break;
    case UISTATE::LEAVE: screen = uiLeave.get(); break;
    case UISTATE::SETTINGS: screen = uiSettings.get(); break;
    case UISTATE::SHOP: screen = uiShop.get(); break;
    default: break;
  }
  if (screen) screen->Back();
}

void UIManager::StartTransition(float delay, bool loadStage) {
  SetActive(transition, true);
  if (uiTransition) StartSequence(uiTransition.get(), uiTransition->_StartTransition(delay, loadStage));
}

void UIManager::StartTransitionPlay() {
  SetActive(transition, true);
  if (uiTransition) StartSequence(uiTransition.get(), uiTransition->_StartTransitionPlay());
}

void UIManager::RaycastTarget(bool act) { SetActive(raycast, act); }

// The names are separate strings, so renaming a member does not change the name it is registered
// under.
void UIManager::Fields(FieldTable<UIManager>& t) {
  t.Add("canvas", &UIManager::canvas);
  t.Add("loadingScreen", &UIManager::loadingScreen);
  t.Add("mainMenu", &UIManager::mainMenu);
  t.Add("gameplay", &UIManager::gameplay);
  t.Add("leave", &UIManager::leave);
  t.Add("win", &UIManager::win);
  t.Add("lose", &UIManager::lose);
  t.Add("shop", &UIManager::shop);
  t.Add("settings", &UIManager::settings);
  t.Add("raycast", &UIManager::raycast);
  t.Add("transition", &UIManager::transition);
  t.Add("tutorial", &UIManager::tutorial);
  t.Add("cta", &UIManager::cta);
  t.Add("uiLoading", &UIManager::uiLoading);
  t.Add("uiMenu", &UIManager::uiMenu);
  t.Add("uiGameplay", &UIManager::uiGameplay);
  t.Add("uiLeave", &UIManager::uiLeave);
  t.Add("uiWin", &UIManager::uiWin);
  t.Add("uiLose", &UIManager::uiLose);
  t.Add("uiTransition", &UIManager::uiTransition);
  t.Add("uiSettings", &UIManager::uiSettings);
  t.Add("uiShop", &UIManager::uiShop);
  t.Add("currState", &UIManager::currState);
  // Registered through a getter that returns a copy, unlike the plain fields above.
  t.Property("bootError", [](UIManager& m) { return m.bootError; });
  t.Message("Init", &UIManager::Init);
  t.Message("StartTransitionPlay", &UIManager::StartTransitionPlay);
  t.Message("RaycastTarget", &UIManager::RaycastTarget);
}

}  // namespace trawl
