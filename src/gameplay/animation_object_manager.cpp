/*
 * Runs scale pops as sequences on Chronos: the public calls check the target, pick the objects to
 * pop and start one coroutine for each. Every coroutine first kills the tweens on its object, so a
 * newer pop replaces an older one, then chains two scale tweens. The completion callback goes to a
 * single object and fires after its second tween.
 */
#include "gameplay/animation_object_manager.h"

#include <utility>
#include <vector>

#include "core/chronos.h"
#include "platform/game_object.h"
#include "platform/tween.h"

namespace trawl::Anim {

namespace {
bool IsZero(Vec3 v) { return v == Vec3(0); }

// An object under an inactive ancestor does not count as active, so the parent has to be on before
// its children are gathered.
std::vector<Transform*> ActiveChildren(Transform* t) {
  std::vector<Transform*> out;
  for (Transform* ch : t->children())
    if (ch->gameObject()->activeInHierarchy()) out.push_back(ch);
  return out;
}
}  // namespace

void AnimationObjectManager::Shrinked(Transform* t, float duration, bool onParent, Callback onComplete) {
  if (!t) return;
  // Something already shrunk to nothing is left alone, and its onComplete is not called.
  if (!onParent && IsZero(t->localScale)) return;
  std::vector<Transform*> targets = onParent ? ActiveChildren(t) : std::vector<Transform*>{t};
  for (Transform* target : targets) {
    if (IsZero(target->localScale)) continue;
    // Only the first target that really pops reports back.
    Chronos::Run(ShrinkAway(target, duration, onParent, std::exchange(onComplete, nullptr)));
  }
}

// A pop already under way on the same object is cut short, and with it the
// report it would have made.
Sequence AnimationObjectManager::ShrinkAway(Ref<Transform> t, float duration, bool onParent, Callback onComplete) {
  KillTweens(t.get());
  // With a duration of 0.2 the swell to 1.1 times the size takes 0.1 s and the shrink 0.2 s.
  co_await DoScale(t.get(), t->localScale * kOvershoot, duration * 0.5f);
  co_await DoScale(t.get(), Vec3(0), duration);
  if (onComplete) onComplete();
  // The wait and the callback may both outlive the object, so the reference is tested again before
  // it is used.
  if (!t) co_return;
  t->gameObject()->SetActive(false);
  if (onParent && t->parent()) t->parent()->gameObject()->SetActive(false);
}

void AnimationObjectManager::Growth(Transform* t, Vec3 size, float duration, bool onParent, Callback onComplete) {
  if (!t) return;
  t->gameObject()->SetActive(true);
  if (onParent) {
    for (Transform* target : ActiveChildren(t)) {
      // Read before the scale is zeroed below, because this is the size the child pops back to.
      Vec3 normal = target->localScale;
      target->gameObject()->SetActive(true);
      target->localScale = Vec3(0);
      Chronos::Run(PopUp(target, normal, duration, std::exchange(onComplete, nullptr)));
    }
    return;
  }
  if (IsZero(t->localScale) && IsZero(size)) return;
  t->localScale = Vec3(0);
  Chronos::Run(PopUp(t, size, duration, std::move(onComplete)));
}

Sequence AnimationObjectManager::PopUp(Ref<Transform> t, Vec3 size, float duration, Callback onComplete) {
  KillTweens(t.get());
  co_await DoScale(t.get(), size * kOvershoot, duration);
  co_await DoScale(t.get(), size, duration);
  if (onComplete) onComplete();
}

}  // namespace trawl::Anim
