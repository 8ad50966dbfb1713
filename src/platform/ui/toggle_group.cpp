/*
 * Keeps the toggles that point at a group exclusive. The group stores no member list: each query
 * scans the scene, so membership follows the toggles' current state. Toggles call in when they go
 * on, and FirstTick settles whatever state the content started with.
 */
#include "platform/ui/toggle_group.h"

#include "platform/fields.h"
#include "platform/scene.h"
#include "platform/ui/toggle.h"

namespace trawl {

std::vector<Toggle*> ToggleGroup::Members() const {
  std::vector<Toggle*> out;
  if (!gameObject() || !gameObject()->scene()) return out;
  for (Toggle* t : gameObject()->scene()->FindObjectsOfType<Toggle>())
    if (t->group.get() == this && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Members())
    if (t->isOn) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

bool ToggleGroup::AnyOtherOn(const Toggle* except) const {
  for (Toggle* t : Members())
    if (t != except && t->isOn) return true;
  return false;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // The loop runs over a snapshot but rereads isOn, so a toggle already switched off by an earlier
  // listener is not notified twice.
  for (Toggle* t : Members())
    if (t != on && t->isOn) {
      t->isOn = false;
      if (notify) t->Notify();
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : Members())
    if (t->isOn) {
      // Written directly, because Toggle::Set refuses to switch off the last one while
      // allowSwitchOff is false.
      t->isOn = false;
      if (notify) t->Notify();
    }
}

void ToggleGroup::FirstTick() {
  auto members = Members();
  if (members.empty()) return;
  auto on = ActiveToggles();
  if (on.empty()) {
    if (!allowSwitchOff) members.front()->SetIsOn(true);
  } else if (on.size() > 1) {
    // With several on, the first in scan order stays on.
    NotifyToggleOn(on.front(), true);
  }
}

void ToggleGroup::Fields(FieldTable<ToggleGroup>& t) {
  t.Add("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}

}  // namespace trawl
