#pragma once
// Per-scene look settings (one per scene; the first active one wins, and the
// defaults apply when a scene has none): linear fog to the horizon colour.
#include "platform/fields.h"
#include "platform/object.h"

namespace trawl {

class RenderSettings : public Component {
 public:
  Color fogColor = Color::FromHex(0xBDEBFF);
  float fogStart = 60;
  float fogEnd = 220;

  static void Fields(FieldTable<RenderSettings>& t);
};

}  // namespace trawl
