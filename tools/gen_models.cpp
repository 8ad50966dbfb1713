// gen_models: builds the game's low-poly models.
//
//   gen_models <content-dir>
//
// Writes <content-dir>/Models/<group>/<name>.obj. Every model is made of a
// few dozen flat-coloured faces in the palette of the art guide; parts that
// animate (a fish's tail, the fisherman's limbs, the kraken's tentacles, the
// rock's chunks) are separate files whose origin is the joint they turn
// about. A rerun gives byte-identical files.
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "mesh_build.h"

namespace trawl::gen {
namespace {

namespace pal {
const Col kWhite = Hex(0xFFFFFF);
const Col kOffWhite = Hex(0xF4F1EA);
const Col kDark = Hex(0x243447);
const Col kSlate = Hex(0x34495E);
const Col kRed = Hex(0xE84A3C);
const Col kOrange = Hex(0xF5A623);
const Col kYellow = Hex(0xF1C40F);
const Col kGreen = Hex(0x2ECC71);
const Col kGreenDark = Hex(0x27AE60);
const Col kPurple = Hex(0x9B59B6);
const Col kBlue = Hex(0x3498DB);
const Col kSand = Hex(0xF2D7A0);
const Col kWood = Hex(0xB7844F);
const Col kPost = Hex(0x7A5333);
const Col kRock = Hex(0x8A8F99);
const Col kBigRock = Hex(0x5E6470);
const Col kClown = Hex(0xFF7A1A);
const Col kSkin = Hex(0xF5C6A5);
const Col kRaincoat = Hex(0xFFD23F);
const Col kGlass = Hex(0xFFFFFF);
const Col kWindow = Hex(0x2C3E50);
const Col kShark = Hex(0x7F8C9A);
const Col kBelly = Hex(0xE9EEF2);
}  // namespace pal

// A value in [-1, 1] that depends only on where a point is, so corners shared
// by several faces move together and a jittered solid stays closed.
double Hash(V3 p, uint64_t seed) {
  uint64_t h = seed * 0x9E3779B97F4A7C15ull;
  for (double v : {p.x, p.y, p.z}) {
    h ^= static_cast<uint64_t>(std::llround(v * 1000.0)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  }
  Rng r(h);
  return r.Bipolar();
}

// A lumpy boulder: an icosphere pushed in and out, with each face's shade
// varied a little so the facets read.
Mesh Boulder(int levels, V3 size, double lumpiness, Col c, uint64_t seed, double flattenBelow = -1e9) {
  Mesh m;
  auto bump = [&](V3 p) {
    V3 q = p * (1.0 + lumpiness * Hash(p, seed));
    q = Mul(q, size);
    if (q.y < flattenBelow) q.y = flattenBelow + (q.y - flattenBelow) * 0.3;
    return q;
  };
  Rng shade(seed ^ 0xABCDEFull);
  Icosphere(levels, [&](V3 a, V3 b, V3 d) { m.Tri(bump(a), bump(b), bump(d), Shade(c, 0.92 + 0.16 * shade.Uniform())); });
  return m;
}

// --------------------------------------------------------------------- boat

// The dinghy-style fishing boat: a pointed bow at +z, a square stern at -z,
// red topsides with a white stripe, a white cabin with a dark windscreen
// facing forward, a rail, a life ring and the towing post at the stern.
Mesh Boat(Col accent) {
  Mesh m;
  struct Station {
    double z, halfWidth, sheer, keel;
  };
  // Sheer rises toward the bow; the hull narrows to a stem.
  const Station st[] = {{-1.05, 0.48, 0.42, -0.12}, {-0.7, 0.54, 0.42, -0.2}, {-0.2, 0.56, 0.44, -0.24},
                        {0.3, 0.52, 0.47, -0.22},   {0.7, 0.38, 0.52, -0.14}, {0.98, 0.16, 0.58, -0.02},
                        {1.12, 0.02, 0.62, 0.12}};
  // Cross-section from the starboard gunwale down to the keel and up the
  // port side; bands: 0 topside, 1 stripe, 2 topside, 3 bottom.
  const double fx[] = {1.0, 0.99, 0.95, 0.7, 0.0};
  const double fy[] = {1.0, 0.62, 0.42, 0.0, -1.0};  // 1 = sheer, 0 = waterline, -1 = keel
  std::vector<std::vector<V3>> rings;
  for (const Station& s : st) {
    std::vector<V3> ring;
    auto y = [&](double f) { return f >= 0 ? f * s.sheer : -f * s.keel; };
    for (int i = 0; i < 5; ++i) ring.push_back({s.halfWidth * fx[i], y(fy[i]), s.z});
    for (int i = 3; i >= 0; --i) ring.push_back({-s.halfWidth * fx[i], y(fy[i]), s.z});
    rings.push_back(ring);
  }
  const Col bottom = Hex(0x2F4A63);
  auto band = [&](int, int side) {
    const int k = side < 4 ? side : 7 - side;  // 8 sides, mirrored
    switch (k) {
      case 0: return accent;
      case 1: return pal::kWhite;
      case 2: return Shade(accent, 0.92);
      default: return bottom;
    }
  };
  Loft(m, rings, band, false, false, false);
  // Deck, a little below the sheer, and the transom.
  std::vector<V3> deck, deckSide;
  for (size_t i = 0; i < std::size(st); ++i) deck.push_back({st[i].halfWidth * 0.96, st[i].sheer - 0.06, st[i].z});
  for (size_t i = std::size(st); i-- > 0;) deck.push_back({-st[i].halfWidth * 0.96, st[i].sheer - 0.06, st[i].z});
  m.Poly(deck, Hex(0xD9A86C));
  m.Poly(rings.front(), accent);
  // A white rail along both gunwales.
  for (int side : {-1, 1}) {
    std::vector<std::vector<V3>> rail;
    for (const Station& s : st) {
      const double w = s.halfWidth;
      rail.push_back({{side * w, s.sheer, s.z},
                      {side * w, s.sheer + 0.07, s.z},
                      {side * (w - 0.06), s.sheer + 0.07, s.z},
                      {side * (w - 0.06), s.sheer, s.z}});
    }
    Loft(m, rail, pal::kWhite);
  }
  // Transom rail.
  Box(m, {-0.48, 0.42, -1.08}, {0.48, 0.49, -1.02}, pal::kWhite);
  // Cabin: white walls, an accent roof that overhangs, windows all round.
  const double cz0 = -0.55, cz1 = 0.15, cy0 = 0.36, cy1 = 0.92, cw = 0.36;
  Block(m, {0, (cy0 + cy1) / 2, (cz0 + cz1) / 2}, {cw, (cy1 - cy0) / 2, (cz1 - cz0) / 2}, pal::kWhite, 0.94, 0.9,
        {0, 0, -0.02});
  Block(m, {0, cy1 + 0.04, (cz0 + cz1) / 2 - 0.02}, {cw + 0.06, 0.04, (cz1 - cz0) / 2 + 0.1}, accent);
  // Windscreen, slightly proud of the front wall, and side windows.
  Block(m, {0, 0.72, cz1 - 0.02}, {0.27, 0.12, 0.03}, pal::kWindow, 1.0, 1.0, {0, 0, -0.015});
  for (int side : {-1, 1}) {
    Box(m, {side * (cw - 0.0) - 0.02, 0.64, -0.42}, {side * (cw - 0.0) + 0.02, 0.8, -0.22}, pal::kWindow);
    Box(m, {side * (cw - 0.0) - 0.02, 0.64, -0.14}, {side * (cw - 0.0) + 0.02, 0.8, 0.04}, pal::kWindow);
  }
  // A little mast with a flag on the roof.
  Rod(m, {0.18, 1.0, -0.4}, {0.18, 1.5, -0.4}, 0.025, pal::kSlate);
  m.Poly({{0.18, 1.48, -0.4}, {0.18, 1.3, -0.4}, {0.18, 1.39, -0.72}}, pal::kYellow);
  // Life ring on the back wall of the cabin: red and white quarters.
  {
    const int n = 12;
    for (int i = 0; i < n; ++i) {
      const double a0 = 360.0 * i / n, a1 = 360.0 * (i + 1) / n;
      const Col c = (i / 3) % 2 ? pal::kWhite : pal::kRed;
      const double r0 = 0.09, r1 = 0.16, z = cz0 - 0.025;
      auto p = [&](double r, double a, double dz) { return V3{r * SinDeg(a), 0.64 + r * CosDeg(a), z + dz}; };
      m.Quad(p(r0, a0, 0), p(r1, a0, 0), p(r1, a1, 0), p(r0, a1, 0), c);
      m.Quad(p(r1, a0, 0), p(r1, a1, 0), p(r1, a1, 0.03), p(r1, a0, 0.03), c);
    }
  }
  // Towing post where the net's rope is tied.
  Prism(m, 6, 0.07, 0.06, 0.36, 0.62, pal::kSlate, {0, 0, -0.88});
  Prism(m, 6, 0.1, 0.1, 0.62, 0.66, pal::kSlate, {0, 0, -0.88});
  // Crates of catch on the fore deck.
  Box(m, {-0.2, 0.38, 0.3}, {0.08, 0.56, 0.58}, Hex(0xC8955A));
  Box(m, {0.1, 0.38, 0.36}, {0.3, 0.52, 0.56}, pal::kBlue);
  return m;
}

// ---------------------------------------------------------------------- net

// A trawl bag: the mouth (a dark frame with floats on top) faces +z toward
// the boat; the mesh tapers back to a knotted tail. Bars of white twine on
// rings and meridians read as netting from above. Origin: the middle of the
// mouth; the whole bag scales with the net object.
Mesh Net() {
  Mesh m;
  const Col twine = Hex(0xF4F6F2), frame = Hex(0x5A4632), knot = pal::kOrange;
  const int meridians = 14;
  struct Ring {
    double z, r;
  };
  const Ring rings[] = {{0, 1.0}, {-0.45, 0.98}, {-0.95, 0.86}, {-1.45, 0.64}, {-1.9, 0.38}, {-2.2, 0.16}};
  auto at = [&](const Ring& r, int i) {
    const double a = 360.0 * i / meridians;
    return V3{r.r * SinDeg(a), r.r * 0.8 * CosDeg(a), r.z};
  };
  const double t = 0.028;
  for (size_t k = 1; k < std::size(rings); ++k)
    for (int i = 0; i < meridians; ++i) {
      Rod(m, at(rings[k], i), at(rings[k], i + 1), t, twine);
      Rod(m, at(rings[k - 1], i), at(rings[k], i), t, twine);
      // A diagonal per cell makes the mesh read as knotted netting.
      if ((i + static_cast<int>(k)) % 2 == 0) Rod(m, at(rings[k - 1], i), at(rings[k], i + 1), t * 0.8, twine);
      else Rod(m, at(rings[k - 1], i + 1), at(rings[k], i), t * 0.8, twine);
    }
  // The mouth frame.
  for (int i = 0; i < meridians; ++i) Rod(m, at(rings[0], i), at(rings[0], i + 1), 0.07, frame, 6);
  // Floats along the top of the mouth.
  for (int i : {-2, -1, 0, 1, 2}) {
    const V3 c = at(rings[0], (i + meridians) % meridians) + V3{0, 0.1, 0};
    Mesh ball = Boulder(1, {0.14, 0.12, 0.14}, 0.0, i % 2 ? pal::kOrange : pal::kYellow, 7 + static_cast<uint64_t>(i + 3));
    m.Append(ball, At(c));
  }
  // Knot at the tail.
  m.Append(Boulder(0, {0.22, 0.2, 0.22}, 0.0, knot, 21), At({0, 0, -2.3}));
  return m;
}

// --------------------------------------------------------------------- fish

// A clownfish body (orange with three white bands), facing +z. The tail is
// a separate mesh so it can wiggle; it joins at z = -0.3.
Mesh ClownfishBody() {
  Mesh m;
  const Col orange = pal::kClown, white = pal::kWhite, edge = Hex(0x2A2320);
  struct S {
    double z, r;
  };
  const S st[] = {{0.42, 0.05}, {0.36, 0.45}, {0.26, 0.82}, {0.22, 0.9},  {0.14, 0.98}, {0.05, 1.0},
                  {0.0, 1.0},   {-0.1, 0.9},  {-0.18, 0.74}, {-0.22, 0.6}, {-0.27, 0.42}, {-0.31, 0.3}};
  std::vector<std::vector<V3>> rings;
  for (const S& s : st) rings.push_back(RingZ(8, s.z, 0.12 * s.r, 0.17 * s.r, 0.0, 22.5));
  // Bands 2, 5 and 9 (head, middle, tail) are white.
  Loft(m, rings, [&](int band, int) { return band == 2 || band == 5 || band == 9 ? white : orange; });
  // Eyes: white with a dark pupil, on both sides.
  for (int side : {-1, 1}) {
    Box(m, {side * 0.085 - 0.02, 0.02, 0.27}, {side * 0.085 + 0.02, 0.09, 0.33}, white);
    Box(m, {side * 0.1 - 0.012, 0.035, 0.29}, {side * 0.1 + 0.012, 0.075, 0.325}, edge);
  }
  // Dorsal fin, two lobes, and small side fins.
  m.Poly({{0, 0.16, 0.18}, {0, 0.27, 0.06}, {0, 0.22, -0.02}, {0, 0.16, -0.02}}, Shade(orange, 0.9));
  m.Poly({{0, 0.15, -0.04}, {0, 0.23, -0.12}, {0, 0.17, -0.22}, {0, 0.12, -0.2}}, Shade(orange, 0.9));
  m.Poly({{0, -0.15, 0.02}, {0, -0.22, -0.1}, {0, -0.12, -0.16}}, Shade(orange, 0.9));
  for (int side : {-1, 1}) {
    m.Poly({{side * 0.11, -0.04, 0.16}, {side * 0.2, -0.09, 0.06}, {side * 0.14, -0.1, 0.02}}, white);
  }
  return m;
}

// The tail fan, from its joint at the origin back along -z.
Mesh ClownfishTail() {
  Mesh m;
  const Col orange = pal::kClown, white = pal::kWhite;
  const double w = 0.025;
  const V3 p[8] = {{-w, -0.04, -0.02}, {w, -0.04, -0.02}, {w, -0.04, 0.02}, {-w, -0.04, 0.02},
                   {-w, 0.04, -0.02},  {w, 0.04, -0.02},  {w, 0.04, 0.02},  {-w, 0.04, 0.02}};
  Hexa(m, p, orange);
  // Fan: two lobes with white tips.
  m.Poly({{0, 0.03, 0}, {0, 0.17, -0.2}, {0, 0.08, -0.18}, {0, 0, -0.12}}, orange);
  m.Poly({{0, -0.03, 0}, {0, -0.17, -0.2}, {0, -0.08, -0.18}, {0, 0, -0.12}}, orange);
  m.Poly({{0, 0.17, -0.2}, {0, 0.19, -0.25}, {0, 0.1, -0.22}, {0, 0.08, -0.18}}, white);
  m.Poly({{0, -0.17, -0.2}, {0, -0.19, -0.25}, {0, -0.1, -0.22}, {0, -0.08, -0.18}}, white);
  return m;
}

// ------------------------------------------------------------------ hazards

// The rock is four chunks that sit together as one mound; each is its own
// mesh (centred on its own origin) so a hit can throw them apart.
struct ChunkDef {
  V3 size;
  uint64_t seed;
};
const ChunkDef kRockChunks[] = {
    {{0.95, 1.15, 0.9}, 101},
    {{0.7, 0.8, 0.65}, 202},
    {{0.62, 0.62, 0.58}, 303},
    {{0.45, 0.45, 0.42}, 404},
};
Mesh RockChunk(int i) {
  const ChunkDef& d = kRockChunks[i];
  Mesh m = Boulder(i == 0 ? 1 : 0, d.size, 0.2, pal::kRock, d.seed, -d.size.y * 0.6);
  // Faces turned up catch a touch of lichen-light grey.
  m.Recolour([&](V3 c, Col col) { return c.y > d.size.y * 0.6 ? Shade(col, 1.08) : col; });
  return m;
}

// The big rock: a tall crag of several dark boulders, wet and darker at the
// waterline.
Mesh BigRock() {
  Mesh m;
  m.Append(Boulder(1, {2.0, 2.6, 1.8}, 0.25, pal::kBigRock, 511, -1.2), At({0, 1.0, 0}, 0, 20, 0));
  m.Append(Boulder(1, {1.5, 1.5, 1.4}, 0.25, pal::kBigRock, 522, -0.8), At({1.7, 0.4, -0.6}, 0, -30, 0));
  m.Append(Boulder(1, {1.3, 1.2, 1.3}, 0.25, pal::kBigRock, 533, -0.6), At({-1.6, 0.3, 0.5}, 0, 60, 0));
  m.Append(Boulder(1, {0.9, 1.6, 0.9}, 0.2, pal::kBigRock, 544, -0.8), At({-0.3, 2.6, -0.2}, 0, 10, 8));
  m.Recolour([](V3 c, Col col) { return c.y < 0.25 ? Shade(col, 0.8) : col; });
  return m;
}

// A wooden barrel standing on its end: staves of two shades, dark hoops.
Mesh Barrel() {
  Mesh m;
  const int n = 10;
  const double ys[] = {-0.5, -0.42, -0.34, -0.12, 0.12, 0.34, 0.42, 0.5};
  const double rs[] = {0.33, 0.35, 0.37, 0.4, 0.4, 0.37, 0.35, 0.33};
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < std::size(ys); ++i) rings.push_back(RingY(n, ys[i], rs[i], rs[i]));
  const Col wood = pal::kWood, wood2 = Shade(pal::kWood, 0.88), hoop = Hex(0x4A4F59);
  Loft(m, rings, [&](int band, int side) {
    if (band == -1 || band == 7) return Hex(0xC99A62);
    if (band == 1 || band == 5) return hoop;
    return side % 2 ? wood2 : wood;
  });
  // A plank cross on the lid.
  Box(m, {-0.24, 0.5, -0.04}, {0.24, 0.53, 0.04}, Shade(pal::kWood, 0.8));
  return m;
}

// A red and white lane buoy: a banded float with a little mast and lamp.
Mesh Buoy() {
  Mesh m;
  const int n = 10;
  const double ys[] = {-0.45, -0.15, 0.1, 0.3, 0.48, 0.6};
  const double rs[] = {0.25, 0.48, 0.5, 0.47, 0.36, 0.2};
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < std::size(ys); ++i) rings.push_back(RingY(n, ys[i], rs[i], rs[i]));
  Loft(m, rings, [&](int band, int) { return band == 1 || band == 3 ? pal::kWhite : pal::kRed; });
  // Mast with white and red bands, and a yellow lamp on top.
  const double mys[] = {0.6, 0.9, 1.15, 1.4};
  for (int i = 0; i + 1 < 4; ++i) Prism(m, 6, 0.07, 0.07, mys[i], mys[i + 1], i % 2 ? pal::kWhite : pal::kRed);
  Prism(m, 6, 0.12, 0.12, 1.4, 1.46, pal::kSlate);
  Prism(m, 6, 0.1, 0.06, 1.46, 1.66, pal::kYellow);
  return m;
}

// The shark, facing +z: grey back, white belly, a tall dorsal fin, a
// crescent tail and side fins. The body's centre line is y = 0.
Mesh Shark() {
  Mesh m;
  struct S {
    double z, w, h, cy;
  };
  const S st[] = {{1.65, 0.04, 0.04, -0.02}, {1.45, 0.2, 0.18, 0.0},  {1.1, 0.34, 0.32, 0.02}, {0.6, 0.42, 0.4, 0.03},
                  {0.0, 0.42, 0.42, 0.03},   {-0.6, 0.32, 0.33, 0.02}, {-1.1, 0.18, 0.2, 0.02}, {-1.45, 0.07, 0.09, 0.03}};
  std::vector<std::vector<V3>> rings;
  for (const S& s : st) rings.push_back(RingZ(10, s.z, s.w, s.h, s.cy));
  Loft(m, rings, pal::kShark, true, true);
  m.Recolour([](V3 c, Col col) { return c.y < -0.12 ? pal::kBelly : col; });
  const Col fin = Shade(pal::kShark, 0.9);
  // Dorsal fin: a thick sail swept back.
  {
    const double w = 0.06;
    const V3 base0{0, 0.36, 0.45}, base1{0, 0.36, -0.35}, tip{0, 1.25, -0.45};
    m.Tri(base0 + V3{-w, 0, 0}, base1 + V3{-w, 0, 0}, tip, fin);
    m.Tri(base0 + V3{w, 0, 0}, base1 + V3{w, 0, 0}, tip, fin);
    m.Quad(base0 + V3{-w, 0, 0}, base0 + V3{w, 0, 0}, base1 + V3{w, 0, 0}, base1 + V3{-w, 0, 0}, fin);
  }
  // Tail: a tall upper lobe and a short lower one.
  m.Poly({{0, 0.05, -1.4}, {0, 0.85, -2.0}, {0, 0.7, -1.75}, {0, 0.1, -1.55}}, fin);
  m.Poly({{0, 0.0, -1.4}, {0, -0.5, -1.85}, {0, -0.35, -1.6}, {0, -0.02, -1.5}}, fin);
  // Side fins.
  for (int side : {-1, 1}) {
    m.Poly({{side * 0.36, -0.15, 0.7}, {side * 0.95, -0.42, 0.2}, {side * 0.36, -0.2, 0.25}}, fin);
  }
  // Eyes and a dark mouth line.
  for (int side : {-1, 1}) Box(m, {side * 0.24 - 0.03, 0.1, 1.18}, {side * 0.24 + 0.03, 0.16, 1.26}, pal::kDark);
  m.Poly({{-0.22, -0.12, 1.2}, {0.22, -0.12, 1.2}, {0.0, -0.1, 1.5}}, Hex(0x8C2F39));
  // Gills.
  for (int side : {-1, 1})
    for (int g = 0; g < 3; ++g) {
      const double z = 0.92 - g * 0.09;
      Box(m, {side * 0.37 - 0.01, -0.05, z - 0.015}, {side * 0.37 + 0.01, 0.15, z + 0.015}, Shade(pal::kShark, 0.75));
    }
  return m;
}

// The warning sign over an attacking shark: a red exclamation mark on a white
// plate, upright, readable from both faces.
Mesh Exclamation() {
  Mesh m;
  Block(m, {0, 0.5, 0}, {0.26, 0.5, 0.04}, pal::kWhite, 1.25, 1.0);
  for (double z : {-0.05, 0.05}) {
    Block(m, {0, 0.62, z}, {0.08, 0.28, 0.02}, pal::kRed, 1.5, 1.0);
    Block(m, {0, 0.17, z}, {0.09, 0.08, 0.02}, pal::kRed);
  }
  return m;
}

// The kraken's head: a purple mantle rising from the water with big eyes
// facing +z and lighter spots.
Mesh KrakenBody() {
  Mesh m;
  const double ys[] = {-0.9, -0.2, 0.5, 1.2, 1.8, 2.25, 2.45};
  const double rs[] = {1.1, 1.25, 1.2, 1.0, 0.72, 0.38, 0.1};
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < std::size(ys); ++i) {
    std::vector<V3> r = RingY(12, ys[i], rs[i], rs[i] * 0.92, 15);
    // The mantle leans back a little.
    for (V3& p : r) p.z -= 0.12 * ys[i];
    rings.push_back(r);
  }
  Rng spots(77);
  Loft(m, rings, [&](int band, int side) {
    const double u = spots.Uniform();
    if (band >= 2 && band <= 4 && (side * 7 + band * 3) % 5 == 0) return Hex(0xC39BD3);
    return Shade(pal::kPurple, 0.95 + 0.1 * u);
  });
  // Eyes: white balls with dark pupils and a light glint.
  for (int side : {-1, 1}) {
    const V3 c{side * 0.45, 0.85, 1.08};
    m.Append(Boulder(1, {0.3, 0.34, 0.22}, 0.0, pal::kWhite, 31), At(c));
    m.Append(Boulder(0, {0.14, 0.2, 0.1}, 0.0, pal::kDark, 32), At(c + V3{side * 0.02, 0.0, 0.17}));
    m.Append(Boulder(0, {0.04, 0.04, 0.03}, 0.0, pal::kWhite, 33), At(c + V3{side * 0.05 + 0.05, 0.08, 0.26}));
  }
  // A brow above each eye.
  for (int side : {-1, 1})
    Block(m, {side * 0.45, 1.26, 1.0}, {0.26, 0.05, 0.08}, Shade(pal::kPurple, 0.7), 0.7, 1.0);
  return m;
}

