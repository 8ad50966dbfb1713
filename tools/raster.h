/*
 * Shapes are closures over their parameters, and the booleans and transforms wrap copies of their
 * operands in further closures, so a drawing is an expression tree evaluated point by point.
 * Canvas walks the pixels inside a shape's box, turns the distance there into coverage, asks the
 * paint for a colour and blends the result into its Image. Later fills go over earlier ones, so
 * call order is stacking order. Finished images can be layered with Draw or turned into shadows
 * with Silhouette, and ToRgba8 converts the premultiplied floats to bytes as the last step.
 */
#pragma once
// A small vector rasteriser for the sprite generator. Shapes are signed
// distance functions (negative inside) with a bounding box; filling one turns
// the distance at each pixel centre into coverage over a one-pixel ramp, which
// gives clean anti-aliased edges at any scale without supersampling.
// Drawing happens in design units; a canvas maps them to pixels by `scale`, so
// the same drawing renders at 48 px or 256 px.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "gen_math.h"

namespace trawl::gen {

struct Vec2 {
  double x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
inline Vec2 operator/(Vec2 a, double s) { return {a.x / s, a.y / s}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline double Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline Vec2 Normalized(Vec2 a) {
  const double l = Length(a);
  return l > 0 ? a / l : Vec2{};
}
// Turns `p` about `c` by `deg` degrees (y points down, so positive is clockwise on screen).
inline Vec2 RotateAbout(Vec2 p, Vec2 c, double deg) {
  const double s = SinDeg(deg), k = CosDeg(deg);
  const Vec2 d = p - c;
  return {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
}
// Angle 0 points right and, with y down, 90 points down the screen: radius 2 at 90 degrees lands 2
// units below the centre.
inline Vec2 Polar(Vec2 c, double r, double deg) { return {c.x + r * CosDeg(deg), c.y + r * SinDeg(deg)}; }

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  static Box Everything() {
    // Finite, so growing and moving the box stays ordinary arithmetic. Canvas::Cover casts box
    // edges times the scale to int, so 1e7 times the scale has to fit in one.
    const double big = 1e7;
    return {-big, -big, big, big};
  }
  Box Grown(double d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  Box Moved(Vec2 v) const { return {x0 + v.x, y0 + v.y, x1 + v.x, y1 + v.y}; }
};
inline Box Join(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Boxes that don't overlap give a maximum below the minimum, and the loops in Canvas::Cover then
// run over few pixels or none.
inline Box Meet(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Colour, straight (not premultiplied) alpha, sRGB components in 0..1.
struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};
inline Rgba Hex(uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
// `t` is passed on as it comes; Linear and Radial clamp it before calling.
inline Rgba Mix(Rgba x, Rgba y, double t) {
  return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}
inline Rgba Darker(Rgba c, double k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
// White gets the colour's own alpha here, so mixing towards it leaves the opacity alone.
inline Rgba Lighter(Rgba c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
inline Rgba WithAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }

using Sdf = std::function<double(Vec2)>;

// A region: signed distance (design units) and a box that holds all of it.
struct Shape {
  Sdf sdf;
  // Pixels beyond this box and a small margin are never tested, so a box that is too small cuts
  // the shape off, while a loose one just costs time.
  Box box;
  double operator()(Vec2 p) const { return sdf(p); }
};

inline Shape Circle(Vec2 c, double r) {
  return {[c, r](Vec2 p) { return Length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

// Distance to an ellipse, close to exact near its edge (which is all coverage needs).
inline Shape Ellipse(Vec2 c, double rx, double ry) {
  return {[c, rx, ry](Vec2 p) {
            const Vec2 q = p - c;
            // k0 is 1 on the edge, and k1 scales the result back to design units. With rx 4, ry 2
            // and a point 5 right of the centre, k0 is 1.25 and k1 0.3125, giving 1.25 * 0.25 /
            // 0.3125 = 1.
            const double k0 = Length({q.x / rx, q.y / ry});
            const double k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
            // At the exact centre both lengths are zero and the formula would be 0 / 0; the
            // nearest edge is the shorter radius away.
            if (k1 == 0) return -std::min(rx, ry);
            return k0 * (k0 - 1.0) / k1;
          },
          {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

inline Shape RoundRect(Box b, double r) {
  const double hw = (b.x1 - b.x0) / 2, hh = (b.y1 - b.y0) / 2;
  // A radius beyond half the shorter side would make the corners overlap. A 10 by 4 box asked for
  // radius 5 gets 2 and becomes a pill.
  r = std::min({r, hw, hh});
  const Vec2 c{(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2};
  return {[c, hw, hh, r](Vec2 p) {
            // Measured from the box shrunk by r: past its corners the length term rounds the edge,
            // inside it the larger (less negative) of qx and qy counts. For a 10 by 4 box with r
            // 1, the centre gives qx -4 and qy -1, so -1 - 1 = -2, two units deep.
            const double qx = std::fabs(p.x - c.x) - hw + r, qy = std::fabs(p.y - c.y) - hh + r;
            const double outside = Length({std::max(qx, 0.0), std::max(qy, 0.0)});
            return outside + std::min(std::max(qx, qy), 0.0) - r;
          },
          b};
}
inline Shape Rect(Box b) { return RoundRect(b, 0); }

inline double SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  const double len2 = Dot(ba, ba);
  // Clamping keeps the nearest point on the segment, which is what makes stroke ends round. When
  // both ends coincide h is 0 and the result is the distance to that point.
  const double h = len2 > 0 ? Clamp(Dot(pa, ba) / len2, 0.0, 1.0) : 0.0;
  return Length(pa - ba * h);
}

// A stroke with round ends.
inline Shape Capsule(Vec2 a, Vec2 b, double r) {
  return {[a, b, r](Vec2 p) { return SegmentDistance(p, a, b) - r; },
          {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

// Takes the nearest segment, so joins come out round like the ends. It needs two points or more:
// with one there is no segment, the distance stays huge and nothing is painted.
inline Shape Polyline(std::vector<Vec2> pts, double r) {
  // Starts inside out, so the first Join yields exactly the first point.
  Box box{1e9, 1e9, -1e9, -1e9};
  for (Vec2 p : pts) box = Join(box, {p.x, p.y, p.x, p.y});
  return {[pts, r](Vec2 p) {
            double d = std::numeric_limits<double>::max();
            for (size_t i = 0; i + 1 < pts.size(); ++i) d = std::min(d, SegmentDistance(p, pts[i], pts[i + 1]));
            return d - r;
          },
          box.Grown(r)};
}

// Exact signed distance to a simple polygon (either winding).
inline Shape Polygon(std::vector<Vec2> v) {
  Box box{1e9, 1e9, -1e9, -1e9};
  for (Vec2 p : v) box = Join(box, {p.x, p.y, p.x, p.y});
  return {[v](Vec2 p) {
            // Kept squared until the return, which saves a square root per edge. Reading v[0]
            // means the polygon must have at least one vertex.
            double d = Dot(p - v[0], p - v[0]);
            double s = 1.0;
            // j trails i by one and starts at the last vertex, so the closing edge is included and
            // the first point need not be repeated.
            for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
              const Vec2 e = v[j] - v[i], w = p - v[i];
              const double len2 = Dot(e, e);
              const double h = len2 > 0 ? Clamp(Dot(w, e) / len2, 0.0, 1.0) : 0.0;
              const Vec2 b = w - e * h;
              d = std::min(d, Dot(b, b));
              // Flips the sign for each edge crossed to the right of p; an odd count means inside.
              // Pairing >= with < counts a shared vertex once. In the square (0,0) (4,0) (4,4)
              // (0,4), the point (1,2) crosses just the edge at x = 4, so s ends at -1 and the
              // result is -1, the distance to the left edge.
              const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
              if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
            }
            return s * std::sqrt(d);
          },
          box};
}

// A regular star with `n` points; `inner` is the radius of the notches.
inline Shape Star(Vec2 c, double outer, double inner, int n, double rotDeg) {
  std::vector<Vec2> pts;
  // Tips and notches alternate every 180 / n degrees, 36 for five points. The first tip lies at
  // rotDeg, so -90 points it up.
  for (int i = 0; i < 2 * n; ++i) pts.push_back(Polar(c, i % 2 ? inner : outer, rotDeg + 180.0 * i / n));
  return Polygon(pts);
}

// Folding the circle's distance with fabs makes a band of twice halfWidth: radius 10 with
// halfWidth 1 covers 9 to 11.
inline Shape Ring(Vec2 c, double r, double halfWidth) {
  return {[c, r, halfWidth](Vec2 p) { return std::fabs(Length(p - c) - r) - halfWidth; },
          {c.x - r - halfWidth, c.y - r - halfWidth, c.x + r + halfWidth, c.y + r + halfWidth}};
}

// Everything on the side of the line through `p0` that `normal` points away from.
inline Shape HalfPlane(Vec2 p0, Vec2 normal) {
  // Unit length makes the dot product a true distance; otherwise the edge ramp would change width
  // with the length of `normal`.
  const Vec2 n = Normalized(normal);
  return {[p0, n](Vec2 p) { return Dot(p - p0, n); }, Box::Everything()};
}

// The part of the plane below y (screen down), as used for water surfaces.
inline Shape Below(double y) { return HalfPlane({0, y}, {0, -1}); }
inline Shape Above(double y) { return HalfPlane({0, y}, {0, 1}); }
inline Shape LeftOf(double x) { return HalfPlane({x, 0}, {1, 0}); }
inline Shape RightOf(double x) { return HalfPlane({x, 0}, {-1, 0}); }

// Water line y = y0 + amp * sin(2 pi (x - phase) / wavelength); inside is below it.
inline Shape Wave(double y0, double amp, double wavelength, double phase) {
  return {[=](Vec2 p) {
            const double k = kTwoPi / wavelength;
            const double surface = y0 + amp * Sin(k * (p.x - phase));
            const double slope = amp * k * Cos(k * (p.x - phase));
            // The vertical gap overstates the distance on steep flanks. Dividing by the slope's
            // length corrects it to first order (by about 1.41 at 45 degrees), keeping the edge
            // equally sharp along the wave.
            return (surface - p.y) / std::sqrt(1 + slope * slope);
          },
          {-1e7, y0 - std::fabs(amp), 1e7, 1e7}};
}

// Booleans and transforms. Union by min keeps the outer distance exact,
// which is what the anti-aliased edge and the outline offsets rely on.
inline Shape Union(std::vector<Shape> parts) {
  // The list must not be empty, as the first part seeds the box.
  Box box = parts[0].box;
  for (const Shape& s : parts) box = Join(box, s.box);
  return {[parts](Vec2 p) {
            double d = std::numeric_limits<double>::max();
            for (const Shape& s : parts) {
              // Skips the part's own function when p is over 64 units off. The box distance may be
              // less than the real one but still exceeds 64, so it can't disturb edges, offsets or
              // soft fades that reach less far than that.
              if (p.x < s.box.x0 - 64 || p.x > s.box.x1 + 64 || p.y < s.box.y0 - 64 || p.y > s.box.y1 + 64) {
                // Far outside this part's box: its distance is at least the box distance.
                const double dx = std::max({s.box.x0 - p.x, 0.0, p.x - s.box.x1});
                const double dy = std::max({s.box.y0 - p.y, 0.0, p.y - s.box.y1});
                d = std::min(d, Length({dx, dy}));
                continue;
              }
              d = std::min(d, s(p));
            }
            return d;
          },
          box};
}
inline Shape Union(Shape a, Shape b) { return Union(std::vector<Shape>{std::move(a), std::move(b)}); }
// The larger distance is negative only where both are. Outside near a corner it can fall short of
// the true distance, so offsetting the result does not round corners as a Union's would.
inline Shape Intersect(Shape a, Shape b) {
  return {[a, b](Vec2 p) { return std::max(a(p), b(p)); }, Meet(a.box, b.box)};
}
inline Shape Subtract(Shape a, Shape b) {
  // Negating b turns it inside out, which makes this an intersection with its outside. Cutting
  // never enlarges a, so its box still holds.
  return {[a, b](Vec2 p) { return std::max(a(p), -b(p)); }, a.box};
}
inline Shape Offset(Shape a, double d) {
  // Positive d grows the shape and negative d shrinks it; when shrinking, the old box is simply
  // kept.
  return {[a, d](Vec2 p) { return a(p) - d; }, a.box.Grown(std::max(d, 0.0))};
}
inline Shape Shell(Shape a, double halfWidth) {
  return {[a, halfWidth](Vec2 p) { return std::fabs(a(p)) - halfWidth; }, a.box.Grown(halfWidth)};
}
// Transforms move the query point the opposite way: after a move by 3, the pixel at x = 10 asks
// the original about x = 7. Rotate and Scaled likewise apply the inverse to p and the forward
// transform to the box.
inline Shape Move(Shape a, Vec2 v) {
  return {[a, v](Vec2 p) { return a(p - v); }, a.box.Moved(v)};
}
inline Shape Rotate(Shape a, Vec2 c, double deg) {
  Box b{1e9, 1e9, -1e9, -1e9};
  if (a.box.x1 - a.box.x0 > 1e6) {
    b = a.box;
  } else {
    // The box around the four turned corners holds the turned shape, if loosely: a 10 by 10 box
    // turned by 45 degrees becomes about 14.1 wide.
    for (Vec2 q : {Vec2{a.box.x0, a.box.y0}, Vec2{a.box.x1, a.box.y0}, Vec2{a.box.x0, a.box.y1},
                   Vec2{a.box.x1, a.box.y1}}) {
      const Vec2 r = RotateAbout(q, c, deg);
      b = Join(b, {r.x, r.y, r.x, r.y});
    }
  }
  return {[a, c, deg](Vec2 p) { return a(RotateAbout(p, c, -deg)); }, b};
}
inline Shape MirrorX(Shape a, double axis) {
  // Mirroring swaps left and right, so the old x1 gives the new x0. About axis 5, a box from 6 to
  // 8 becomes 2 to 4.
  return {[a, axis](Vec2 p) { return a({2 * axis - p.x, p.y}); },
          {2 * axis - a.box.x1, a.box.y0, 2 * axis - a.box.x0, a.box.y1}};
}
inline Shape Scaled(Shape a, Vec2 c, double s) {
  // Multiplying by s returns the distance to outer units, so the edge stays one pixel wide. A unit
  // circle scaled by 2, asked 4 from its centre, samples at 2, gets 1 and returns 2. s must be
  // positive.
  return {[a, c, s](Vec2 p) { return a(c + (p - c) / s) * s; },
          {c.x + (a.box.x0 - c.x) * s, c.y + (a.box.y0 - c.y) * s, c.x + (a.box.x1 - c.x) * s,
           c.y + (a.box.y1 - c.y) * s}};
}

// Paint: colour as a function of the design position.
using Paint = std::function<Rgba(Vec2)>;
inline Paint Solid(Rgba c) {
  return [c](Vec2) { return c; };
}
inline Paint Linear(Vec2 p0, Rgba c0, Vec2 p1, Rgba c1) {
  const Vec2 d = p1 - p0;
  const double len2 = Dot(d, d);
  // Projects p onto the line from p0 to p1; beyond the ends the end colours continue. The two
  // points must differ, since len2 divides.
  return [=](Vec2 p) { return Mix(c0, c1, Clamp(Dot(p - p0, d) / len2, 0.0, 1.0)); };
}
inline Paint Vertical(double y0, Rgba c0, double y1, Rgba c1) { return Linear({0, y0}, c0, {0, y1}, c1); }
inline Paint Radial(Vec2 c, double r, Rgba inner, Rgba outer) {
  return [=](Vec2 p) { return Mix(inner, outer, Clamp(Length(p - c) / r, 0.0, 1.0)); };
}

// Premultiplied RGBA pixels.
struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;
};

class Image {
 public:
  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
  int Width() const { return width; }
  int Height() const { return height; }
  // Does no range check, so callers clip first, as Draw and Canvas::Cover do.
  Pixel& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  const Pixel& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

  void Blend(int x, int y, Rgba c, double coverage) {
    const double a = c.a * coverage;
    if (a <= 0) return;
    Pixel& d = At(x, y);
    // Source-over with a straight source colour on a premultiplied target. Red at alpha 0.5 and
    // coverage 0.5 over opaque white has a = 0.25, giving red 0.25 + 0.75 = 1, green and blue
    // 0.75, alpha 1.
    const double keep = 1.0 - a;
    d.r = static_cast<float>(c.r * a + d.r * keep);
    d.g = static_cast<float>(c.g * a + d.g * keep);
    d.b = static_cast<float>(c.b * a + d.b * keep);
    d.a = static_cast<float>(a + d.a * keep);
  }

  // Source-over of another premultiplied image placed at (dx, dy).
  void Draw(const Image& src, int dx, int dy, double opacity = 1.0) {
    for (int y = 0; y < src.height; ++y) {
      const int ty = y + dy;
      if (ty < 0 || ty >= height) continue;
      for (int x = 0; x < src.width; ++x) {
        const int tx = x + dx;
        if (tx < 0 || tx >= width) continue;
        const Pixel& s = src.At(x, y);
        Pixel& d = At(tx, ty);
        // The source is already multiplied by its alpha, so its colour is scaled by opacity alone.
        const double o = opacity, keep = 1.0 - s.a * o;
        d.r = static_cast<float>(s.r * o + d.r * keep);
        d.g = static_cast<float>(s.g * o + d.g * keep);
        d.b = static_cast<float>(s.b * o + d.b * keep);
        d.a = static_cast<float>(s.a * o + d.a * keep);
      }
    }
  }

  // Three box blurs of the alpha channel approximate a Gaussian; the result
  // is a flat `color` silhouette, used for drop shadows and glows.
  Image Silhouette(Rgba color, int radius) const {
    std::vector<float> a(pixels.size()), tmp(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) a[i] = pixels[i].a;
    // Three passes of r pixels reach about `radius` in total: 10 gives r = 3 and a reach of 9, and
    // below 3 there is no blur. The output keeps this image's size, so a glow needs empty margin
    // around the drawing.
    const int r = std::max(radius / 3, 0);
    if (r > 0) {
      for (int pass = 0; pass < 3; ++pass) {
        // Blurring rows and then columns equals a square box blur, and the second call leaves the
        // result back in `a` for the next pass.
        BoxBlur(a, tmp, width, height, r, true);
        BoxBlur(tmp, a, width, height, r, false);
      }
    }
    Image out(width, height);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const double al = a[i] * color.a;
      out.pixels[i] = {static_cast<float>(color.r * al), static_cast<float>(color.g * al),
                       static_cast<float>(color.b * al), static_cast<float>(al)};
    }
    return out;
  }

  // Straight-alpha RGBA8. Fully transparent texels take the colour of their
  // nearest visible neighbours so bilinear sampling never pulls in black.
  std::vector<uint8_t> ToRgba8() const {
    std::vector<Rgba> c(pixels.size());
    std::vector<uint8_t> known(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
      const Pixel& p = pixels[i];
      // Alpha up to 1/512 would round to byte 0 anyway (255 / 512 is about 0.498), so such pixels
      // count as empty and are not divided by their tiny alpha.
      if (p.a > 1.0f / 512.0f) {
        c[i] = {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
        known[i] = 1;
      } else {
        c[i] = {0, 0, 0, 0};
      }
    }
    // Each pass spreads colour by one pixel, so it reaches four beyond the visible edge; empty
    // pixels further out stay black.
    for (int pass = 0; pass < 4; ++pass) {
      // Pixels filled in this pass become sources only in the next one; otherwise colour would
      // smear along the scan direction.
      std::vector<uint8_t> next = known;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const size_t i = static_cast<size_t>(y) * width + x;
          if (known[i]) continue;
          double r = 0, g = 0, b = 0;
          int n = 0;
          for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
              const int nx = x + ox, ny = y + oy;
              if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
              const size_t j = static_cast<size_t>(ny) * width + nx;
              if (!known[j]) continue;
              r += c[j].r, g += c[j].g, b += c[j].b, ++n;
            }
          if (n) {
            c[i] = {r / n, g / n, b / n, 0};
            next[i] = 1;
          }
        }
      known = std::move(next);
    }
    std::vector<uint8_t> out(pixels.size() * 4);
    auto q = [](double v) { return static_cast<uint8_t>(std::lround(Clamp(v, 0.0, 1.0) * 255.0)); };
    for (size_t i = 0; i < pixels.size(); ++i) {
      const bool visible = pixels[i].a > 1.0f / 512.0f;
      out[i * 4 + 0] = q(c[i].r);
      out[i * 4 + 1] = q(c[i].g);
      out[i * 4 + 2] = q(c[i].b);
      out[i * 4 + 3] = visible ? q(pixels[i].a) : 0;
    }
    return out;
  }

 private:
  // A running sum makes the cost per pixel independent of r. src and dst must be different
  // buffers, because values are read again when they leave the window.
  static void BoxBlur(const std::vector<float>& src, std::vector<float>& dst, int w, int h, int r, bool horizontal) {
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int l = 0; l < lines; ++l) {
      auto idx = [&](int i) {
        i = std::clamp(i, 0, n - 1);
        return horizontal ? static_cast<size_t>(l) * w + i : static_cast<size_t>(i) * w + l;
      };
      double sum = 0;
      // Samples past the line's ends count as zero while the divisor stays 2r + 1, so alpha fades
      // towards the image border.
      for (int i = -r; i <= r; ++i) sum += (i < 0 || i >= n) ? 0.0 : src[idx(i)];
      for (int i = 0; i < n; ++i) {
        dst[idx(i)] = static_cast<float>(sum / (2 * r + 1));
        // Slides the window from i to i + 1. With r = 1 and values 0, 3, 0 the sum stays 3
        // throughout, so the output is 1, 1, 1.
        const int out = i - r, in = i + r + 1;
        if (out >= 0) sum -= src[idx(out)];
        if (in < n) sum += src[idx(in)];
      }
    }
  }

  int width = 0, height = 0;
  std::vector<Pixel> pixels;
};

class Canvas {
 public:
  // The size is in pixels, so 96 pixels at scale 2 show 48 design units.
  Canvas(int w, int h, double scale = 1.0) : image(w, h), scale(scale) {}
  Image& Pixels() { return image; }
  const Image& Pixels() const { return image; }
  double Scale() const { return scale; }

  void Fill(const Shape& s, const Paint& paint, double opacity = 1.0) {
    Cover(s, paint, opacity, 0.0);
  }
  void Fill(const Shape& s, Rgba c, double opacity = 1.0) { Fill(s, Solid(c), opacity); }
  // A blurry fill: the edge fades over `soft` design units each side.
  void Soft(const Shape& s, Rgba c, double soft) { Cover(s, Solid(c), 1.0, soft); }

 private:
  void Cover(const Shape& s, const Paint& paint, double opacity, double soft) {
    // The margin covers the fade plus two pixels, so the ramp outside the shape's edge is not cut
    // off.
    const Box b = s.box.Grown(soft + 2.0 / scale);
    // Limiting the range to the image here is what lets Blend write without checks.
    const int x0 = std::max(0, static_cast<int>(std::floor(b.x0 * scale)));
    const int y0 = std::max(0, static_cast<int>(std::floor(b.y0 * scale)));
    const int x1 = std::min(image.Width(), static_cast<int>(std::ceil(b.x1 * scale)) + 1);
    const int y1 = std::min(image.Height(), static_cast<int>(std::ceil(b.y1 * scale)) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Vec2 p{(x + 0.5) / scale, (y + 0.5) / scale};
        const double d = s(p);
        // A hard edge converts d to pixels: at scale 4, d = 0.0625 is a quarter pixel outside and
        // gives 0.5 - 0.25 = 0.25. The soft branch runs only for a positive width, so the fade
        // never has zero length.
        double cov;
        if (soft > 0) cov = 1.0 - Smoothstep(-soft, soft, d);
        else cov = Clamp(0.5 - d * scale, 0.0, 1.0);
        if (cov <= 0) continue;
        image.Blend(x, y, paint(p), cov * opacity);
      }
  }

  Image image;
  double scale;
};

}  // namespace trawl::gen
