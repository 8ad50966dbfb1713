#pragma once
// The scene's sun: a directional light shining along its transform's forward
// axis. Only the first active one counts; the look has a single warm key light.
#include "platform/field_table.h"
#include "platform/render_data.h"
#include "platform/transform.h"

namespace trawl {

class Light : public Component {
 public:
  Color color = Color::FromHex(0xFFF4E0);
  float intensity = 1;
  Color ambient = Color::FromHex(0x8FA8C0);

  Vec3 direction() const { return transform()->forward(); }

  static void Fields(FieldTable<Light>& t);
};

}  // namespace trawl
