#include "platform/ui/toggle.h"

#include "platform/engine.h"
#include "platform/fields.h"

namespace trawl {

bool Toggle::InLiveGroup() const {
  ToggleGroup* g = group.get();
  return g && g->isActiveAndEnabled() && isActiveAndEnabled();
}

void Toggle::Set(bool on, bool notify) {
  if (isOn == on) return;
  if (!on && InLiveGroup() && !group->allowSwitchOff && !group->AnyOtherOn(this)) return;
  isOn = on;
  // Others go off first, so listeners of this one see the group settled.
  if (on && InLiveGroup()) group->NotifyToggleOn(this, notify);
  if (notify) Notify();
}

void Toggle::Notify() {
  bool v = isOn;
  InvokeAll(onValueChanged, *this, "onValueChanged", MessageArg(v));
  auto snapshot = listeners_;
  for (auto& fn : snapshot)
    if (fn) fn(v);
}

void Toggle::SetGroup(ToggleGroup* g) {
  group = g;
  if (isOn && InLiveGroup()) group->NotifyToggleOn(this, true);
}

void Toggle::OnEnable() {
  // Joining a group while on takes over from whoever was on.
  if (isOn && InLiveGroup()) group->NotifyToggleOn(this, true);
}

void Toggle::OnClick() {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::Fields(FieldTable<Toggle>& t) {
  BaseFields(t);
  t.Add("isOn", &Toggle::isOn);
  t.Add("group", &Toggle::group);
  t.Add("graphic", &Toggle::graphic);
  t.Add("onValueChanged", &Toggle::onValueChanged);
  t.Message("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace trawl