// One tentacle segment along +y from its joint, tapering and bending by
// `bendDeg` toward +z (the inner side, where the pink suckers are).
Mesh Tentacle(double length, double r0, double r1, double bendDeg, bool tip) {
  Mesh m;
  const int n = 8, steps = 5;
  std::vector<std::vector<V3>> rings;
  V3 centre{};
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    double r = Lerp(r0, r1, t);
    if (tip && s == steps) r = 0.03;
    const Rot rot = Rot::Euler(bendDeg * t, 0, 0);
    std::vector<V3> ring = RingY(n, 0, r, r * 0.85, 22.5);
    for (V3& p : ring) p = rot * p + centre;
    rings.push_back(ring);
    centre = centre + rot * V3{0, length / steps, 0};
  }
  const Col suck = Hex(0xF0B6E4);
  Loft(m, rings, [&](int band, int side) {
    if (band < 0 || band >= steps) return pal::kPurple;
    return (side == 0 || side == 7) ? suck : Shade(pal::kPurple, side % 2 ? 0.93 : 1.0);
  });
  return m;
}

// ------------------------------------------------------------------- people

// The fisherman's trunk and head: a yellow raincoat, a round face with a
// white beard, and a sou'wester hat. Origin between the hips; he faces +z.
Mesh FishermanBody() {
  Mesh m;
  const Col coat = pal::kRaincoat, coatDark = Shade(pal::kRaincoat, 0.85);
  // Coat, flared at the hem.
  Block(m, {0, 0.28, 0}, {0.36, 0.32, 0.27}, coat, 0.86, 0.85);
  // Buttons and a collar.
  for (int i = 0; i < 3; ++i) Box(m, {-0.04, 0.12 + i * 0.14, 0.26}, {0.04, 0.18 + i * 0.14, 0.29}, pal::kSlate);
  Block(m, {0, 0.62, 0}, {0.27, 0.04, 0.22}, coatDark);
  // Head.
  const Col skin = pal::kSkin;
  Block(m, {0, 0.86, 0.01}, {0.22, 0.2, 0.2}, skin, 0.95, 0.95);
  // Beard, nose and eyes.
  Block(m, {0, 0.74, 0.17}, {0.2, 0.1, 0.06}, Hex(0xECECEC), 1.05, 1.0);
  Box(m, {-0.18, 0.8, 0.16}, {-0.1, 0.86, 0.23}, Hex(0xECECEC));
  Box(m, {0.1, 0.8, 0.16}, {0.18, 0.86, 0.23}, Hex(0xECECEC));
  Block(m, {0, 0.88, 0.23}, {0.05, 0.05, 0.04}, Hex(0xE9A98A));
  for (int side : {-1, 1}) Box(m, {side * 0.1 - 0.03, 0.94, 0.2}, {side * 0.1 + 0.03, 1.0, 0.215}, pal::kDark);
  // Sou'wester: a crown and a wide brim that dips at the back.
  Prism(m, 8, 0.24, 0.2, 1.02, 1.22, coat, {0, 0, -0.01}, 22.5);
  {
    std::vector<V3> top = RingY(8, 1.02, 0.38, 0.36, 22.5), bottom = RingY(8, 0.98, 0.38, 0.36, 22.5);
    for (size_t i = 0; i < top.size(); ++i) {
      const double dip = top[i].z < 0 ? -0.1 * (-top[i].z / 0.36) : 0;
      top[i].y += dip;
      bottom[i].y += dip;
    }
    Loft(m, {bottom, top}, coatDark);
  }
  return m;
}

