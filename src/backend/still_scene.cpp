#include "backend/still_scene.h"

#include <algorithm>

namespace trawl::backend {

namespace {

// Everything about a camera but what it draws.
bool SameLens(const CameraView& a, const CameraView& b) {
  return a.position == b.position && a.rotation == b.rotation && a.fieldOfView == b.fieldOfView &&
         a.nearPlane == b.nearPlane && a.farPlane == b.farPlane && a.aspect == b.aspect &&
         a.clearColor == b.clearColor && a.clearDepthOnly == b.clearDepthOnly && a.targetTexture == b.targetTexture &&
         a.targetWidth == b.targetWidth && a.targetHeight == b.targetHeight && a.cullingMask == b.cullingMask;
}

}  // namespace

bool StillScene::Keepable(const MeshDraw& d) {
  // Water moves with the clock, not with its transform; see-through meshes
  // must blend over whatever ends up behind them, so they go last.
  return d.material == MaterialKind::Lit || d.material == MaterialKind::Unlit;
}

bool StillScene::SameView(const CameraView& camera, const Lighting& lighting, glm::ivec2 size, int samples) const {
  if (!haveLast_ || size != lastSize_ || samples != lastSamples_ || !SameLens(camera, last_)) return false;
  // The clock only moves the water, which is never kept.
  Lighting timeless = lighting;
  timeless.time = lastLighting_.time;
  return timeless == lastLighting_;
}

StillScene::Plan StillScene::Next(const CameraView& camera, const Lighting& lighting, glm::ivec2 size, int samples) {
  const size_t n = camera.draws.size();
  Plan plan = Plan::DrawAll;
  if (!SameView(camera, lighting, size, samples) || n != last_.draws.size()) {
    stillFor_.assign(n, 0);
    keeping_ = false;
  } else {
    bool holds = keeping_;
    for (size_t i = 0; i < n; ++i) {
      if (camera.draws[i] == last_.draws[i]) {
        stillFor_[i] = std::min(stillFor_[i] + 1, kSettleFrames);
      } else {
        stillFor_[i] = 0;
        if (keeping_ && keptIn_[i]) holds = false;
      }
    }
    if (holds) {
      plan = Plan::Reuse;
    } else {
      // Something kept has moved (or nothing was kept yet): keep afresh
      // whatever has settled, leaving the mover to be drawn each frame.
      keeping_ = false;
      keptIn_.assign(n, false);
      for (size_t i = 0; i < n; ++i) {
        if (stillFor_[i] >= kSettleFrames && Keepable(camera.draws[i])) keptIn_[i] = keeping_ = true;
      }
      if (keeping_) plan = Plan::Rebuild;
    }
  }
  if (plan != Plan::DrawAll) Split(camera, plan == Plan::Rebuild);
  last_ = camera;
  lastLighting_ = lighting;
  lastSize_ = size;
  lastSamples_ = samples;
  haveLast_ = true;
  return plan;
}

void StillScene::Split(const CameraView& camera, bool withKept) {
  rest_ = camera;
  rest_.draws.clear();
  if (withKept) {
    kept_ = camera;
    kept_.draws.clear();
    kept_.particles.clear();
    kept_.canvases.clear();
  }
  for (size_t i = 0; i < camera.draws.size(); ++i) {
    if (!keptIn_[i]) rest_.draws.push_back(camera.draws[i]);
    else if (withKept) kept_.draws.push_back(camera.draws[i]);
  }
}

void StillScene::Forget() {
  haveLast_ = false;
  keeping_ = false;
  last_.draws.clear();
  stillFor_.clear();
  keptIn_.clear();
}

}  // namespace trawl::backend
