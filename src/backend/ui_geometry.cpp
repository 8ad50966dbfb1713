/*
 * Turns one image into triangles and appends them to a vertex list. AppendImage asks VisibleRegion
 * which convex pieces of the unit square the fill leaves showing, cuts each piece to the cells of
 * a grid (one cell, or nine when sliced) with ClipRect, and fans what is left into triangles.
 * Positions go through MapCorners last, so the clipping deals with upright rectangles however the
 * quad is turned on screen.
 */
#include "backend/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace trawl::backend {

namespace {

using Polygon = std::vector<glm::vec2>;

// Sutherland-Hodgman against one axis-aligned edge: keeps points with
// sign * (p[axis] - limit) >= 0.
Polygon ClipEdge(const Polygon& in, int axis, float limit, float sign) {
  Polygon out;
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    glm::vec2 a = in[i], b = in[(i + 1) % n];
    float da = sign * (a[axis] - limit), db = sign * (b[axis] - limit);
    if (da >= 0) out.push_back(a);
    // The edge crosses the limit here. The two distances lie on different sides, so da - db cannot
    // be zero: da = 1 and db = -3 put the new point a quarter of the way from a to b.
    if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

// Cutting a convex polygon by straight edges leaves it convex, which the triangle fan in
// AppendImage relies on.
Polygon ClipRect(Polygon p, glm::vec2 lo, glm::vec2 hi) {
  p = ClipEdge(p, 0, lo.x, 1);
  if (!p.empty()) p = ClipEdge(p, 0, hi.x, -1);
  if (!p.empty()) p = ClipEdge(p, 1, lo.y, 1);
  if (!p.empty()) p = ClipEdge(p, 1, hi.y, -1);
  return p;
}

// The visible part of the unit square as convex pieces.
std::vector<Polygon> VisibleRegion(const UiImage& im) {
  const float a = std::clamp(im.fillAmount, 0.0f, 1.0f);
  if (im.fill == FillMethod::None || a >= 1.0f) return {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
  if (a <= 0.0f) return {};
  switch (im.fill) {
    case FillMethod::Horizontal: {
      // An amount of 0.25 shows u from 0 to 0.25, or from 0.75 to 1 with origin 1.
      float u0 = im.fillOrigin == 1 ? 1 - a : 0, u1 = im.fillOrigin == 1 ? 1 : a;
      return {{{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}}};
    }
    case FillMethod::Vertical: {
      // Origin 0 is the bottom edge; v grows downwards.
      float v0 = im.fillOrigin == 1 ? 0 : 1 - a, v1 = im.fillOrigin == 1 ? a : 1;
      return {{{0, v0}, {1, v0}, {1, v1}, {0, v1}}};
    }
    case FillMethod::Radial360: {
      static const glm::vec2 starts[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // bottom, right, top, left
      glm::vec2 start = starts[std::clamp(im.fillOrigin, 0, 3)];
      const float dirSign = im.fillClockwise ? 1.0f : -1.0f;
      const float sweep = a * glm::two_pi<float>();
      auto edgePoint = [&](float angle) {
        // Positive angles turn clockwise on a y-down screen.
        float c = std::cos(dirSign * angle), s = std::sin(dirSign * angle);
        glm::vec2 d{start.x * c - start.y * s, start.x * s + start.y * c};
        // Stretches the direction until it meets the square's rim: (0.707, 0.707) gets t = 0.707
        // and lands on the corner, 0.5 away on both axes.
        float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return glm::vec2(0.5f) + d * t;
      };
      // The rim is straight between the square's corners, which lie at odd
      // multiples of 45 degrees from any edge midpoint.
      std::vector<float> angles{0};
      for (int k = 0; k < 4; ++k) {
        float corner = glm::quarter_pi<float>() * static_cast<float>(2 * k + 1);
        // With a = 0.25 the sweep is 90 degrees: 45 is added, 135 is not, and the angles 0, 45, 90
        // give two triangles.
        if (corner < sweep) angles.push_back(corner);
      }
      angles.push_back(sweep);
      std::vector<Polygon> fan;
      for (size_t i = 0; i + 1 < angles.size(); ++i) {
        fan.push_back({glm::vec2(0.5f), edgePoint(angles[i]), edgePoint(angles[i + 1])});
      }
      return fan;
    }
    case FillMethod::None: break;
  }
  return {};
}

}  // namespace

// Blends along the top and bottom edges by u, then between those two points by v.
glm::vec2 MapCorners(const glm::vec2 corners[4], glm::vec2 uv) {
  glm::vec2 top = glm::mix(corners[0], corners[1], uv.x);
  glm::vec2 bottom = glm::mix(corners[3], corners[2], uv.x);
  return glm::mix(top, bottom, uv.y);
}

void AppendImage(const UiImage& im, std::vector<UiVertex>* out) {
  std::vector<Polygon> region = VisibleRegion(im);
  if (region.empty()) return;

  // Cells of the nine-slice grid in the unit square, and where each cell's
  // edges sit in texture space.
  float width = glm::length(im.corners[1] - im.corners[0]);
  float height = glm::length(im.corners[3] - im.corners[0]);
  float cutU[4] = {0, 0, 1, 1}, cutV[4] = {0, 0, 1, 1};
  float texU[4], texV[4];
  const glm::vec4 uv = im.uvRect;
  const float uvW = uv.z - uv.x, uvH = uv.w - uv.y;
  texU[0] = uv.x;
  texU[3] = uv.z;
  texV[0] = uv.y;
  texV[3] = uv.w;
  texU[1] = uv.x + im.borderUv.x * uvW;
  texU[2] = uv.z - im.borderUv.z * uvW;
  texV[1] = uv.y + im.borderUv.y * uvH;
  texV[2] = uv.w - im.borderUv.w * uvH;
  const bool sliced = im.borderPixels != glm::vec4(0) && width > 0 && height > 0;
  if (sliced) {
    // Borders wider than the image shrink together, as they would on a device.
    float l = im.borderPixels.x, r = im.borderPixels.z, t = im.borderPixels.y, b = im.borderPixels.w;
    // Borders of 30 and 30 on a width of 40 give sx = 2/3, so each takes 20 and both cuts meet at
    // 0.5.
    float sx = l + r > width ? width / (l + r) : 1.0f, sy = t + b > height ? height / (t + b) : 1.0f;
    cutU[1] = l * sx / width;
    cutU[2] = 1 - r * sx / width;
    cutV[1] = t * sy / height;
    cutV[2] = 1 - b * sy / height;
  } else {
    texU[1] = texU[0];
    texU[2] = texU[3];
    texV[1] = texV[0];
    texV[2] = texV[3];
  }
  const int cells = sliced ? 3 : 1;
  for (int cy = 0; cy < cells; ++cy) {
    for (int cx = 0; cx < cells; ++cx) {
      // Unsliced, the single cell runs from entry 0 to entry 3, the outer edges.
      int ix0 = sliced ? cx : 0, ix1 = sliced ? cx + 1 : 3;
      int iy0 = sliced ? cy : 0, iy1 = sliced ? cy + 1 : 3;
      glm::vec2 lo{cutU[ix0], cutV[iy0]}, hi{cutU[ix1], cutV[iy1]};
      // Skipping empty cells also keeps the division by hi - lo below from dividing by zero.
      if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) continue;
      glm::vec2 tlo{texU[ix0], texV[iy0]}, thi{texU[ix1], texV[iy1]};
      for (const Polygon& piece : region) {
        Polygon p = ClipRect(piece, lo, hi);
        if (p.size() < 3) continue;
        auto vertex = [&](glm::vec2 q) {
          // Texture coordinates follow the point's place in the whole cell, so a partial fill
          // crops the picture instead of squeezing it.
          glm::vec2 f = (q - lo) / (hi - lo);
          return UiVertex{MapCorners(im.corners, q), glm::mix(tlo, thi, f), im.color,
                          static_cast<float>(im.sampling)};
        };
        UiVertex first = vertex(p[0]);
        for (size_t i = 1; i + 1 < p.size(); ++i) {
          out->push_back(first);
          out->push_back(vertex(p[i]));
          out->push_back(vertex(p[i + 1]));
        }
      }
    }
  }
}

}  // namespace trawl::backend
