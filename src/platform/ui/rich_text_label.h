#pragma once
// A text label whose text may colour parts of itself and show inline sprites:
// "<color=#FBDA13>+25</color> <sprite=22>" (see rich_text.h).
#include "platform/ui/text_label.h"

namespace trawl {

class RichTextLabel : public TextLabel {
 public:
  static void Fields(FieldTable<RichTextLabel>& t);
};

}  // namespace trawl
