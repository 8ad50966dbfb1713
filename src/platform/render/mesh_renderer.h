#pragma once
// Draws one mesh with the object's world transform. `layer` lets a camera
// leave objects out (the turntable previews live on their own layer).
#include <string>

#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"

namespace trawl {

template <>
struct EnumNames<MaterialKind> {
  static constexpr const char* names[] = {"Lit", "Unlit", "Transparent", "Water"};
};

class MeshRenderer : public Component {
 public:
  std::string mesh;  // "prim:box", ... or a model path such as "Models/Boat1"
  Color color;
  MaterialKind material = MaterialKind::Lit;
  bool castShadows = true;  // kept for content; the renderer has no shadows
  int layer = 0;            // 0..31

  void OnCreate() override;

  static void Fields(FieldTable<MeshRenderer>& t);
};

}  // namespace trawl
