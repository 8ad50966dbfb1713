#pragma once
// Per-scene look settings (one per scene; the first active one wins, and the
// defaults apply when a scene has none): linear fog to the horizon colour, and
// the colours a window wider than the view shows on its sides.
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/render_data.h"

namespace trawl {

class RenderSettings : public Component {
 public:
  Color fogColor = Color::FromHex(0xBDEBFF);
  float fogStart = 60;
  float fogEnd = 220;
  // The sides grade softly from the first (top) to the second (bottom).
  Color backdropTop = Color::FromHex(0xBDEBFF);
  Color backdropBottom = Color::FromHex(0x1B8FC9);

  static void Fields(FieldTable<RenderSettings>& t);
};

}  // namespace trawl
