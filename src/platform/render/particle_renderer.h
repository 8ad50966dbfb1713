#pragma once
// Hands a set of particles (world space) to the renderer. Whatever simulates
// them (an emitter) fills `particles` each frame; this only carries them.
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace trawl {

class ParticleRenderer : public Component {
 public:
  std::vector<ParticleDraw> particles;  // not content: rebuilt by the simulation
  int layer = 0;

  static void Fields(FieldTable<ParticleRenderer>& t);
};

}  // namespace trawl