// An arm from the shoulder joint (origin) down: sleeve and a hand.
Mesh FishermanArm() {
  Mesh m;
  Block(m, {0, -0.22, 0}, {0.1, 0.22, 0.1}, pal::kRaincoat, 0.9, 0.9);
  Block(m, {0, -0.5, 0.01}, {0.08, 0.07, 0.08}, pal::kSkin);
  return m;
}

// A leg from the hip joint (origin) down: trousers and a boot with a sole.
Mesh FishermanLeg() {
  Mesh m;
  Block(m, {0, -0.14, 0}, {0.12, 0.14, 0.12}, Hex(0x2F5D8A));
  Block(m, {0, -0.36, 0.02}, {0.13, 0.1, 0.14}, pal::kSlate);
  Box(m, {-0.14, -0.5, -0.13}, {0.14, -0.45, 0.19}, pal::kDark);
  return m;
}

// The trader: a stout fishmonger with a blue shirt, a white apron with a
// stripe, and a striped cap. Origin at his feet; he faces +z.
Mesh Trader() {
  Mesh m;
  const Col shirt = pal::kBlue, apron = pal::kWhite, skin = Hex(0xE8B48F);
  for (int side : {-1, 1}) {
    Block(m, {side * 0.14, 0.25, 0}, {0.12, 0.25, 0.13}, pal::kSlate);
    Box(m, {side * 0.14 - 0.13, 0, -0.12}, {side * 0.14 + 0.13, 0.08, 0.2}, pal::kDark);
  }
  Block(m, {0, 0.85, 0}, {0.38, 0.36, 0.28}, shirt, 0.9, 0.9);
  // Apron over the front, with a blue stripe and a neck strap.
  Box(m, {-0.3, 0.45, 0.27}, {0.3, 1.05, 0.31}, apron);
  Box(m, {-0.3, 0.62, 0.305}, {0.3, 0.68, 0.315}, pal::kBlue);
  Box(m, {-0.12, 1.05, 0.22}, {0.12, 1.16, 0.28}, apron);
  // Arms folded in front.
  for (int side : {-1, 1}) Block(m, {side * 0.42, 0.9, 0.05}, {0.1, 0.24, 0.11}, shirt, 0.9, 0.9);
  Box(m, {-0.36, 0.82, 0.3}, {0.36, 0.94, 0.42}, skin);
  // Head with a moustache, eyes and a striped cap.
  Block(m, {0, 1.42, 0}, {0.22, 0.21, 0.21}, skin, 0.95, 0.95);
  Box(m, {-0.14, 1.3, 0.2}, {0.14, 1.35, 0.24}, Hex(0x5B3A29));
  Block(m, {0, 1.4, 0.23}, {0.05, 0.05, 0.04}, Hex(0xD99A78));
  for (int side : {-1, 1}) Box(m, {side * 0.1 - 0.03, 1.48, 0.2}, {side * 0.1 + 0.03, 1.54, 0.215}, pal::kDark);
  Box(m, {-0.23, 1.58, -0.23}, {0.23, 1.66, 0.23}, pal::kRed);
  Box(m, {-0.22, 1.66, -0.22}, {0.22, 1.72, 0.22}, pal::kWhite);
  Box(m, {-0.21, 1.72, -0.21}, {0.21, 1.78, 0.21}, pal::kRed);
  Box(m, {-0.2, 1.58, 0.2}, {0.2, 1.61, 0.36}, pal::kRed);
  return m;
}

