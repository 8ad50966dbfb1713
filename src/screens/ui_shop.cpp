#include "screens/ui_shop.h"

#include "core/game_manager.h"
#include "core/pre_loader.h"
#include "core/ui_manager.h"
#include "gameplay/level_controller.h"
#include "gameplay/skin_preview.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "screens/skin_button.h"
#include "screens/ui_common.h"

namespace trawl {

namespace {
// A boat for every fifth win, five to earn (the first is owned from the start).
constexpr int kWinsPerSkin = 5;
constexpr int kEarnedSkins = 5;
}  // namespace

SkinButton* UIShop::Entry(int entry) const {
  if (entry < 0 || static_cast<size_t>(entry) >= skinButton.size()) return nullptr;
  return skinButton[static_cast<size_t>(entry)].get();
}

void UIShop::SetBackground(int entry, Background b) {
  if (entry < 0 || static_cast<size_t>(entry) >= skinImg.size() || static_cast<size_t>(b) >= skinSpr.size()) return;
  if (Image* img = skinImg[static_cast<size_t>(entry)].get()) img->sprite = skinSpr[static_cast<size_t>(b)];
}

// The group keeps one entry on only while the shop shows. Hidden (at
// start-up, or during a reveal on the win screen) the others are switched
// off here first, as the group would, so the shop never opens with two on.
void UIShop::SwitchOn(int entry) {
  SkinButton* chosen = Entry(entry);
  if (!chosen || !chosen->selectedSkinToggle) return;
  for (auto& b : skinButton)
    if (b && b.get() != chosen && b->selectedSkinToggle && b->selectedSkinToggle->isOn)
      b->selectedSkinToggle->SetIsOn(false);
  chosen->selectedSkinToggle->SetIsOn(true);
}

void UIShop::ShowUnlocked(int entry) {
  SetBackground(entry, UNLOCKED);
  if (SkinButton* b = Entry(entry)) {
    if (b->selectedSkinToggle) b->selectedSkinToggle->interactable = true;
    SetActive(b->locked, false);
  }
}

void UIShop::ShowLocked(int entry) {
  SetBackground(entry, LOCKED);
  if (SkinButton* b = Entry(entry))
    if (b->selectedSkinToggle) b->selectedSkinToggle->interactable = false;
}

Sequence UIShop::Init() {
  skinButton.assign(skin.size(), nullptr);
  skinImg.assign(skin.size(), nullptr);
  for (size_t i = 0; i < skin.size(); ++i) {
    GameObject* entry = skin[i].get();
    skinImg[i] = PreLoader::Get<Image>(entry);
    skinButton[i] = PreLoader::Get<SkinButton>(entry);
    SkinButton* b = skinButton[i].get();
    if (b) b->skinID = static_cast<int>(i);
    co_await WaitForPhysicsTick();
    if (b && b->selectedSkinToggle) b->selectedSkinToggle->SetGroup(toggleGroup.get());
  }
  // Locks follow what is owned. (Counting reveals along a fixed order would
  // lock a boat the player earned after a restart and open one never earned.)
  GameManager* gm = GameManager::Instance();
  for (size_t i = 0; i < skin.size(); ++i) {
    if (gm->ledger.Owned(static_cast<int>(i))) ShowUnlocked(static_cast<int>(i));
    else ShowLocked(static_cast<int>(i));
  }
  for (size_t i = 0; i < skinButton.size(); ++i)
    if (SkinButton* b = skinButton[i].get(); b && b->selectedSkinToggle) {
      int id = static_cast<int>(i);
      b->selectedSkinToggle->AddListener([this, id](bool on) { ChangeSkin(on, id); });
    }
  SwitchOn(gm->SkinUsed());
  // A toggle already on (as content leaves the first) sends no change, so
  // the chosen entry's look and the preview are set here as well.
  SetBackground(gm->SkinUsed(), SELECTED);
  if (gm->skinPreview) gm->skinPreview->SetSkin(gm->SkinUsed());
  if (backHome) backHome->AddListener([this] { Home(); });
}

// Every fifth win earns the next boat, so the count left is what the win
// screen's progress bar has still to fill.
std::string UIShop::HintText(int winLevel, int skinUnlock) {
  if (skinUnlock >= kEarnedSkins) return "";
  const int left = kWinsPerSkin - ((winLevel % kWinsPerSkin) + kWinsPerSkin) % kWinsPerSkin;
  if (left == kWinsPerSkin) return "WIN " + std::to_string(left) + " STAGES TO EARN A NEW BOAT";
  return "WIN " + std::to_string(left) + (left == 1 ? " MORE STAGE" : " MORE STAGES") + " TO EARN A NEW BOAT";
}

void UIShop::EnableUI() {
  const ProgressLedger& ledger = GameManager::Instance()->ledger;
  SetText(playerCoin, std::to_string(ledger.ShownMoney()));
  if (hint) {
    std::string text = HintText(ledger.record.winLevel, ledger.record.skinUnlock);
    hint->gameObject()->SetActive(!text.empty());
    hint->text = text;
  }
}

void UIShop::ChangeSkin(bool act, int skinID) {
  if (!act) {
    SetBackground(skinID, UNLOCKED);
    return;
  }
  // Selections made while the shop is hidden (start-up, a reveal) are silent.
  if (gameObject()->activeInHierarchy()) ButtonFeedback();
  GameManager* gm = GameManager::Instance();
  SetBackground(gm->SkinUsed(), UNLOCKED);
  gm->ledger.ChooseSkin(skinID);
  SetBackground(skinID, SELECTED);
  // The preview always shows the boat chosen, so the shop opened after a
  // reveal turns the new boat.
  if (gm->skinPreview) gm->skinPreview->SetSkin(skinID);
  // On the win screen the stage is about to be replaced, and the next one
  // puts on SkinUsed by itself.
  UIManager* ui = UIManager::Instance();
  if (ui && ui->currState == UISTATE::WIN) return;
  if (gm->LevelController) gm->LevelController->ChangeSkin(skinID);
}

void UIShop::UnlockTreasureSkin() {
  GameManager* gm = GameManager::Instance();
  int n = gm->ledger.UnlockRevealedSkin();
  if (n < 0) return;  // every skin is earned already
  for (size_t i = 0; i < gm->skinBought.size(); ++i)
    if (gm->skinBought[i]) ShowUnlocked(static_cast<int>(i));
  SwitchOn(gm->SkinUsed());
  SetBackground(gm->SkinUsed(), SELECTED);
}

void UIShop::Home() {
  VibrateTap();
  PlaySound(SFX::ACCEPT);
  // The same closing as the dialogs over the menu.
  if (auto* a = GetComponent<Animator>()) a->Play("Close");
  RequestState(UISTATE::MENU, 0.35f);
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
  t.Add("hint", &UIShop::hint);
  t.Message("Home", &UIShop::Home);
  t.Message("UnlockTreasureSkin", &UIShop::UnlockTreasureSkin);
}

}  // namespace trawl
