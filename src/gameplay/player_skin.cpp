/*
 * Swaps the boat model under the player and scales the net to the upgrade bought. The net is set
 * to size at once on the first tick and grows by a short tween when an upgrade is bought later,
 * both from the same NetScaleOf.
 */
#include "gameplay/player_skin.h"

#include "core/game_manager.h"
#include "gameplay/stage_session.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"
#include "platform/resources.h"
#include "platform/tween.h"

namespace trawl {

namespace {
// The net size bought in the game this player's stage belongs to.
float NetScaleOf(const PlayerSkin& skin) {
  GameManager* gm = StageSession::Of(skin).game();
  // Without a game the net gets the base scale 0.9; an upgrade range of 3 gives 1.2.
  return PlayerSkin::NetScale(gm ? gm->UpgradeRange() : 0);
}
}  // namespace

void PlayerSkin::FirstTick() {
  if (net) net->transform()->localScale = Vec3(NetScaleOf(*this));
}

void PlayerSkin::ChangeSkin(int id) {
  // Checked before anything is destroyed, so a bad number leaves the present boat in place.
  if (id < 0 || id >= static_cast<int>(skins.size()) || !skins[static_cast<size_t>(id)].tmpl) {
    Log::Error("PlayerSkin on \"" + gameObject()->name + "\": no boat skin " + std::to_string(id) + " (" +
               std::to_string(skins.size()) + " in the list)");
    return;
  }
  // Destruction waits for the end of the frame, so both boats exist for a while and a search right
  // after this could find the old one.
  if (currSkin) Destroy(currSkin.get());
  currSkin = Instantiate(*skins[static_cast<size_t>(id)].tmpl->root(), transform());
}

void PlayerSkin::UpgradeSize() {
  if (net) DoScale(net->transform(), Vec3(NetScaleOf(*this)), 0.3f);
}

void PlayerSkin::Fields(FieldTable<PlayerSkin>& t) {
  t.Add("currSkin", &PlayerSkin::currSkin);
  t.Add("net", &PlayerSkin::net);
  t.Add("skins", &PlayerSkin::skins);
  t.Add("ropeAttachment", &PlayerSkin::ropeAttachment);
  t.Message("ChangeSkin", &PlayerSkin::ChangeSkin);
  t.Message("UpgradeSize", &PlayerSkin::UpgradeSize);
}

}  // namespace trawl
