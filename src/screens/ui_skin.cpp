#include "screens/ui_skin.h"

#include "platform/fields.h"
#include "platform/ui/button.h"

namespace trawl {

void UISkin::Fields(FieldTable<UISkin>& t) { t.Add("cont", &UISkin::cont); }

}  // namespace trawl
