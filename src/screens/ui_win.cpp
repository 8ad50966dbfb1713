#include "screens/ui_win.h"

#include "core/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

void UIWin::EnableUI() {
  FillResult(GameManager::Instance()->TempMoney);
  if (cont) {
    cont->RemoveAllListeners();
    cont->AddListener([this] { Continue(); });
  }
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
  CoinFields(t);
  t.Message("Continue", &UIWin::Continue);
}

}  // namespace trawl
