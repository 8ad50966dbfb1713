#pragma once
// The shop: the skins in their shelf order, which are owned and which one
// the boat wears, and the button home.
#include <string>
#include <vector>

#include "core/ui_screen.h"

namespace trawl {

class Button;
class Image;
class RichTextLabel;
class SkinButton;
class ToggleGroup;

class UIShop : public UIScreen {
 public:
  Ref<Button> backHome;
  std::string skinOrder = "021453";
  Ref<RichTextLabel> playerCoin;
  std::vector<std::string> skinSpr;
  Ref<ToggleGroup> toggleGroup;
  std::vector<Ref<GameObject>> skin;
  std::vector<Ref<SkinButton>> skinButton;
  std::vector<Ref<Image>> skinImg;

  // Wires the home button and finds each skin's button and image.
  Sequence Init();
  Sequence Prepare() override { return Init(); }
  void EnableUI() override;
  void Home();
  void Back() override { Home(); }
  static void Fields(FieldTable<UIShop>& t);
};

}  // namespace trawl
