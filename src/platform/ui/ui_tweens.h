#pragma once
// Tweens of widget values. Each tween's target is the widget, so
// KillTweens(widget) stops it and destroying the widget drops it.
#include "platform/tween.h"

namespace trawl {

class Graphic;
class CanvasGroup;
class Image;
class Slider;

Tween DoFade(Graphic* g, float alpha, float duration);
Tween DoFade(CanvasGroup* g, float alpha, float duration);
Tween DoColor(Graphic* g, Color end, float duration);
Tween DoFillAmount(Image* image, float fillAmount, float duration);
// snapping rounds every step to whole numbers.
Tween DoValue(Slider* slider, float end, float duration, bool snapping = false);

}  // namespace trawl
