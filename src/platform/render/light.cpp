/*
 * Binds the light's colour, strength and ambient colour to their names in content.
 */
#include "platform/render/light.h"

#include "platform/fields.h"

namespace trawl {

void Light::Fields(FieldTable<Light>& t) {
  t.Add("color", &Light::color);
  t.Add("intensity", &Light::intensity);
  t.Add("ambient", &Light::ambient);
}

}  // namespace trawl
