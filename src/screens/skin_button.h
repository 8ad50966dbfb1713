#pragma once
// One skin's button in the shop: its icon, its lock and its switch.
#include "platform/object.h"

namespace trawl {

class Image;
class Toggle;

class SkinButton : public Component {
 public:
  int index = 0;
  Ref<Image> icon;
  Ref<Image> lockIcon;
  Ref<Toggle> toggle;
  static void Fields(FieldTable<SkinButton>& t);
};

}  // namespace trawl
