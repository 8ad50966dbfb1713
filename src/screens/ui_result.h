#pragma once
// What the win and lose screens share: the coins, the level, the progress
// towards the next skin, and the button that banks the reward and reloads.
#include <string>
#include <vector>

#include "core/ui_screen.h"

namespace trawl {

class Image;
class RectTransform;
class RichTextLabel;

class UIResult : public UIScreen {
 public:
  Ref<RichTextLabel> playerCoin;
  Ref<RichTextLabel> reward;
  Ref<RichTextLabel> level;
  Ref<Image> fill;
  Ref<RichTextLabel> fillText;
  Ref<Image> skinIcon;
  std::vector<std::string> skinSpr;
  int temp = 0;
  int tempTotalCoin = 0;
  std::vector<Ref<RectTransform>> getCoin;
  Ref<GameObject> coinObj;

  // Adds this game's coins to the money and, a second later, reloads the
  // stage behind the transition.
  void Continue();

 protected:
  UIResult() = default;
  // Shows the money, the reward, the level and the skin progress.
  void FillResult(int rewardCoins);
  // The fields both screens keep for the coin flight, in content order.
  template <class C>
  static void CoinFields(FieldTable<C>& t) {
    t.Add("temp", &UIResult::temp);
    t.Add("tempTotalCoin", &UIResult::tempTotalCoin);
    t.Add("getCoin", &UIResult::getCoin);
    t.Add("coinObj", &UIResult::coinObj);
  }
};

}  // namespace trawl
