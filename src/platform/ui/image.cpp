/*
 * Registers the image's fields by name, after the shared graphic ones.
 */
#include "platform/ui/image.h"

#include "platform/fields.h"

namespace trawl {

void Image::Fields(FieldTable<Image>& t) {
  BaseFields(t);
  t.Add("sprite", &Image::sprite);
  t.Add("sliced", &Image::sliced);
  t.Add("pixelsPerUnit", &Image::pixelsPerUnit);
  t.Add("fillMethod", &Image::fillMethod);
  // Bound to the member itself, so SetFillAmount's clamp does not apply here.
  t.Add("fillAmount", &Image::fillAmount);
  t.Add("fillOrigin", &Image::fillOrigin);
  t.Add("fillClockwise", &Image::fillClockwise);
  t.Add("texture", &Image::texture);
  t.Add("preserveAspect", &Image::preserveAspect);
}

}  // namespace trawl
