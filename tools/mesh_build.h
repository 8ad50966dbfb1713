#pragma once
// A small kit for building flat-coloured low-poly meshes in code and writing
// them as OBJ (`v x y z r g b` with colours 0..1, `f` with 1-based indices).
// Every face carries one colour; the renderer shades faces flat, so sharing
// a corner between faces only matters when the colour matches too.
//
// Coordinates follow the game: +x right, +y up, +z forward. Numbers are
// written from integers (1/10000 of a unit), so the text is the same on every
// build whatever printf does with rounding or negative zero.
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gen_math.h"

namespace trawl::gen {

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 Mul(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline V3 Lerp3(V3 a, V3 b, double t) { return a + (b - a) * t; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Len(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Norm(V3 a) {
  const double l = Len(a);
  return l > 1e-12 ? a * (1.0 / l) : V3{0, 1, 0};
}

struct Col {
  double r = 1, g = 1, b = 1;
};
// "#RRGGBB" as the palette writes it.
inline Col Hex(uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}
inline Col Shade(Col c, double k) {
  return {Clamp(c.r * k, 0, 1), Clamp(c.g * k, 0, 1), Clamp(c.b * k, 0, 1)};
}
inline Col Mix(Col a, Col b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }

// Rotation by Euler angles in degrees, composed as the engine does: roll (z),
// then pitch (x), then yaw (y), about the world axes (left-handed: yaw +90
// turns +z into +x, pitch +90 turns +y into +z).
struct Rot {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static Rot Euler(double pitch, double yaw, double roll) {
    const double cx = CosDeg(pitch), sx = SinDeg(pitch);
    const double cy = CosDeg(yaw), sy = SinDeg(yaw);
    const double cz = CosDeg(roll), sz = SinDeg(roll);
    const Rot rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
    const Rot rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
    const Rot ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
    return ry * (rx * rz);
  }
  Rot operator*(const Rot& o) const {
    Rot r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
  }
  V3 operator*(V3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};

// Scale, then rotate, then move.
struct Xf {
  V3 move{};
  Rot rot{};
  V3 scale{1, 1, 1};
  V3 operator()(V3 p) const { return rot * Mul(p, scale) + move; }
};
inline Xf At(V3 move) { return {move, Rot{}, {1, 1, 1}}; }
inline Xf At(V3 move, double pitch, double yaw, double roll, V3 scale = {1, 1, 1}) {
  return {move, Rot::Euler(pitch, yaw, roll), scale};
}

class Mesh {
 public:
  struct Face {
    std::vector<V3> p;
    Col c;
  };

  void Poly(std::vector<V3> pts, Col c) { faces_.push_back({std::move(pts), c}); }
  void Tri(V3 a, V3 b, V3 c, Col col) { Poly({a, b, c}, col); }
  void Quad(V3 a, V3 b, V3 c, V3 d, Col col) { Poly({a, b, c, d}, col); }

  void Append(const Mesh& o, const Xf& xf = {}) {
    for (const Face& f : o.faces_) {
      Face g{{}, f.c};
      for (V3 p : f.p) g.p.push_back(xf(p));
      faces_.push_back(std::move(g));
    }
  }
  // Recolours faces: `fn(face centre, colour)` returns the new colour.
  template <class Fn>
  void Recolour(Fn fn) {
    for (Face& f : faces_) {
      V3 c{};
      for (V3 p : f.p) c = c + p;
      f.c = fn(c * (1.0 / static_cast<double>(f.p.size())), f.c);
    }
  }
  template <class Fn>
  void Warp(Fn fn) {
    for (Face& f : faces_)
      for (V3& p : f.p) p = fn(p);
  }
  const std::vector<Face>& faces() const { return faces_; }

  // Writes the OBJ; false when the file cannot be written.
  bool Write(const std::string& path, const std::string& title) const {
    std::map<std::tuple<long long, long long, long long, long, long, long>, size_t> index;
    std::string verts, faces;
    size_t count = 0;
    for (const Face& f : faces_) {
      std::string line = "f";
      for (V3 p : f.p) {
        const auto key = std::make_tuple(Q(p.x), Q(p.y), Q(p.z), C(f.c.r), C(f.c.g), C(f.c.b));
        auto [it, added] = index.try_emplace(key, count + 1);
        if (added) {
          ++count;
          verts += "v " + Num(std::get<0>(key)) + " " + Num(std::get<1>(key)) + " " + Num(std::get<2>(key)) + " " +
                   Num(std::get<3>(key)) + " " + Num(std::get<4>(key)) + " " + Num(std::get<5>(key)) + "\n";
        }
        line += " " + std::to_string(it->second);
      }
      faces += line + "\n";
    }
    std::ofstream out(path, std::ios::binary);
    out << "# " << title << "\n# made by tools/gen_models; edit the tool, not this file\n" << verts << faces;
    return static_cast<bool>(out);
  }

 private:
  static long long Q(double v) { return std::llround(v * 10000.0); }
  static long C(double v) { return static_cast<long>(std::llround(Clamp(v, 0, 1) * 10000.0)); }
  static std::string Num(long long q) {
    if (q == 0) return "0";
    std::string s = q < 0 ? "-" : "";
    const unsigned long long a = static_cast<unsigned long long>(q < 0 ? -q : q);
    s += std::to_string(a / 10000);
    unsigned long long frac = a % 10000;
    if (frac) {
      std::string f = std::to_string(frac);
      f = std::string(4 - f.size(), '0') + f;
      while (!f.empty() && f.back() == '0') f.pop_back();
      s += "." + f;
    }
    return s;
  }

  std::vector<Face> faces_;
};

// ------------------------------------------------------------------ shapes

// Eight corners: bottom face (y-) then top face (y+), each as
// (-x,-z) (+x,-z) (+x,+z) (-x,+z).
inline void Hexa(Mesh& m, const V3 (&p)[8], Col c) {
  m.Quad(p[0], p[1], p[2], p[3], c);
  m.Quad(p[4], p[5], p[6], p[7], c);
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    m.Quad(p[i], p[j], p[4 + j], p[4 + i], c);
  }
}

inline void Box(Mesh& m, V3 lo, V3 hi, Col c) {
  const V3 p[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                   {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  Hexa(m, p, c);
}

// A box centred on `c` with half sizes `h`, whose top is `topScale` of the
// bottom in x and z (a frustum for tapered bodies, roofs, posts).
inline void Block(Mesh& m, V3 c, V3 h, Col col, double topScaleX = 1, double topScaleZ = 1, V3 topShift = {}) {
  const double bx = h.x, bz = h.z, tx = h.x * topScaleX, tz = h.z * topScaleZ;
  const V3 t = c + topShift;
  const V3 p[8] = {{c.x - bx, c.y - h.y, c.z - bz}, {c.x + bx, c.y - h.y, c.z - bz}, {c.x + bx, c.y - h.y, c.z + bz},
                   {c.x - bx, c.y - h.y, c.z + bz}, {t.x - tx, t.y + h.y, t.z - tz}, {t.x + tx, t.y + h.y, t.z - tz},
                   {t.x + tx, t.y + h.y, t.z + tz}, {t.x - tx, t.y + h.y, t.z + tz}};
  Hexa(m, p, col);
}

// A ring of `n` points around the y axis at height y (radii rx, rz).
inline std::vector<V3> RingY(int n, double y, double rx, double rz, double phaseDeg = 0) {
  std::vector<V3> r;
  for (int i = 0; i < n; ++i) {
    const double a = phaseDeg + 360.0 * i / n;
    r.push_back({rx * SinDeg(a), y, rz * CosDeg(a)});
  }
  return r;
}
// A ring of `n` points around the z axis at depth z, starting at the top and
// going right (radii rx across, ry up).
inline std::vector<V3> RingZ(int n, double z, double rx, double ry, double cy = 0, double phaseDeg = 0) {
  std::vector<V3> r;
  for (int i = 0; i < n; ++i) {
    const double a = phaseDeg + 360.0 * i / n;
    r.push_back({rx * SinDeg(a), cy + ry * CosDeg(a), z});
  }
  return r;
}

// Skins consecutive rings of equal size into quads; `colour(ring, side)`
// picks each band's colour. The first and last rings are capped unless told
// otherwise (a ring whose points meet in one spot needs no cap).
template <class ColourFn>
void Loft(Mesh& m, const std::vector<std::vector<V3>>& rings, ColourFn colour, bool capStart = true,
          bool capEnd = true, bool closed = true) {
  const size_t n = rings.front().size();
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (size_t i = 0; i < n; ++i) {
      if (!closed && i + 1 == n) break;
      const size_t j = (i + 1) % n;
      m.Quad(rings[r][i], rings[r][j], rings[r + 1][j], rings[r + 1][i], colour(static_cast<int>(r), static_cast<int>(i)));
    }
  if (capStart) m.Poly(rings.front(), colour(-1, 0));
  if (capEnd) m.Poly(rings.back(), colour(static_cast<int>(rings.size()) - 1, 0));
}
inline void Loft(Mesh& m, const std::vector<std::vector<V3>>& rings, Col c, bool capStart = true, bool capEnd = true) {
  Loft(m, rings, [c](int, int) { return c; }, capStart, capEnd);
}

// An upright prism or frustum with `n` sides between y0 and y1.
inline void Prism(Mesh& m, int n, double r0, double r1, double y0, double y1, Col c, V3 at = {}, double phase = 0) {
  std::vector<V3> a = RingY(n, y0, r0, r0, phase), b = RingY(n, y1, r1, r1, phase);
  for (V3& p : a) p = p + at;
  for (V3& p : b) p = p + at;
  Loft(m, {a, b}, c);
}

// A tube of `n` sides between two points.
inline void Rod(Mesh& m, V3 a, V3 b, double r, Col c, int n = 4) {
  const V3 axis = Norm(b - a);
  const V3 side = Norm(std::fabs(axis.y) < 0.9 ? Cross(axis, V3{0, 1, 0}) : Cross(axis, V3{1, 0, 0}));
  const V3 up = Cross(side, axis);
  std::vector<V3> ra, rb;
  for (int i = 0; i < n; ++i) {
    const double ang = 45.0 + 360.0 * i / n;
    const V3 off = side * (r * CosDeg(ang)) + up * (r * SinDeg(ang));
    ra.push_back(a + off);
    rb.push_back(b + off);
  }
  Loft(m, {ra, rb}, c);
}

// An icosahedron (subdivided `levels` times) on the unit sphere; each face is
// handed to `emit` as three points.
template <class Emit>
void Icosphere(int levels, Emit emit) {
  const double t = (1.0 + std::sqrt(5.0)) / 2.0;
  std::vector<V3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (V3& p : v) p = Norm(p);
  std::vector<std::array<V3, 3>> f;
  const int idx[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                          {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                          {3, 8, 9},  {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (auto& i : idx) f.push_back({v[i[0]], v[i[1]], v[i[2]]});
  for (int l = 0; l < levels; ++l) {
    std::vector<std::array<V3, 3>> g;
    for (auto& tri : f) {
      const V3 a = Norm((tri[0] + tri[1]) * 0.5), b = Norm((tri[1] + tri[2]) * 0.5), c = Norm((tri[2] + tri[0]) * 0.5);
      g.push_back({tri[0], a, c});
      g.push_back({tri[1], b, a});
      g.push_back({tri[2], c, b});
      g.push_back({a, b, c});
    }
    f = std::move(g);
  }
  for (auto& tri : f) emit(tri[0], tri[1], tri[2]);
}

}  // namespace trawl::gen
