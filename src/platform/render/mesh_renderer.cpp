#include "platform/render/mesh_renderer.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render/layer_mask.h"

namespace trawl {

void MeshRenderer::OnCreate() {
  // No camera mask can name such a layer, so the mesh would silently vanish.
  if (layer < 0 || layer >= kLayerCount)
    Log::Warning(transform()->Path() + ":MeshRenderer: layer " + std::to_string(layer) +
                 " is outside 0..31; no camera will draw it");
}

void MeshRenderer::Fields(FieldTable<MeshRenderer>& t) {
  t.Add("mesh", &MeshRenderer::mesh);
  t.Add("color", &MeshRenderer::color);
  t.Add("material", &MeshRenderer::material);
  t.Add("castShadows", &MeshRenderer::castShadows);
  t.Add("layer", &MeshRenderer::layer);
}

}  // namespace trawl
