#pragma once
// The little markup of rich labels:
//   <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>   colours nest
//   <sprite=N>                                         inline sprite N of the label set
// Anything else that looks like a tag (unknown names, bad colours, a stray
// </color>, a '<' never closed) stays in the text as written. A colour left
// open runs to the end.
#include <string_view>
#include <vector>

#include "platform/render_data.h"

namespace trawl {

// Text runs are never empty and neighbours of the same colour are merged.
// Sprite runs carry `base`'s alpha on white, so they show in their own colours.
std::vector<TextRun> ParseRichText(std::string_view text, Color base);

}  // namespace trawl
