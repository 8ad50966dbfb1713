#pragma once
// Builders for UI command lists in canvas pixels: the demo frames and the UI
// render tests put their screens together with these.
#include <string>

#include "platform/render_data.h"

namespace trawl::backend {

inline void SetRect(glm::vec2 (&corners)[4], float x, float y, float w, float h) {
  corners[0] = {x, y};
  corners[1] = {x + w, y};
  corners[2] = {x + w, y + h};
  corners[3] = {x, y + h};
}

inline UIQuad& AddQuad(RenderFrame& f, float x, float y, float w, float h, uint32_t rgb, float alpha = 1,
                       const std::string& sprite = "", bool sliced = false) {
  UICommand c;
  c.kind = UICommand::Kind::Quad;
  SetRect(c.quad.corners, x, y, w, h);
  c.quad.color = Color::FromHex(rgb, alpha);
  c.quad.sprite = sprite;
  c.quad.sliced = sliced;
  f.ui.push_back(c);
  return f.ui.back().quad;
}

inline UIText& AddText(RenderFrame& f, float x, float y, float w, float h, const std::string& text, float size,
                       uint32_t rgb, bool bold = false, TextAlign align = TextAlign::MiddleCenter) {
  UICommand c;
  c.kind = UICommand::Kind::Text;
  SetRect(c.text.corners, x, y, w, h);
  c.text.runs.push_back({text, Color::FromHex(rgb), -1});
  c.text.fontSize = size;
  c.text.bold = bold;
  c.text.align = align;
  f.ui.push_back(c);
  return f.ui.back().text;
}

}  // namespace trawl::backend
