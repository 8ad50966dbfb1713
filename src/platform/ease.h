#pragma once

// Easing curves for tweens, named as content files spell them ("OutQuad").

#include <optional>
#include <string_view>

namespace trawl {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Eased progress for progress t. t is clamped to [0, 1] (NaN counts as 0);
// every curve starts at exactly 0 and ends at exactly 1. Back and elastic
// curves overshoot in between.
float Evaluate(Ease ease, float t);

const char* EaseName(Ease ease);
// Exact name first; failing that, the name ignoring case.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace trawl
