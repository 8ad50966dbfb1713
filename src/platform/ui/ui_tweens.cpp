/*
 * Builds tweens that move one value of a widget to an end value. Each function wraps the widget in
 * a weak handle, hands a getter and a setter lambda to the generic DoValue, and names the widget
 * as the tween's target. The functions keep no state of their own.
 */
#include "platform/ui/ui_tweens.h"

#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace trawl {

// The getters and setters hold weak handles: the tween manager drops a tween
// whose target is gone, and these stay harmless even if one runs late.

Tween DoFade(Graphic* g, float alpha, float duration) {
  Ref<Graphic> r(g);
  return DoValue([r] { return r ? r->alpha() : 0.0f; }, [r](float a) { if (r) r->SetAlpha(a); }, alpha, duration)
      .SetTarget(g);
}

Tween DoFade(CanvasGroup* g, float alpha, float duration) {
  Ref<CanvasGroup> r(g);
  return DoValue([r] { return r ? r->alpha : 0.0f; }, [r](float a) { if (r) r->alpha = a; }, alpha, duration)
      .SetTarget(g);
}

Tween DoColor(Graphic* g, Color end, float duration) {
  Ref<Graphic> r(g);
  return DoValue([r] { return r ? r->color : Color{}; }, [r](Color c) { if (r) r->color = c; }, end, duration)
      .SetTarget(g);
}

Tween DoFillAmount(Image* image, float fillAmount, float duration) {
  Ref<Image> r(image);
  return DoValue([r] { return r ? r->fillAmount : 0.0f; }, [r](float f) { if (r) r->SetFillAmount(f); },
                 fillAmount, duration)
      .SetTarget(image);
}

// With snapping, an interpolated 2.4 reaches the slider as 2 and 2.5 as 3, since std::round takes
// halves away from zero.
Tween DoValue(Slider* slider, float end, float duration, bool snapping) {
  Ref<Slider> r(slider);
  return DoValue([r] { return r ? r->value : 0.0f; },
                 [r, snapping](float v) {
                   if (r) r->SetValue(snapping ? std::round(v) : v);
                 },
                 end, duration)
      .SetTarget(slider);
}

}  // namespace trawl
