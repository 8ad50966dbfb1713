/*
 * Fills in the win screen and runs the progress towards the next skin from the count before this
 * win to the count after it. EnableUI sets the starting values, hides the continue button and
 * starts the bar tween and FillText side by side. FillText counts the percentage up, brings the
 * button back and opens the skin panel if this win completed a group of five. With no skin left to
 * earn, EnableUI skips all of that and uses the compact card.
 */
#include "screens/ui_win.h"

#include <algorithm>

#include "core/game_manager.h"
#include "effects/audio_manager.h"
#include "gameplay/skin_preview.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/ui_tweens.h"
#include "screens/ui_common.h"
#include "screens/ui_skin.h"

namespace trawl {

void UIWin::OnCreate() {
  if (cont) cont->AddListener([this] { Continue(); });
}

void UIWin::EnableUI() {
  GameManager* gm = GameManager::Instance();
  PlaySound(SFX::WIN);
  ShowTotals(gm->TempMoney);
  SetActive(getSkin, false);
  // UISkin::ALL_OWNED is 10, so it passes this test just as 5 does.
  if (gm->SkinUnlock() >= 5) {
    // Every skin is earned: no progress to show, and the button stays.
    if (GameObject* block = progressBlock()) block->SetActive(false);
    LayOutCard(false);
    return;
  }
  if (GameObject* block = progressBlock()) block->SetActive(true);
  LayOutCard(true);
  if (cont) cont->gameObject()->SetActive(false);
  ShowSkinIcon(gm->SkinUnlock());
  // WinLevel is advanced only a second after this screen shows: w is the
  // count before this win.
  int w = gm->WinLevel();
  if (fill) fill->fillAmount = static_cast<float>(w % 5) / 5;
  SetText(fillText, PercentText(w % 5 * 20));
  // (w % 5 + 1) rather than (w + 1): the count may stand at the top of the int range.
  int next = w % 5 + 1;
  // With w = 7 the bar runs from 0.4 to 0.6; with w = 9 it runs from 0.8 to a full 1 instead of
  // wrapping to 0.
  float end = next == 5 ? 1.0f : static_cast<float>(next) / 5;
  if (fill) DoFillAmount(fill.get(), end, 1.0f);
  if (gm->getSkin) gm->getSkin->ChangeSkin();
  StartSequence(this, FillText());
}

Sequence UIWin::FillText() {
  int base = GameManager::Instance()->ledger.record.winLevel % 5 * 20;
  // Twenty steps of 0.05 seconds match the bar's one second: from base 40 the text goes from 41 to
  // 60.
  for (int i = 0; i < 20; ++i) {
    SetText(fillText, PercentText(base + 1 + i));
    co_await WaitForSeconds(0.05f);
  }
  co_await WaitForPhysicsTick();
  if (cont) cont->gameObject()->SetActive(true);
  // By now the win has been counted (1 s after the screen showed).
  if (GameManager::Instance()->ledger.record.winLevel % 5 == 0 && getSkin) {
    getSkin->SetActive(true);
    if (auto* panel = getSkin->GetComponent<UISkin>()) panel->Reveal();
  }
}

void UIWin::LayOutCard(bool withProgress) {
  SetActive(divider, withProgress);
  RectTransform* rt = card.get();
  if (!rt) return;
  // The card's own size and position are kept on the first call, before the compact layout
  // overwrites them; otherwise the full card could not be restored.
  if (!cardKept_) {
    cardKept_ = true;
    cardSize_ = rt->sizeDelta;
    cardPosition_ = rt->anchoredPosition;
  }
  if (withProgress) {
    rt->sizeDelta = cardSize_;
    rt->anchoredPosition = cardPosition_;
    return;
  }
  rt->sizeDelta = {cardSize_.x, std::min(compactCardHeight, cardSize_.y)};
  rt->anchoredPosition = {cardPosition_.x, compactCardY};
}

void UIWin::Fields(FieldTable<UIWin>& t) {
  t.Add("playerCoin", &UIWin::playerCoin);
  t.Add("reward", &UIWin::reward);
  t.Add("level", &UIWin::level);
  t.Add("cont", &UIWin::cont);
  t.Add("skinIcon", &UIWin::skinIcon);
  t.Add("skinSpr", &UIWin::skinSpr);
  t.Add("getSkin", &UIWin::getSkin);
  t.Add("card", &UIWin::card);
  t.Add("divider", &UIWin::divider);
  t.Add("compactCardHeight", &UIWin::compactCardHeight);
  t.Add("compactCardY", &UIWin::compactCardY);
  t.Add("fill", &UIWin::fill);
  t.Add("fillText", &UIWin::fillText);
  CoinFields(t);
  t.Message("EnableUI", &UIWin::EnableUI);
  t.Message("Continue", &UIWin::Continue);
}

}  // namespace trawl
