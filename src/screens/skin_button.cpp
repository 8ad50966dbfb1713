#include "screens/skin_button.h"

#include "platform/fields.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"

namespace trawl {

void SkinButton::Fields(FieldTable<SkinButton>& t) {
  t.Add("index", &SkinButton::index);
  t.Add("icon", &SkinButton::icon);
  t.Add("lockIcon", &SkinButton::lockIcon);
  t.Add("toggle", &SkinButton::toggle);
}

}  // namespace trawl
