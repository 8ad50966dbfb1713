#include "backend/portrait_view.h"

#include <algorithm>
#include <cmath>

namespace trawl::backend {

ViewRect PortraitView(glm::ivec2 drawable) {
  drawable = glm::max(drawable, glm::ivec2(1));
  ViewRect v;
  v.size = drawable;
  // Width over height beyond 9:16 (integer test, so 540x960 is exactly portrait).
  if (static_cast<long long>(drawable.x) * 16 > static_cast<long long>(drawable.y) * 9) {
    v.size.x = std::max(1, static_cast<int>(std::lround(drawable.y * 9.0 / 16.0)));
    v.offset.x = (drawable.x - v.size.x) / 2;
  }
  return v;
}

}  // namespace trawl::backend
