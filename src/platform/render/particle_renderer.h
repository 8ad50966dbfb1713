#pragma once
// Hands a set of particles to the renderer, with their look: the sprite, the
// blending and the layer. Whatever simulates them (a ParticleSystem) fills
// `particles` each frame; this only carries them.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"

namespace trawl {

template <>
struct EnumNames<ParticleBlend> {
  static constexpr const char* names[] = {"Alpha", "Additive"};
};

class ParticleRenderer : public Component {
 public:
  std::string sprite;  // atlas sprite name; empty: a soft round dot
  ParticleBlend blend = ParticleBlend::Alpha;
  int layer = 0;

  // Not content: rebuilt by the simulation. In world space, or in this
  // object's own space when `localSpace` is set (the gather then places them
  // with the object's transform as it is when the frame is drawn).
  std::vector<ParticleDraw> particles;
  bool localSpace = false;

  void OnCreate() override;

  static void Fields(FieldTable<ParticleRenderer>& t);
};

}  // namespace trawl
