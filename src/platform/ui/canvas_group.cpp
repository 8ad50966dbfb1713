/*
 * Works out the combined effect of the enabled groups on an object and its ancestors. One shared
 * walk towards the root hands each group to a callback, which returns false to stop early.
 */
#include "platform/ui/canvas_group.h"

#include "platform/fields.h"
#include "platform/game_object.h"

namespace trawl {

namespace {
template <class F>
void ForEachGroup(const Transform* t, F&& f) {
  for (const Transform* x = t; x; x = x->parent())
    for (auto& c : x->gameObject()->components())
      if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->IsDestroyed())
        if (!f(*g)) return;
}
}  // namespace

float CanvasGroup::AlphaOf(const Transform* t) {
  float a = 1;
  ForEachGroup(t, [&](const CanvasGroup& g) {
    // Nested fades compound: 0.5 inside 0.5 gives 0.25.
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::InteractableAt(const Transform* t) {
  bool ok = true;
  // The assignment is also the return value, so the first group that clears the flag ends the
  // walk.
  ForEachGroup(t, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform* t) {
  bool ok = true;
  ForEachGroup(t, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

void CanvasGroup::Fields(FieldTable<CanvasGroup>& t) {
  t.Add("alpha", &CanvasGroup::alpha);
  t.Add("interactable", &CanvasGroup::interactable);
  t.Add("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace trawl