// ------------------------------------------------------------------- finish

// The trader's stand: a counter with a striped front, two posts and a red
// and white awning with a scalloped edge, a crate of fish on ice and a sign.
// Origin on the floor at the middle of the counter's front; it faces -z.
Mesh Stand() {
  Mesh m;
  const double w = 1.3, d = 0.8, h = 1.0;
  // Counter: wood top, striped front.
  Box(m, {-w, 0, 0}, {w, h - 0.08, d}, Hex(0xF4E6CC));
  const int stripes = 8;
  for (int i = 0; i < stripes; ++i) {
    const double x0 = -w + 2 * w * i / stripes, x1 = -w + 2 * w * (i + 1) / stripes;
    Box(m, {x0, 0.06, -0.02}, {x1, h - 0.12, 0}, i % 2 ? pal::kWhite : pal::kRed);
  }
  Box(m, {-w - 0.06, h - 0.08, -0.08}, {w + 0.06, h, d + 0.04}, pal::kWood);
  // Posts at the four corners up to the awning.
  for (int sx : {-1, 1})
    for (double z : {0.05, d - 0.05}) Box(m, {sx * (w - 0.02) - 0.05, h, z - 0.05}, {sx * (w - 0.02) + 0.05, 2.25, z + 0.05}, pal::kPost);
  // Awning sloping down to the front, striped across.
  const int bands = 10;
  const double y0 = 2.5, y1 = 2.12, z0 = d + 0.2, z1 = -0.45;
  for (int i = 0; i < bands; ++i) {
    const double x0 = -w - 0.15 + (2 * w + 0.3) * i / bands, x1 = -w - 0.15 + (2 * w + 0.3) * (i + 1) / bands;
    const Col c = i % 2 ? pal::kWhite : pal::kRed;
    m.Quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z1}, {x0, y1, z1}, c);
    m.Quad({x0, y0 + 0.04, z0}, {x1, y0 + 0.04, z0}, {x1, y1 + 0.04, z1}, {x0, y1 + 0.04, z1}, c);
    // Scallop hanging from the front edge.
    m.Poly({{x0, y1, z1}, {x1, y1, z1}, {(x0 + x1) / 2, y1 - 0.18, z1 - 0.02}}, c);
  }
  // Crate of fish on ice.
  Box(m, {-0.95, h, 0.1}, {-0.15, h + 0.16, 0.6}, Hex(0xA8763F));
  Box(m, {-0.9, h + 0.16, 0.15}, {-0.2, h + 0.18, 0.55}, Hex(0xE8FBFF));
  for (int i = 0; i < 3; ++i) {
    const double x = -0.8 + i * 0.22;
    const Col c = i == 1 ? pal::kBlue : (i == 2 ? pal::kYellow : pal::kClown);
    Block(m, {x, h + 0.22, 0.35}, {0.06, 0.05, 0.16}, c, 0.8, 0.6);
  }
  // Scales on the right.
  Prism(m, 8, 0.18, 0.14, h, h + 0.06, pal::kSlate, {0.6, 0, 0.4});
  Prism(m, 8, 0.22, 0.24, h + 0.06, h + 0.1, Hex(0xBDC3C7), {0.6, 0, 0.4});
  // Sign on the awning: a fish on a yellow board.
  Box(m, {-0.6, 2.5, z0 - 0.05}, {0.6, 3.05, z0 + 0.02}, pal::kYellow);
  Block(m, {-0.05, 2.78, z0 - 0.07}, {0.28, 0.13, 0.02}, pal::kClown, 0.7, 1.0);
  m.Poly({{0.2, 2.78, z0 - 0.08}, {0.42, 2.92, z0 - 0.08}, {0.42, 2.64, z0 - 0.08}}, pal::kClown);
  return m;
}

