/*
 * Binds the fog colour and its two distances to their names in content.
 */
#include "platform/render/render_settings.h"

namespace trawl {

void RenderSettings::Fields(FieldTable<RenderSettings>& t) {
  t.Add("fogColor", &RenderSettings::fogColor);
  t.Add("fogStart", &RenderSettings::fogStart);
  t.Add("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace trawl
