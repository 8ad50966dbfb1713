#pragma once
// Turns the live scene into the flat lists a renderer draws: the light and
// fog, one view per camera with the meshes and particles it can see, and the
// UI. Building a frame never changes the scene, so the headless driver and
// tests can call it as often as they like.
#include "platform/engine.h"
#include "platform/render_data.h"

namespace trawl {
class RopeAttachment;
}

namespace trawl {

class RenderGather : public EngineService {
 public:
  RenderFrame Build();

  // Steps of Build, for callers that only want part of the picture.
  static Lighting GatherLighting();
  static std::vector<CameraView> GatherCameras();
  // The meshes that draw a rope: a tube along its nodes as drawn now.
  static std::vector<MeshDraw> RopeTube(const RopeAttachment& rope);
};

}  // namespace trawl
