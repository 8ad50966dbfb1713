#include "gameplay/skin_preview.h"

#include "core/game_manager.h"
#include "platform/engine.h"
#include "platform/fields.h"

namespace trawl {

namespace {
void ShowOnly(const std::vector<Ref<GameObject>>& models, int index) {
  for (auto& m : models)
    if (m) m->SetActive(false);
  if (index >= 0 && index < static_cast<int>(models.size()))
    if (auto& m = models[static_cast<size_t>(index)]) m->SetActive(true);
}
}  // namespace

void SkinPreview::SetSkin(int skinIndex) {
  ShowOnly(skinObj, skinIndex);
  activeSkinIndex = skinIndex;
}

void SkinPreview::Tick() {
  // Turned by its own up axis read as Euler angles, in its own frame: a steady
  // spin about up while the turntable stands upright.
  Transform* t = transform();
  Vec3 angles = t->up() * (ROTATION_SPEED * Time::deltaTime());
  t->localRotation = glm::normalize(t->localRotation * Euler(angles));
}

// The models are listed by skin number, as everywhere else; the reveal
// shows the one five wins are earning, never the one already owned.
void GetSkin::ChangeSkin() { ShowOnly(skins, GameManager::Instance()->ledger.SkinBeingEarned()); }

void GetSkin::Tick() {
  Transform* t = transform();
  t->SetRotation(glm::normalize(AngleAxis(ROTATION_SPEED * Time::deltaTime(), kVecUp) * t->rotation()));
}

void SkinPreview::Fields(FieldTable<SkinPreview>& t) {
  t.Add("skinObj", &SkinPreview::skinObj);
  t.Add("prevSkinIndex", &SkinPreview::prevSkinIndex);
  t.Add("activeSkinIndex", &SkinPreview::activeSkinIndex);
  t.Message("SetSkin", &SkinPreview::SetSkin);
}

void GetSkin::Fields(FieldTable<GetSkin>& t) {
  t.Add("skins", &GetSkin::skins);
  t.Message("ChangeSkin", &GetSkin::ChangeSkin);
}

}  // namespace trawl
