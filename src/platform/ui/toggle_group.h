#pragma once
// At most one of its toggles is on; with allowSwitchOff false, exactly one
// (once any is), and the one that is on cannot be switched off by itself.
// Members are the active, enabled toggles whose group is this one.
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"

namespace trawl {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  std::vector<Toggle*> Members() const;
  std::vector<Toggle*> ActiveToggles() const;  // members that are on
  bool AnyTogglesOn() const;
  bool AnyOtherOn(const Toggle* except) const;
  // Turns every other member off (firing their changes when notify).
  void NotifyToggleOn(Toggle* on, bool notify = true);
  void SetAllTogglesOff(bool notify = true);

  // Starts valid: one on when switching off is not allowed, never more than one.
  void FirstTick() override;

  static void Fields(FieldTable<ToggleGroup>& t);
};

}  // namespace trawl
