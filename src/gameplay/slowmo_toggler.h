#pragma once
// Switches the whole game into slow motion and back.
#include "platform/component.h"
#include "platform/field_table.h"

namespace trawl {

class SlowmoToggler : public Component {
 public:
  static constexpr float kSlowScale = 0.25f;
  void Slowmo(bool slowmo);
  static void Fields(FieldTable<SlowmoToggler>& t);
};

}  // namespace trawl
