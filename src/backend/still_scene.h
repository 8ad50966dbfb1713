#pragma once
// Which parts of a screen camera's picture can be kept from one frame to the
// next. A menu over a scene that stands still (the shore, the props, a boat
// at rest) would otherwise fill every one of those pixels again at 60 fps
// for the same picture. What holds still for a while is drawn once into a
// kept picture (colour and depth); each frame starts from it and draws only
// the rest on top: water, whose waves run on the clock; see-through meshes,
// particles and world canvases, which must blend over everything behind
// them in depth order; and whatever moved lately.
//
// The split is exact: opaque meshes are depth-tested, so drawing some of them
// earlier into the kept picture gives the same pixels as drawing them all at
// once, and everything that blends is still drawn after every opaque mesh.
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render_data.h"

namespace trawl::backend {

class StillScene {
 public:
  // Frames a draw must stay the same before it goes into the kept picture:
  // something that moves on some frames and rests on others (a fixed-step
  // body without interpolation) would otherwise redraw the picture each time.
  static constexpr int kSettleFrames = 10;

  enum class Plan {
    DrawAll,  // nothing kept: draw the camera as it is
    Rebuild,  // draw Kept() into a fresh kept picture, then Rest() over it
    Reuse,    // the kept picture still holds: draw Rest() over it
  };

  // Looks at this frame's screen camera, drawn at `size` with `samples`, and
  // says what to do; Kept() and Rest() then hold the split.
  Plan Next(const CameraView& camera, const Lighting& lighting, glm::ivec2 size, int samples);

  // Forgets the kept picture (its target was lost, or another camera drew).
  void Forget();

  const CameraView& Kept() const { return kept_; }
  const CameraView& Rest() const { return rest_; }

 private:
  static bool Keepable(const MeshDraw& d);
  bool SameView(const CameraView& camera, const Lighting& lighting, glm::ivec2 size, int samples) const;
  void Split(const CameraView& camera, bool withKept);

  CameraView last_;       // the previous frame's camera, all of it
  Lighting lastLighting_;
  glm::ivec2 lastSize_{0};
  int lastSamples_ = -1;
  bool haveLast_ = false;
  std::vector<int> stillFor_;  // per draw: frames it has stayed the same
  std::vector<bool> keptIn_;  // per draw: in the kept picture
  bool keeping_ = false;       // the kept picture is valid for last_
  CameraView kept_, rest_;
};

}  // namespace trawl::backend
