#include "platform/render/particle_renderer.h"

namespace trawl {

void ParticleRenderer::Fields(FieldTable<ParticleRenderer>& t) {
  t.Add("layer", &ParticleRenderer::layer);
  t.Property("particleCount", [](ParticleRenderer& p) { return static_cast<int>(p.particles.size()); });
}

}  // namespace trawl