// The pier the boat moors at, in the finish's own coordinates: a plank deck
// on posts from x -10 to 1.8 and z 4 to 26, its top at y 0.5, with bollards
// and a low rail on the water side.
Mesh Pier() {
  Mesh m;
  const double x0 = -10, x1 = 1.8, z0 = 4, z1 = 26, top = 0.5;
  const Col shades[] = {pal::kWood, Shade(pal::kWood, 0.92), Shade(pal::kWood, 1.06)};
  Rng r(901);
  for (int i = 0;; ++i) {
    const double a = z0 + i * 0.55;
    if (a >= z1) break;
    const double b = std::min(a + 0.5, z1);
    const double jag = 0.08 * r.Bipolar();
    Box(m, {x0 + jag, top - 0.16, a}, {x1 + 0.05 * r.Bipolar(), top, b}, shades[static_cast<size_t>(i) % 3]);
  }
  // Beams under the edges.
  Box(m, {x0, top - 0.36, z0}, {x1, top - 0.16, z0 + 0.3}, pal::kPost);
  Box(m, {x1 - 0.3, top - 0.36, z0}, {x1, top - 0.16, z1}, pal::kPost);
  // Posts along the water edges, a little proud of the deck.
  for (double z = z0 + 0.2; z <= z1; z += 3.6) Prism(m, 6, 0.2, 0.18, -1.2, top + 0.18, pal::kPost, {x1 - 0.05, 0, z});
  for (double x = x1 - 0.05; x >= x0; x -= 3.3) Prism(m, 6, 0.2, 0.18, -1.2, top + 0.18, pal::kPost, {x, 0, z0 + 0.1});
  // Bollards where the boat ties up.
  for (double z : {9.0, 15.0}) {
    Prism(m, 8, 0.14, 0.12, top, top + 0.34, pal::kSlate, {x1 - 0.45, 0, z});
    Prism(m, 8, 0.2, 0.2, top + 0.34, top + 0.4, pal::kSlate, {x1 - 0.45, 0, z});
  }
  // A coil of rope and a pair of crates for scenery.
  m.Append(Boulder(0, {0.35, 0.12, 0.35}, 0.0, Hex(0xE8D9B0), 913), At({x1 - 0.8, top + 0.1, 18}));
  Box(m, {-8.8, top, 6}, {-7.9, top + 0.8, 6.9}, Hex(0xC8955A));
  Box(m, {-7.8, top, 6.1}, {-7.1, top + 0.6, 6.8}, Hex(0xA8763F));
  return m;
}

