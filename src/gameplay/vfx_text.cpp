/*
 * Writes a number with a leading plus sign into the label, if one is set.
 */
#include "gameplay/vfx_text.h"

#include <charconv>

#include "platform/fields.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

std::string VFXText::Format(float t) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, t);
  // to_chars adds no terminator, so r.ptr marks the end.
  return "+" + std::string(buf, r.ptr);
}

void VFXText::ChangeText(float t) {
  if (text) text->text = Format(t);
}

void VFXText::Fields(FieldTable<VFXText>& t) {
  t.Add("text", &VFXText::text);
  t.Message("ChangeText", &VFXText::ChangeText);
}

}  // namespace trawl
