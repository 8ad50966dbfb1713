#pragma once
// A floating "+N" label.
#include <string>

#include "platform/component.h"
#include "platform/field_table.h"

namespace trawl {

class RichTextLabel;

class VFXText : public Component {
 public:
  Ref<RichTextLabel> text;
  void ChangeText(float t);
  // "+" and the number in its shortest form: 3 -> "+3", 2.5 -> "+2.5".
  static std::string Format(float t);
  static void Fields(FieldTable<VFXText>& t);
};

}  // namespace trawl