// The aquarium's frame: a plinth, dark corner posts and a top rim, with sand,
// weed and a shell inside. Its origin is the top of the water inside (fish
// swim between y -1 and 0, x -1.3..1.3, z -0.6..0.6).
const double kTankX = 1.55, kTankZ = 0.8, kTankBottom = -1.25, kTankTop = 0.45;
Mesh AquariumFrame() {
  Mesh m;
  const Col frame = pal::kSlate;
  Box(m, {-kTankX - 0.12, kTankBottom - 0.35, -kTankZ - 0.12}, {kTankX + 0.12, kTankBottom, kTankZ + 0.12}, Hex(0x8E6A45));
  Box(m, {-kTankX - 0.14, kTankBottom - 0.08, -kTankZ - 0.14}, {kTankX + 0.14, kTankBottom, kTankZ + 0.14}, frame);
  const double p = 0.06;
  for (int sx : {-1, 1})
    for (int sz : {-1, 1})
      Box(m, {sx * kTankX - p, kTankBottom, sz * kTankZ - p}, {sx * kTankX + p, kTankTop, sz * kTankZ + p}, frame);
  for (int sz : {-1, 1}) Box(m, {-kTankX - p, kTankTop - 0.05, sz * kTankZ - p}, {kTankX + p, kTankTop + 0.05, sz * kTankZ + p}, frame);
  for (int sx : {-1, 1}) Box(m, {sx * kTankX - p, kTankTop - 0.05, -kTankZ}, {sx * kTankX + p, kTankTop + 0.05, kTankZ}, frame);
  // Sand with a gentle slope, weed and a shell.
  Box(m, {-kTankX + 0.02, kTankBottom, -kTankZ + 0.02}, {kTankX - 0.02, kTankBottom + 0.14, kTankZ - 0.02}, pal::kSand);
  for (int i = 0; i < 4; ++i) {
    const double x = -1.2 + i * 0.75, z = (i % 2 ? 0.35 : -0.3);
    const double hgt = 0.5 + 0.15 * (i % 3);
    const Col c = i % 2 ? pal::kGreen : pal::kGreenDark;
    m.Poly({{x - 0.08, kTankBottom + 0.14, z}, {x + 0.08, kTankBottom + 0.14, z}, {x + 0.1, kTankBottom + 0.14 + hgt, z + 0.02}}, c);
    m.Poly({{x, kTankBottom + 0.14, z - 0.08}, {x, kTankBottom + 0.14, z + 0.08}, {x - 0.06, kTankBottom + 0.14 + hgt * 0.8, z}}, c);
  }
  m.Append(Boulder(0, {0.18, 0.1, 0.14}, 0.1, Hex(0xF8B4C0), 951), At({0.6, kTankBottom + 0.18, -0.2}));
  m.Append(Boulder(1, {0.25, 0.18, 0.22}, 0.2, pal::kRock, 952), At({-0.5, kTankBottom + 0.2, 0.3}));
  return m;
}

