#include "platform/internal/ui_kind.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"

namespace trawl {

uint8_t UiKindOf(const Component& c) {
  // A handful of component types ever show up; a flat list beats hashing.
  // Main thread only, like the rest of the scene.
  static std::vector<std::pair<const std::type_info*, uint8_t>> known;
  const std::type_info* t = &typeid(c);
  for (auto& [type, kind] : known)
    if (type == t) return kind;
  uint8_t kind = 0;
  if (dynamic_cast<const Graphic*>(&c)) kind |= kUiGraphic;
  if (dynamic_cast<const Image*>(&c)) kind |= kUiImage;
  if (dynamic_cast<const TextLabel*>(&c)) kind |= kUiText;
  if (dynamic_cast<const RichTextLabel*>(&c)) kind |= kUiRichText;
  if (dynamic_cast<const Selectable*>(&c)) kind |= kUiSelectable;
  if (dynamic_cast<const Toggle*>(&c)) kind |= kUiToggle;
  if (dynamic_cast<const CanvasGroup*>(&c)) kind |= kUiCanvasGroup;
  known.emplace_back(t, kind);
  return kind;
}

}  // namespace trawl
