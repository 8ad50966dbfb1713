#pragma once
// What the win and lose screens share: the coins, the level, the progress
// towards the next skin, and the button that pays the reward in with a
// flight of coins and then reloads the stage behind the transition.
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

  // Pays this game's coins into the money and, one real second later,
  // starts the transition back to the menu.
  void Continue();
  void GetMoneyAnimation();

  static std::string RewardText(int coins) { return "+" + std::to_string(coins) + " <sprite=22>"; }
  static std::string PercentText(int percent) { return std::to_string(percent) + "%"; }

 protected:
  UIResult() = default;
  // The reward, the level and the money, as both screens show them on entry.
  void ShowTotals(int rewardCoins);
  // The skin icon at `index` of skinSpr, when content has one there.
  void ShowSkinIcon(int index);
  // The block around the progress bar (hidden once no skin is left to earn).
  GameObject* progressBlock() const;

  template <class C>
  static void CoinFields(FieldTable<C>& t) {
    t.Add("temp", &UIResult::temp);
    t.Add("tempTotalCoin", &UIResult::tempTotalCoin);
    t.Add("getCoin", &UIResult::getCoin);
    t.Add("coinObj", &UIResult::coinObj);
  }

 private:
  Sequence BackToTheMenu();
  Sequence FlyCoins();
  // `landed` coins have come in before this one.
  void CoinArrived(RectTransform* coin, size_t landed);
};

}  // namespace trawl