// The glass: one box, drawn see-through with a light blue tint.
Mesh AquariumGlass() {
  Mesh m;
  Box(m, {-kTankX, kTankBottom, -kTankZ}, {kTankX, kTankTop, kTankZ}, pal::kGlass);
  return m;
}

// --------------------------------------------------------------- scenery

// A palm for the banks: a leaning ringed trunk and drooping fronds.
Mesh Palm(uint64_t seed) {
  Mesh m;
  Rng r(seed);
  const double lean = 12 + 10 * r.Uniform();
  V3 p{0, 0, 0};
  const int segs = 6;
  for (int i = 0; i < segs; ++i) {
    const double t0 = static_cast<double>(i) / segs, t1 = static_cast<double>(i + 1) / segs;
    const V3 a{SinDeg(lean) * 4.0 * t0 * t0, 4.2 * t0, 0}, b{SinDeg(lean) * 4.0 * t1 * t1, 4.2 * t1, 0};
    Prism(m, 6, 0.22 - 0.06 * t0, 0.2 - 0.06 * t1, 0, b.y - a.y, i % 2 ? Hex(0x9C7A54) : Hex(0x8A6A47), a, 0);
    p = b;
  }
  const int fronds = 7;
  for (int i = 0; i < fronds; ++i) {
    const double yaw = 360.0 * i / fronds + 20 * r.Bipolar();
    const Rot rot = Rot::Euler(0, yaw, 0);
    const double len = 1.8 + 0.4 * r.Uniform();
    const V3 a = p + rot * V3{0, 0.05, 0.1}, mid = p + rot * V3{0, 0.35, len * 0.55}, tip = p + rot * V3{0, -0.45, len};
    const V3 side = rot * V3{0.32, 0, 0};
    const Col c = i % 2 ? pal::kGreen : pal::kGreenDark;
    m.Tri(a, mid + side, mid, c);
    m.Tri(a, mid, mid - side, Shade(c, 0.9));
    m.Tri(mid, mid + side * 0.7, tip, c);
    m.Tri(mid, tip, mid - side * 0.7, Shade(c, 0.9));
  }
  // Coconuts.
  for (int i = 0; i < 3; ++i) m.Append(Boulder(0, {0.13, 0.13, 0.13}, 0.0, Hex(0x6B4A2B), 600 + static_cast<uint64_t>(i)),
                                     At(p + Rot::Euler(0, 120.0 * i, 0) * V3{0, -0.15, 0.16}));
  return m;
}

