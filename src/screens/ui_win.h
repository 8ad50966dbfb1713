#pragma once
// The win screen: the reward of the game just won, the progress towards the
// next skin counting up, and on every fifth win the new-skin panel.
#include "screens/ui_result.h"

namespace trawl {

class Button;
class RectTransform;

class UIWin : public UIResult {
 public:
  Ref<Button> cont;
  Ref<GameObject> getSkin;
  // The reward card, and the line that parts the reward from the progress:
  // once every boat is owned the card closes up around the reward alone.
  Ref<RectTransform> card;
  Ref<GameObject> divider;
  // The closed-up card's height, and where its middle sits: halfway between
  // the ribbon and the button.
  float compactCardHeight = 300;
  float compactCardY = -120;

  void OnCreate() override;
  void EnableUI() override;
  // Counts the percentage up by one step's worth, then offers the button
  // (and the panel, when this win completed a run of five).
  Sequence FillText();
  static void Fields(FieldTable<UIWin>& t);

 private:
  void LayOutCard(bool withProgress);
  bool cardKept_ = false;
  glm::vec2 cardSize_{0}, cardPosition_{0};
};

}  // namespace trawl
