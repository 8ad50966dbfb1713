#pragma once
// Scale pops for any object: Shrinked swells it a little, shrinks it away and
// switches it off; Growth switches it on and pops it up from nothing with a
// slight overshoot. With onParent the object's active direct children pop
// instead of the object itself.
#include <functional>

#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/space.h"

namespace trawl::Anim {

class AnimationObjectManager {
 public:
  using Callback = std::function<void()>;
  static constexpr float kOvershoot = 1.1f;

  // Lasts 1.5 x duration.
  static void Shrinked(Transform* t, float duration, bool onParent, Callback onComplete = {});
  // Lasts 2 x duration. With onParent each child returns to its own size and
  // `size` is not used.
  static void Growth(Transform* t, Vec3 size, float duration, bool onParent, Callback onComplete = {});

 private:
  static Sequence ShrinkAway(Ref<Transform> t, float duration, bool onParent, Callback onComplete);
  static Sequence PopUp(Ref<Transform> t, Vec3 size, float duration, Callback onComplete);
};

}  // namespace trawl::Anim
