/*
 * Warns at creation about a layer that no camera mask can select, and binds the look of the
 * particles to content names. The check changes nothing: the layer keeps its value.
 */
#include "platform/render/particle_renderer.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render/layer_mask.h"

namespace trawl {

void ParticleRenderer::OnCreate() {
  if (layer < 0 || layer >= kLayerCount)
    Log::Warning(transform()->Path() + ":ParticleRenderer: layer " + std::to_string(layer) +
                 " is outside 0..31; no camera will draw it");
}

void ParticleRenderer::Fields(FieldTable<ParticleRenderer>& t) {
  t.Add("sprite", &ParticleRenderer::sprite);
  t.Add("blend", &ParticleRenderer::blend);
  t.Add("layer", &ParticleRenderer::layer);
  // Counts the particles last handed over for drawing, not those an emitter may have added since.
  t.Property("particleCount", [](ParticleRenderer& p) { return static_cast<int>(p.particles.size()); });
}

}  // namespace trawl
