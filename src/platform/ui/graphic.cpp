/*
 * Registers the fields of the base graphic and both label types, each with just the shared set.
 */
#include "platform/ui/graphic.h"

#include "platform/fields.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/text_label.h"

namespace trawl {

void Graphic::Fields(FieldTable<Graphic>& t) { BaseFields(t); }
void TextLabel::Fields(FieldTable<TextLabel>& t) { BaseFields(t); }
void RichTextLabel::Fields(FieldTable<RichTextLabel>& t) { BaseFields(t); }

}  // namespace trawl
