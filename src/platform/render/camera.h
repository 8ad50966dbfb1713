#pragma once
// A perspective camera. Cameras that render into a named texture (the shop's
// boat turntable, the new-skin preview) are drawn before the screen cameras
// so the UI can show their pictures in the same frame.
#include <string>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render/layer_mask.h"
#include "platform/render_data.h"
#include "platform/space.h"

namespace trawl {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::FromHex(0xBDEBFF);
  bool clearDepthOnly = false;
  std::string targetTexture;  // empty: the screen
  int targetWidth = 512, targetHeight = 512;
  int depth = 0;              // lower draws first among cameras of the same target kind
  LayerMask cullingMask;

  // The first active, enabled camera tagged "MainCamera"; failing that the
  // first active, enabled camera that draws to the screen. Null when none.
  static Camera* Main();

  bool rendersToTexture() const { return !targetTexture.empty(); }
  // Pixels of what it draws into: the screen or its texture.
  glm::ivec2 pixelSize() const;
  float aspect() const;

  // Screen pixels (origin top-left, y down, as Input reports them) and the
  // distance in front of the camera along its forward axis.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world point `screen.z` units in front of the camera under pixel (x, y).
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  static void Fields(FieldTable<Camera>& t);
};

}  // namespace trawl
