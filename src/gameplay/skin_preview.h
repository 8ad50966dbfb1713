#pragma once
// Turntables for the shop preview and the new-skin reveal: each spins the
// boat model it shows in front of its own render-texture camera.
#include "platform/fields.h"
#include "platform/object.h"

namespace trawl {

class SkinPreview : public Component {
 public:
  float spinSpeed = 40;  // degrees per second
  void Tick() override;
  static void Fields(FieldTable<SkinPreview>& t);
};

class GetSkin : public Component {
 public:
  float spinSpeed = 60;
  void Tick() override;
  static void Fields(FieldTable<GetSkin>& t);
};

}  // namespace trawl
