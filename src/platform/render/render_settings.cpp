/*
 * Lists the fog and backdrop fields by name in a field table, so content can replace their
 * defaults.
 */
#include "platform/render/render_settings.h"

#include "platform/fields.h"

namespace trawl {

void RenderSettings::Fields(FieldTable<RenderSettings>& t) {
  // These strings are the keys content uses; renaming one breaks content that sets it.
  t.Add("fogColor", &RenderSettings::fogColor);
  t.Add("backdropTop", &RenderSettings::backdropTop);
  t.Add("backdropBottom", &RenderSettings::backdropBottom);
  t.Add("fogStart", &RenderSettings::fogStart);
  t.Add("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace trawl
