#pragma once
// Clicks when a press that began on it is released over it.
#include <functional>
#include <vector>

#include "platform/ui/persistent_call.h"
#include "platform/ui/selectable.h"

namespace trawl {

class Button : public Selectable {
 public:
  std::vector<PersistentCall> onClick;  // from content; run before the code listeners

  void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Runs the click listeners now, as code asked for it (whatever the state).
  void Press();

  void OnClick() override;

  static void Fields(FieldTable<Button>& t);

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace trawl
