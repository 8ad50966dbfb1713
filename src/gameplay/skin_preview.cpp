#include "gameplay/skin_preview.h"

#include "platform/engine.h"

namespace trawl {

namespace {
void Spin(Transform* t, float speed) {
  t->localRotation = glm::normalize(AngleAxis(speed * Time::unscaledDeltaTime(), {0, 1, 0}) * t->localRotation);
}
}  // namespace

void SkinPreview::Tick() { Spin(transform(), spinSpeed); }
void GetSkin::Tick() { Spin(transform(), spinSpeed); }

void SkinPreview::Fields(FieldTable<SkinPreview>& t) { t.Add("spinSpeed", &SkinPreview::spinSpeed); }
void GetSkin::Fields(FieldTable<GetSkin>& t) { t.Add("spinSpeed", &GetSkin::spinSpeed); }

}  // namespace trawl
