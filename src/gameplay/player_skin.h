#pragma once
// On the player template's root: swaps the boat model and sizes the net to
// the net-size upgrade.
#include <vector>

#include "platform/game_object.h"
#include "platform/template_ref.h"

namespace trawl {

class Rigidbody;
class RopeAttachment;

class PlayerSkin : public Component {
 public:
  Ref<GameObject> currSkin;
  Ref<Rigidbody> net;
  std::vector<TemplateRef> skins;
  Ref<RopeAttachment> ropeAttachment;

  static float NetScale(int upgradeRange) { return 0.9f + 0.1f * static_cast<float>(upgradeRange); }

  void FirstTick() override;
  void ChangeSkin(int id);
  void UpgradeSize();

  static void Fields(FieldTable<PlayerSkin>& t);
};

}  // namespace trawl