// A low coral reef mound for the lane's edges: a grey-pink base with a few
// bright coral fingers.
Mesh Reef(uint64_t seed) {
  Mesh m;
  m.Append(Boulder(1, {1.6, 0.45, 1.1}, 0.25, Hex(0xD9A38F), seed, -0.2));
  Rng r(seed + 1);
  const Col corals[] = {Hex(0xFF6F91), pal::kOrange, Hex(0xB57FD0), pal::kYellow};
  for (int i = 0; i < 5; ++i) {
    const V3 base{1.1 * r.Bipolar(), 0.2, 0.7 * r.Bipolar()};
    const double h = 0.4 + 0.4 * r.Uniform();
    Prism(m, 5, 0.12, 0.05, 0, h, corals[i % 4], base, 36.0 * i);
  }
  return m;
}

// A finish pole: a white mast with a chequered flag streaming to +x.
Mesh FinishFlag() {
  Mesh m;
  Prism(m, 6, 0.12, 0.09, -0.5, 4.2, pal::kWhite);
  m.Append(Boulder(0, {0.16, 0.16, 0.16}, 0.0, pal::kYellow, 977), At({0, 4.25, 0}));
  const int cols = 6, rows = 4;
  const double w = 2.0, h = 1.2, top = 4.1;
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j) {
      const double x0 = 0.1 + w * i / cols, x1 = 0.1 + w * (i + 1) / cols;
      const double y0 = top - h * (j + 1) / rows, y1 = top - h * j / rows;
      // A gentle ripple along the flag.
      auto z = [](double x) { return 0.12 * SinDeg(x * 160.0); };
      m.Quad({x0, y0, z(x0)}, {x1, y0, z(x1)}, {x1, y1, z(x1)}, {x0, y1, z(x0)}, (i + j) % 2 ? pal::kWhite : pal::kDark);
    }
  return m;
}

struct Model {
  const char* path;
  std::function<Mesh()> make;
};

}  // namespace
}  // namespace trawl::gen

int main(int argc, char** argv) {
  using namespace trawl::gen;
  if (argc != 2) {
    std::cerr << "usage: gen_models <content-dir>\n";
    return 2;
  }
  const std::filesystem::path root = std::filesystem::path(argv[1]) / "Models";
  const Model models[] = {
      {"Boats/Boat1", [] { return Boat(pal::kRed); }},
      {"Player/Net", Net},
      {"Fish/Clownfish", ClownfishBody},
      {"Fish/ClownfishTail", ClownfishTail},
      {"Hazards/RockChunk0", [] { return RockChunk(0); }},
      {"Hazards/RockChunk1", [] { return RockChunk(1); }},
      {"Hazards/RockChunk2", [] { return RockChunk(2); }},
      {"Hazards/RockChunk3", [] { return RockChunk(3); }},
      {"Hazards/BigRock", BigRock},
      {"Hazards/Barrel", Barrel},
      {"Hazards/Buoy", Buoy},
      {"Hazards/Shark", Shark},
      {"Hazards/Exclamation", Exclamation},
      {"Hazards/KrakenBody", KrakenBody},
      {"Hazards/TentacleBase", [] { return Tentacle(1.4, 0.36, 0.26, 10, false); }},
      {"Hazards/TentacleTip", [] { return Tentacle(1.4, 0.26, 0.05, 70, true); }},
      {"Characters/FishermanBody", FishermanBody},
      {"Characters/FishermanArm", FishermanArm},
      {"Characters/FishermanLeg", FishermanLeg},
      {"Characters/Trader", Trader},
      {"Props/Pier", Pier},
      {"Props/Stand", Stand},
      {"Props/AquariumFrame", AquariumFrame},
      {"Props/AquariumGlass", AquariumGlass},
      {"Props/FinishFlag", FinishFlag},
      {"Props/Palm", [] { return Palm(1); }},
      {"Props/Reef", [] { return Reef(71); }},
  };
  for (const Model& md : models) {
    const std::filesystem::path file = root / (std::string(md.path) + ".obj");
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
      std::cerr << "gen_models: cannot create " << file.parent_path() << ": " << ec.message() << "\n";
      return 1;
    }
    if (!md.make().Write(file.string(), md.path)) {
      std::cerr << "gen_models: cannot write " << file << "\n";
      return 1;
    }
  }
  return 0;
}
