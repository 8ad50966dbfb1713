#include "gameplay/animation_object_manager.h"

#include <vector>

#include "platform/game_object.h"
#include "platform/tween.h"

namespace trawl::Anim {

namespace {
bool IsZero(Vec3 v) { return v == Vec3(0); }

std::vector<Transform*> ActiveChildren(Transform* t) {
  std::vector<Transform*> out;
  for (Transform* ch : t->children())
    if (ch->gameObject()->activeInHierarchy()) out.push_back(ch);
  return out;
}
}  // namespace

void AnimationObjectManager::Shrinked(Transform* t, float duration, bool onParent, Callback onComplete) {
  if (!t) return;
  if (!onParent && IsZero(t->localScale)) return;
  std::vector<Transform*> targets = onParent ? ActiveChildren(t) : std::vector<Transform*>{t};
  for (Transform* target : targets) {
    if (IsZero(target->localScale)) continue;
    Vec3 normal = target->localScale;
    // Only the first target that really pops reports back.
    Callback cb = std::move(onComplete);
    onComplete = nullptr;
    KillTweens(target);
    Ref<Transform> ref(target);
    DoScale(target, normal * kOvershoot, duration * 0.5f).OnComplete([ref, normal, duration, onParent, cb] {
      if (ref) _Shrinked(ref.get(), normal, duration, onParent, cb);
    });
  }
}

void AnimationObjectManager::_Shrinked(Transform* t, Vec3 /*normalSize*/, float duration, bool onParent,
                                       Callback onComplete) {
  Ref<Transform> ref(t);
  DoScale(t, Vec3(0), duration).OnComplete([ref, onParent, onComplete] {
    if (onComplete) onComplete();
    if (!ref) return;
    ref->gameObject()->SetActive(false);
    if (onParent && ref->parent()) ref->parent()->gameObject()->SetActive(false);
  });
}

void AnimationObjectManager::Growth(Transform* t, Vec3 size, float duration, bool onParent, Callback onComplete) {
  if (!t) return;
  t->gameObject()->SetActive(true);
  if (onParent) {
    for (Transform* target : ActiveChildren(t)) {
      Vec3 normal = target->localScale;
      Callback cb = std::move(onComplete);
      onComplete = nullptr;
      target->gameObject()->SetActive(true);
      target->localScale = Vec3(0);
      KillTweens(target);
      Ref<Transform> ref(target);
      DoScale(target, normal * kOvershoot, duration).OnComplete([ref, normal, duration, cb] {
        if (ref) _Growth(ref.get(), normal, duration, cb);
      });
    }
    return;
  }
  if (IsZero(t->localScale) && IsZero(size)) return;
  t->localScale = Vec3(0);
  KillTweens(t);
  Ref<Transform> ref(t);
  DoScale(t, size * kOvershoot, duration).OnComplete([ref, size, duration, onComplete] {
    if (ref) _Growth(ref.get(), size, duration, onComplete);
  });
}

void AnimationObjectManager::_Growth(Transform* t, Vec3 size, float duration, Callback onComplete) {
  DoScale(t, size, duration).OnComplete([onComplete] {
    if (onComplete) onComplete();
  });
}

}  // namespace trawl::Anim
