#pragma once
// Turntables for the shop preview and the new-skin reveal: each spins the
// boat models it shows in front of its own render-texture camera.
#include <vector>

#include "platform/field_table.h"
#include "platform/game_object.h"

namespace trawl {

class SkinPreview : public Component {
 public:
  std::vector<Ref<GameObject>> skinObj;
  int prevSkinIndex = -1;
  int activeSkinIndex = 0;
  static constexpr float ROTATION_SPEED = 50;  // degrees per second

  void SetSkin(int skinIndex);
  void Tick() override;
  static void Fields(FieldTable<SkinPreview>& t);
};

class GetSkin : public Component {
 public:
  std::vector<Ref<GameObject>> skins;  // one model per skin, by skin number
  static constexpr float ROTATION_SPEED = 50;  // degrees per second

  void ChangeSkin();
  void Tick() override;
  static void Fields(FieldTable<GetSkin>& t);
};

}  // namespace trawl
