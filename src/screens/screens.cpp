/*
 * Holds the behaviour of the menu, HUD, tutorial, settings, leave, result and shop screens. The
 * controllers wire their buttons in FirstTick, Init or EnableUI, fill their labels from
 * GameManager, and answer most clicks with sound and vibration before asking UIManager for another
 * state or a transition. Widget references are tested before use, so a partly wired screen still
 * runs, while GameManager and UIManager are mostly used unchecked and must exist first. The Fields
 * functions expose members and callable messages by name.
 */
#include "screens/screens.h"

#include <algorithm>
#include <cmath>

#include "core/chronos.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "effects/audio_manager.h"
#include "platform/device.h"
#include "platform/registry.h"

namespace trawl {

namespace {
// Confirming and navigating buttons all give the same feedback.
void Feedback(SFX sfx = SFX::ACCEPT) {
  // Without an AudioManager the sound is skipped and the vibration still happens.
  if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(sfx);
  Engine::Get().Service<Device>().Vibrate(25);
}
// Callers that start a Close animation pass a delay, so the state change does not cut the
// animation off.
void Request(UISTATE s, float delay = 0) { UIManager::Instance()->UIState(s, delay); }
void SetText(const Ref<RichTextLabel>& l, const std::string& s) {
  if (l) l->text = s;
}
void PlayAnim(const Ref<Animator>& a, const char* state) {
  if (a) a->Play(state);
}
}  // namespace

std::string CoinText(int amount) { return "<sprite=22> " + std::to_string(amount); }

// ---------------------------------------------------------------- menu

void UIMenu::FirstTick() {
  anim = GetComponent<Animator>();
  if (settings) settings->AddListener([this] { Setting(); });
  if (play) play->AddListener([this] { Play(); });
  if (shop) shop->AddListener([this] { Shop(); });
}

// The labels are a snapshot taken here; a later change of money or upgrades shows only when
// EnableUI runs again.
void UIMenu::EnableUI() {
  GameManager* gm = GameManager::Instance();
  SetText(money, std::to_string(gm->Money()));
  SetText(level, "LEVEL " + std::to_string(gm->Level()));
  // The price depends on the current level l: level 1 costs 250, level 9 costs 1450.
  auto price = [](int l) { return 150 * l + 100; };
  auto upgrade = [&](const Ref<Button>& button, const Ref<RichTextLabel>& lvl, const Ref<RichTextLabel>& cost,
                     const char* name, int l) {
    // Level 10 is the cap, where the button is off and both labels say MAX whatever the money.
    // Below it, having exactly the price is enough: at level 3, 550 coins enable the button.
    if (button) button->interactable = l < 10 && gm->Money() >= price(l);
    SetText(lvl, std::string(name) + " LVL " + (l < 10 ? std::to_string(l) : "MAX"));
    SetText(cost, l < 10 ? "<sprite=22> " + std::to_string(price(l)) : "MAX");
  };
  upgrade(upIncome, lvlIncome, priceIncome, "INCOME", gm->UpgradeIncome());
  upgrade(upRange, lvlRange, priceRange, "SIZE", gm->UpgradeRange());
}

void UIMenu::Play() {
  Feedback();
  // While Tutorial() is true, play leads to the tutorial screen first, whose close button then
  // requests INGAME.
  Request(GameManager::Instance()->Tutorial() ? UISTATE::TUTORIAL : UISTATE::INGAME);
}

void UIMenu::Setting() {
  Feedback();
  Request(UISTATE::SETTINGS);
}

void UIMenu::Shop() {
  Feedback();
  Request(UISTATE::SHOP);
}

// Binds each string to a member or, through Message, to a method. The strings are literals, so
// renaming a member leaves its key as it was.
void UIMenu::Fields(FieldTable<UIMenu>& t) {
  t.Add("anim", &UIMenu::anim);
  t.Add("money", &UIMenu::money);
  t.Add("level", &UIMenu::level);
  t.Add("settings", &UIMenu::settings);
  t.Add("play", &UIMenu::play);
  t.Add("shop", &UIMenu::shop);
  t.Add("upIncome", &UIMenu::upIncome);
  t.Add("upRange", &UIMenu::upRange);
  t.Add("lvlIncome", &UIMenu::lvlIncome);
  t.Add("lvlRange", &UIMenu::lvlRange);
  t.Add("priceIncome", &UIMenu::priceIncome);
  t.Add("priceRange", &UIMenu::priceRange);
  t.Message("EnableUI", &UIMenu::EnableUI);
  t.Message("Play", &UIMenu::Play);
  t.Message("Setting", &UIMenu::Setting);
  t.Message("Shop", &UIMenu::Shop);
}

// ---------------------------------------------------------------- HUD

int UIGameplay::Capacity() {
  GameManager* gm = GameManager::Instance();
  // Range level 3 gives a capacity of 20, while isTraderFail fixes it at 5 whatever the upgrades.
  return gm->isTraderFail ? 5 : 5 + 5 * gm->UpgradeRange();
}

// The comparison uses capacity as passed, even when traderFail makes the label show 5. The callers
// here pass Capacity(), which is also 5 in that case, so the number shown and the limit tested
// agree.
std::string UIGameplay::FishCountText(int fish, int capacity, bool traderFail) {
  // The colour tag before the capacity is left open on purpose: the rest of the label is gold.
  std::string cap = "/<color=#FBDA13>" + std::to_string(traderFail ? 5 : capacity);
  // At 3 of 10 only the capacity is gold. At 10 of 10 or more the count is gold as well, and its
  // tag is closed before the slash.
  if (fish < capacity) return std::to_string(fish) + cap;
  return "<color=#FBDA13>" + std::to_string(fish) + "</color>" + cap;
}

std::string UIGameplay::ProgressText(float boatZ, float finishZ) {
  // This test comes before the division, so a finishZ of 0 with the boat at 0 or beyond returns
  // here instead of dividing by zero.
  if (boatZ >= finishZ) return "100%";
  // Rounding down keeps the label from reading 100% early: 199.9 of 200 shows 99%.
  return std::to_string(static_cast<int>(std::floor(boatZ / finishZ * 100))) + "%";
}

void UIGameplay::FirstTick() {
  if (home) home->AddListener([this] { Home(); });
  if (closeTutor) closeTutor->AddListener([this] { CloseTutorial(); });
}

void UIGameplay::EnableUI() {
  GameManager* gm = GameManager::Instance();
  if (fill) fill->fillAmount = 0;
  SetText(level, std::to_string(gm->Level()));
  SetText(fillText, "0%");
  if (fill) fill->fillAmount = 0;
  SetText(fishCount, FishCountText(0, Capacity(), gm->isTraderFail));
  // While the tutorial is pending, its close button is shown, the home button's parent object is
  // hidden and IsGameplay is left alone. CloseTutorial later makes the opposite switch and starts
  // play.
  bool pending = gm->Tutorial();
  if (closeTutor) closeTutor->gameObject()->SetActive(pending);
  if (home && home->transform()->parent()) home->transform()->parent()->gameObject()->SetActive(!pending);
  if (!pending) gm->IsGameplay = true;
}

void UIGameplay::Tick() {
  GameManager* gm = GameManager::Instance();
  // Progress stands still until play has started and both Player and Finish are set, since their
  // positions are read next.
  if (!gm || !gm->IsGameplay || !gm->Player || !gm->Finish) return;
  float zb = gm->Player->position().z, zf = gm->Finish->position().z;
  // The ratio is measured from z = 0, not from where the boat started: 50 of 200 fills a quarter.
  // The clamp holds the bar at full once the boat is past the finish.
  if (fill) fill->fillAmount = std::clamp(zb / zf, 0.0f, 1.0f);
  SetText(fillText, ProgressText(zb, zf));
}

void UIGameplay::UpgradeFishCount(int fish) {
  SetText(fishCount, FishCountText(fish, Capacity(), GameManager::Instance()->isTraderFail));
}

void UIGameplay::CloseTutorial() {
  GameManager* gm = GameManager::Instance();
  // With the flag cleared, a later EnableUI takes the branch that starts play at once. The lines
  // below bring the current HUD to that same state without running EnableUI, which would reset the
  // count and progress labels.
  gm->SetTutorial(false);
  gm->IsGameplay = true;
  if (closeTutor) closeTutor->gameObject()->SetActive(false);
  if (home && home->transform()->parent()) home->transform()->parent()->gameObject()->SetActive(true);
}

void UIGameplay::Home() {
  // Home is also exposed as a message, so the check sits here and not only in the button's
  // visibility; before play starts the call does nothing.
  if (!GameManager::Instance()->IsGameplay) return;
  Feedback();
  UIManager::Instance()->StartTransition(0, false);
}

void UIGameplay::Fields(FieldTable<UIGameplay>& t) {
  t.Add("home", &UIGameplay::home);
  t.Add("closeTutor", &UIGameplay::closeTutor);
  t.Add("level", &UIGameplay::level);
  t.Add("fishCount", &UIGameplay::fishCount);
  t.Add("fill", &UIGameplay::fill);
  t.Add("fillText", &UIGameplay::fillText);
  t.Message("EnableUI", &UIGameplay::EnableUI);
  t.Message("CloseTutorial", &UIGameplay::CloseTutorial);
  t.Message("UpgradeFishCount", &UIGameplay::UpgradeFishCount);
  t.Message("Home", &UIGameplay::Home);
}

void UITutorial::FirstTick() {
  // Replaces whatever the closeTutor field held with the Button on this same object.
  closeTutor = GetComponent<Button>();
  if (closeTutor) closeTutor->AddListener([this] { CloseTutorial(); });
}

// This does not clear the tutorial flag itself; UIGameplay::CloseTutorial does that.
void UITutorial::CloseTutorial() {
  Feedback();
  Request(UISTATE::INGAME);
}

void UITutorial::Fields(FieldTable<UITutorial>& t) {
  t.Add("closeTutor", &UITutorial::closeTutor);
  t.Message("CloseTutorial", &UITutorial::CloseTutorial);
}

void UICTA::FirstTick() {
  if (play) play->AddListener([this] { Play(); });
}

void UICTA::Play() {
  Feedback();
  Request(UISTATE::MENU);
}

void UICTA::Fields(FieldTable<UICTA>& t) {
  t.Add("play", &UICTA::play);
  t.Message("Play", &UICTA::Play);
}

// ---------------------------------------------------------------- dialogs

void ToggleData::Fields(FieldTable<ToggleData>& t) {
  t.Add("name", &ToggleData::name);
  t.Add("backgroundOn", &ToggleData::backgroundOn);
  t.Add("handleOn", &ToggleData::handleOn);
  t.Add("toggle", &ToggleData::toggle);
}

void UISettings::Init() {
  // Keeps an Animator already assigned, unlike UIMenu and UILeave, which overwrite theirs.
  if (!anim) anim = GetComponent<Animator>();
  if (accept) accept->AddListener([this] { Accept(); });
  GameManager* gm = GameManager::Instance();
  // The order is a contract with toggleData: entry 0 is sound and entry 1 is vibration, as in the
  // listeners below. Entries past the second are ignored.
  bool saved[2] = {gm->Sound(), gm->Vibrate()};
  for (size_t i = 0; i < toggleData.size() && i < 2; ++i) {
    ToggleData& d = toggleData[i];
    if (!d.toggle) continue;
    // Shows the saved value without raising a change event. The listeners added further down are
    // meant for changes made by the player.
    d.toggle->SetIsOnWithoutNotify(saved[i]);
    if (d.backgroundOn) d.backgroundOn->SetAlpha(saved[i] ? 1.0f : 0.0f);
    if (d.handleOn) d.handleOn->SetAlpha(saved[i] ? 1.0f : 0.0f);
  }
  if (toggleData.size() > 0 && toggleData[0].toggle)
    toggleData[0].toggle->AddListener([](bool on) {
      if (AudioManager* a = AudioManager::Instance()) a->MuteSound(!on);
    });
  if (toggleData.size() > 1 && toggleData[1].toggle)
    toggleData[1].toggle->AddListener([](bool on) {
      // Two places are kept in step: GameManager holds the setting that Init reads back, and
      // Device holds the switch in force.
      GameManager::Instance()->SetVibrate(on);
      Engine::Get().Service<Device>().vibrationEnabled = on;
    });
  if (AudioManager* a = AudioManager::Instance()) {
    // Apply the saved sound setting at start-up.
    if (a->audioSourceSFX) a->MuteSound(!gm->Sound());
  }
  // Device has its own flag, and no toggle event has been raised during Init, so the saved value
  // is copied over here.
  Engine::Get().Service<Device>().vibrationEnabled = gm->Vibrate();
}

void UISettings::Accept() {
  Feedback();
  PlayAnim(anim, "Close");
  Request(UISTATE::MENU, 0.5f);
}

void UISettings::Fields(FieldTable<UISettings>& t) {
  t.Add("anim", &UISettings::anim);
  t.Add("accept", &UISettings::accept);
  t.Add("toggleData", &UISettings::toggleData);
  t.Message("Accept", &UISettings::Accept);
}

void UILeave::FirstTick() {
  anim = GetComponent<Animator>();
  if (cancel) cancel->AddListener([this] { Cancel(); });
  if (confirm) confirm->AddListener([this] { Confirm(); });
}

void UILeave::Cancel() {
  if (AudioManager* a = AudioManager::Instance()) a->PlaySFX(SFX::DECLINE);
  Engine::Get().Service<Device>().Vibrate(25);
  PlayAnim(anim, "Close");
  // The delay gives the Close animation time to play before the menu is requested.
  Request(UISTATE::MENU, 0.33f);
}

void UILeave::Confirm() {
  Feedback();
  Engine::Get().Service<Device>().Quit();
}

void UILeave::Fields(FieldTable<UILeave>& t) {
  t.Add("anim", &UILeave::anim);
  t.Add("cancel", &UILeave::cancel);
  t.Add("confirm", &UILeave::confirm);
  t.Message("Cancel", &UILeave::Cancel);
  t.Message("Confirm", &UILeave::Confirm);
}

// ---------------------------------------------------------------- results

namespace {
// A template, because it reaches the fields by name: S must have playerCoin, reward, level, fill,
// fillText, skinIcon and skinSpr, as UIWin and UILose both do.
template <class S>
void FillResult(S& s, int rewardCoins) {
  GameManager* gm = GameManager::Instance();
  // This is the balance before the reward, which is added only when Continue runs.
  SetText(s.playerCoin, std::to_string(gm->Money()));
  SetText(s.reward, "+" + std::to_string(rewardCoins));
  SetText(s.level, "LEVEL " + std::to_string(gm->Level()));
  // The bar restarts every 5 wins: a WinLevel of 7 leaves 2, so the fill is 0.4 and the label 40%,
  // while 10 leaves 0 and shows 0%.
  int progress = gm->WinLevel() % 5;
  if (s.fill) s.fill->fillAmount = progress / 5.0f;
  SetText(s.fillText, std::to_string(progress * 20) + "%");
  // Raising a negative SkinUnlock to 0 before the cast matters, as size_t would turn it into a
  // huge index. An index past the end of skinSpr leaves the icon as it is.
  size_t next = static_cast<size_t>(std::max(0, gm->SkinUnlock()));
  if (s.skinIcon && next < s.skinSpr.size()) s.skinIcon->sprite = s.skinSpr[next];
}
}  // namespace

void UIWin::EnableUI() {
  FillResult(*this, GameManager::Instance()->TempMoney);
  if (cont) {
    // EnableUI can run more than once, so the old listeners go first; otherwise they would pile up
    // and one click would run Continue several times. This also removes listeners added elsewhere.
    cont->RemoveAllListeners();
    cont->AddListener([this] { Continue(); });
  }
}

void UIWin::Continue() {
  Feedback();
  GameManager* gm = GameManager::Instance();
  gm->SetMoney(gm->Money() + gm->TempMoney);
  // The lambda captures nothing, so it does not depend on this screen still existing when the wait
  // is over.
  Chronos::WaitOnRealtimeSecond([] { UIManager::Instance()->StartTransition(0, false); }, 1);
}

void UIWin::Fields(FieldTable<UIWin>& t) {
  t.Add("playerCoin", &UIWin::playerCoin);
  t.Add("reward", &UIWin::reward);
  t.Add("level", &UIWin::level);
  t.Add("cont", &UIWin::cont);
  t.Add("skinIcon", &UIWin::skinIcon);
  t.Add("skinSpr", &UIWin::skinSpr);
  t.Add("getSkin", &UIWin::getSkin);
  t.Add("fill", &UIWin::fill);
  t.Add("fillText", &UIWin::fillText);
  t.Add("temp", &UIWin::temp);
  t.Add("tempTotalCoin", &UIWin::tempTotalCoin);
  t.Add("getCoin", &UIWin::getCoin);
  t.Add("coinObj", &UIWin::coinObj);
  t.Message("Continue", &UIWin::Continue);
}

void UILose::EnableUI() {
  GameManager* gm = GameManager::Instance();
  // A loss pays a fixed 10 coins. Storing it in TempMoney replaces any earlier amount, and makes
  // the reward label and the later payment in Continue use the same number.
  gm->TempMoney = 10;
  FillResult(*this, gm->TempMoney);
  if (retry) {
    retry->RemoveAllListeners();
    retry->AddListener([this] { Retry(); });
  }
}

// Retry pays the reward and starts the transition just as Continue does; both names are exposed as
// messages.
void UILose::Retry() { Continue(); }

void UILose::Continue() {
  Feedback();
  GameManager* gm = GameManager::Instance();
  gm->SetMoney(gm->Money() + gm->TempMoney);
  Chronos::WaitOnRealtimeSecond([] { UIManager::Instance()->StartTransition(0, false); }, 1);
}

void UILose::Fields(FieldTable<UILose>& t) {
  t.Add("reward", &UILose::reward);
  t.Add("playerCoin", &UILose::playerCoin);
  t.Add("level", &UILose::level);
  t.Add("fill", &UILose::fill);
  t.Add("fillText", &UILose::fillText);
  t.Add("skinIcon", &UILose::skinIcon);
  t.Add("skinSpr", &UILose::skinSpr);
  t.Add("retry", &UILose::retry);
  t.Add("temp", &UILose::temp);
  t.Add("tempTotalCoin", &UILose::tempTotalCoin);
  t.Add("getCoin", &UILose::getCoin);
  t.Add("coinObj", &UILose::coinObj);
  t.Message("Retry", &UILose::Retry);
  t.Message("Continue", &UILose::Continue);
}

// ---------------------------------------------------------------- shop

void SkinButton::Fields(FieldTable<SkinButton>& t) {
  t.Add("index", &SkinButton::index);
  t.Add("icon", &SkinButton::icon);
  t.Add("lockIcon", &SkinButton::lockIcon);
  t.Add("toggle", &SkinButton::toggle);
}

void UISkin::Fields(FieldTable<UISkin>& t) { t.Add("cont", &UISkin::cont); }

Sequence UIShop::Init() {
  if (backHome) backHome->AddListener([this] { Home(); });
  // Both lists are rebuilt from skin, replacing what they held. An empty skin still adds a null
  // entry to each, so index i means the same skin in all three lists and in skinBought.
  skinButton.clear();
  skinImg.clear();
  for (auto& s : skin) {
    skinButton.push_back(s ? s->GetComponent<SkinButton>() : nullptr);
    skinImg.push_back(s ? s->GetComponent<Image>() : nullptr);
  }
  co_await WaitForPhysicsTick();
}

void UIShop::EnableUI() {
  GameManager* gm = GameManager::Instance();
  SetText(playerCoin, std::to_string(gm->Money()));
  for (size_t i = 0; i < skinButton.size(); ++i) {
    // skinBought may be shorter than the button list; a skin beyond its end counts as not owned.
    bool owned = i < gm->skinBought.size() && gm->skinBought[i];
    if (skinButton[i] && skinButton[i]->lockIcon) skinButton[i]->lockIcon->gameObject()->SetActive(!owned);
    // Sprite 0 marks an owned skin, 1 the one in use and 2 one not owned, so with fewer than three
    // sprites the images are left alone. Being in use is tested first and wins over ownership.
    if (skinImg[i] && skinSpr.size() >= 3)
      skinImg[i]->sprite = static_cast<int>(i) == gm->SkinUsed() ? skinSpr[1] : owned ? skinSpr[0] : skinSpr[2];
  }
}

void UIShop::Home() {
  Feedback();
  Request(UISTATE::MENU, 0.35f);
}

void UIShop::Fields(FieldTable<UIShop>& t) {
  t.Add("backHome", &UIShop::backHome);
  t.Add("skinOrder", &UIShop::skinOrder);
  t.Add("playerCoin", &UIShop::playerCoin);
  t.Add("skinSpr", &UIShop::skinSpr);
  t.Add("toggleGroup", &UIShop::toggleGroup);
  t.Add("skin", &UIShop::skin);
  t.Add("skinButton", &UIShop::skinButton);
  t.Add("skinImg", &UIShop::skinImg);
  t.Message("Home", &UIShop::Home);
}

void RegisterScreenComponents() {
  auto& r = Registry::Get();
  r.Register<UILoading>("UILoading");
  r.Register<UITransition>("UITransition");
  r.Register<UIMenu>("UIMenu");
  r.Register<UIGameplay>("UIGameplay");
  r.Register<UITutorial>("UITutorial");
  r.Register<UICTA>("UICTA");
  r.Register<UISettings>("UISettings");
  r.Register<UILeave>("UILeave");
  r.Register<UIWin>("UIWin");
  r.Register<UILose>("UILose");
  r.Register<SkinButton>("SkinButton");
  r.Register<UISkin>("UISkin");
  r.Register<UIShop>("UIShop");
}

}  // namespace trawl
