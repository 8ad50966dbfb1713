/*
 * Turns tween progress into eased progress and converts curves to and from their content names.
 * Evaluate settles both ends itself and hands only progress strictly between 0 and 1 to Curve,
 * which picks the tweeny function and runs it from 0 to 1. Both name lookups share one table held
 * in enum order, so a curve's number is also its index there.
 */
#include "platform/ease.h"

#include <array>
#include <cassert>

#include <tweeny/easing.h>

namespace trawl {

namespace {

using E = tweeny::easing;

// tweeny's curves map (progress, start, end) to a value; from 0 to 1 the value
// is the eased progress itself.
template <typename Curve>
float Run(const Curve& curve, float t) {
  return curve.run(t, 0.0f, 1.0f);
}

struct Entry {
  Ease ease;
  const char* name;
};

// EaseName indexes this table by enum value, so order matters. A missing row would leave a zeroed
// last entry, which reads as Linear at index 30 and fails the order check below. kEaseCount is
// taken from InOutBounce, so that must stay the last enumerator.
constexpr std::array<Entry, kEaseCount> kEntries{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

constexpr bool EntriesInOrder() {
  for (int i = 0; i < kEaseCount; ++i) {
    if (static_cast<int>(kEntries[static_cast<size_t>(i)].ease) != i) return false;
  }
  return true;
}
static_assert(EntriesInOrder(), "kEntries must list the curves in enum order");

// Expects t inside (0, 1), as Evaluate ensures. At t = 0.5, InQuad gives 0.25 and OutQuad 0.75.
float Curve(Ease ease, float t) {
  // There is no default case, so a compiler that checks enum switches can point out a curve added
  // without a line here.
  switch (ease) {
    case Ease::Linear: return Run(E::linear, t);
    case Ease::InSine: return Run(E::sinusoidalIn, t);
    case Ease::OutSine: return Run(E::sinusoidalOut, t);
    case Ease::InOutSine: return Run(E::sinusoidalInOut, t);
    case Ease::InQuad: return Run(E::quadraticIn, t);
    case Ease::OutQuad: return Run(E::quadraticOut, t);
    case Ease::InOutQuad: return Run(E::quadraticInOut, t);
    case Ease::InCubic: return Run(E::cubicIn, t);
    case Ease::OutCubic: return Run(E::cubicOut, t);
    case Ease::InOutCubic: return Run(E::cubicInOut, t);
    case Ease::InQuart: return Run(E::quarticIn, t);
    case Ease::OutQuart: return Run(E::quarticOut, t);
    case Ease::InOutQuart: return Run(E::quarticInOut, t);
    case Ease::InQuint: return Run(E::quinticIn, t);
    case Ease::OutQuint: return Run(E::quinticOut, t);
    case Ease::InOutQuint: return Run(E::quinticInOut, t);
    case Ease::InExpo: return Run(E::exponentialIn, t);
    case Ease::OutExpo: return Run(E::exponentialOut, t);
    case Ease::InOutExpo: return Run(E::exponentialInOut, t);
    case Ease::InCirc: return Run(E::circularIn, t);
    case Ease::OutCirc: return Run(E::circularOut, t);
    case Ease::InOutCirc: return Run(E::circularInOut, t);
    case Ease::InElastic: return Run(E::elasticIn, t);
    case Ease::OutElastic: return Run(E::elasticOut, t);
    case Ease::InOutElastic: return Run(E::elasticInOut, t);
    case Ease::InBack: return Run(E::backIn, t);
    case Ease::OutBack: return Run(E::backOut, t);
    case Ease::InOutBack: return Run(E::backInOut, t);
    case Ease::InBounce: return Run(E::bounceIn, t);
    case Ease::OutBounce: return Run(E::bounceOut, t);
    case Ease::InOutBounce: return Run(E::bounceInOut, t);
  }
  // Reached only by a value outside the enum, such as a bad cast. With asserts off the tween then
  // runs linearly.
  assert(false && "unknown Ease");
  return t;
}

// Folds only ASCII letters and ignores the locale: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'. Other
// bytes pass unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are pinned: tweeny's exponential curves stop 2^-10 short of
  // them (InExpo(0) is about 0.001, OutExpo(1) about 0.999), and a tween
  // must land exactly where it was sent.
  if (!(t > 0.0f)) return 0.0f;
  // NaN has already returned 0 above, so this catches 1, larger values and infinity.
  if (!(t < 1.0f)) return 1.0f;
  return Curve(ease, t);
}

const char* EaseName(Ease ease) {
  // A negative enum value wraps to a huge size_t, so the single upper bound check rejects it too.
  const auto i = static_cast<size_t>(ease);
  if (i >= kEntries.size()) return "?";
  return kEntries[i].name;
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (const Entry& e : kEntries) {
    if (name == e.name) return e.ease;
  }
  // Reached only when no spelling matched exactly; "outquad" finds OutQuad here. Surrounding
  // spaces are not trimmed, so they make a name unknown.
  for (const Entry& e : kEntries) {
    if (EqualsIgnoreCase(name, e.name)) return e.ease;
  }
  return std::nullopt;
}

}  // namespace trawl
