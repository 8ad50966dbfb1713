#include "platform/registry.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

// Every engine-layer component type, by the name content uses for it.
void RegisterPlatformComponents() {
  auto& r = Registry::Get();
  r.Register<Transform>("Transform");
  r.Register<RectTransform>("RectTransform");
}

}  // namespace trawl
