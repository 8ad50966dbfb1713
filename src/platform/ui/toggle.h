#pragma once
// An on/off switch. Its `graphic` (the check mark) shows only while on. The
// value-changed listeners fire only on a real change.
#include <functional>
#include <vector>

#include "platform/ui/persistent_call.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle_group.h"

namespace trawl {

class Toggle : public Selectable {
 public:
  bool isOn = false;
  Ref<ToggleGroup> group;
  Ref<Graphic> graphic;
  std::vector<PersistentCall> onValueChanged;  // content calls get isOn unless they carry an arg

  void AddListener(std::function<void(bool)> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }

  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void SetGroup(ToggleGroup* g);

  void OnEnable() override;
  void OnClick() override;

  static void Fields(FieldTable<Toggle>& t);

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void Notify();
  bool InLiveGroup() const;

  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace trawl
