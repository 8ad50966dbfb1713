// gen_models: builds the game's low-poly models.
//
//   gen_models <content-dir>
//
// Writes <content-dir>/Models/<group>/<name>.obj. Every model is made of a
// few dozen flat-coloured faces in the palette of the art guide; parts that
// animate (a fish's tail, the fisherman's limbs, the kraken's tentacles, the
// rock's chunks) are separate files whose origin is the joint they turn
// about. A rerun gives byte-identical files.
//
// Things drawn many times over and often far off (fish, rocks, buoys, palms,
// reefs, barrels) also get <name>.far.obj: the same shape and colours with
// fewer facets, and details a pixel across at that size left as flat panes.
// The renderer swaps it in when the model is only a few dozen pixels wide, so
// its origin and extent match the full model's.
#include <algorithm>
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

// A far twin's boulders have no subdivision, and an icosahedron's faces lie
// well inside its corners: grown by this, it covers what the rounder one does.
constexpr double kFarBoulderGrow = 1.1;
// A six-sided ring grown by this has the area of a ten-sided one.
constexpr double kFarRingGrow = 1.06;

// -------------------------------------------------------------------- boats

// Every skin is about 2 units from stern (-z) to bow (+z), floats with its
// waterline at y = 0 and has a towing post at the stern where the net's rope
// ties in (the templates put the rope anchor on top of it). Each boat is one
// mesh: the shop turntables spin it whole.

// A hull station: where along the boat, half the beam, the deck edge height
// and the keel depth (negative below the waterline).
struct Station {
  double z, halfWidth, sheer, keel;
};

struct HullLook {
  Col topside, stripe, bottom, deck;
  double deckDrop = 0.06;
  bool rail = true;
  Col railCol = pal::kWhite;
};

// Lofts the hull through the stations (stern first), with a deck a little
// below the sheer and a flat transom at the stern; `dx` shifts it sideways
// (the catamaran has two).
void Hull(Mesh& m, const std::vector<Station>& st, const HullLook& look, double dx = 0) {
  // Cross-section from the starboard gunwale down to the keel and up the
  // port side; bands: 0 topside, 1 stripe, 2 topside, 3 bottom.
  const double fx[] = {1.0, 0.99, 0.95, 0.7, 0.0};
  const double fy[] = {1.0, 0.62, 0.42, 0.0, -1.0};  // 1 = sheer, 0 = waterline, -1 = keel
  std::vector<std::vector<V3>> rings;
  for (const Station& s : st) {
    std::vector<V3> ring;
    auto y = [&](double f) { return f >= 0 ? f * s.sheer : -f * s.keel; };
    for (int i = 0; i < 5; ++i) ring.push_back({dx + s.halfWidth * fx[i], y(fy[i]), s.z});
    for (int i = 3; i >= 0; --i) ring.push_back({dx - s.halfWidth * fx[i], y(fy[i]), s.z});
    rings.push_back(ring);
  }
  auto band = [&](int, int side) {
    const int k = side < 4 ? side : 7 - side;  // 8 sides, mirrored
    switch (k) {
      case 0: return look.topside;
      case 1: return look.stripe;
      case 2: return Shade(look.topside, 0.92);
      default: return look.bottom;
    }
  };
  Loft(m, rings, band, false, false, false);
  std::vector<V3> deck;
  for (const Station& s : st) deck.push_back({dx + s.halfWidth * 0.96, s.sheer - look.deckDrop, s.z});
  for (size_t i = st.size(); i-- > 0;) deck.push_back({dx - st[i].halfWidth * 0.96, st[i].sheer - look.deckDrop, st[i].z});
  m.Poly(deck, look.deck);
  m.Poly(rings.front(), look.topside);
  if (!look.rail) return;
  for (int side : {-1, 1}) {
    std::vector<std::vector<V3>> rail;
    for (const Station& s : st) {
      const double w = s.halfWidth;
      rail.push_back({{dx + side * w, s.sheer, s.z},
                      {dx + side * w, s.sheer + 0.07, s.z},
                      {dx + side * (w - 0.06), s.sheer + 0.07, s.z},
                      {dx + side * (w - 0.06), s.sheer, s.z}});
    }
    Loft(m, rail, look.railCol);
  }
}

// The post the rope ties to.
void TowPost(Mesh& m, V3 base, double height, Col c = pal::kSlate) {
  Prism(m, 6, 0.07, 0.06, base.y, base.y + height, c, {base.x, 0, base.z});
  Prism(m, 6, 0.1, 0.1, base.y + height, base.y + height + 0.04, c, {base.x, 0, base.z});
}

// A life ring facing -z (or +x/-x when `side` is set) at `c`.
void LifeRing(Mesh& m, V3 c, double r0 = 0.09, double r1 = 0.16) {
  const int n = 12;
  for (int i = 0; i < n; ++i) {
    const double a0 = 360.0 * i / n, a1 = 360.0 * (i + 1) / n;
    const Col col = (i / 3) % 2 ? pal::kWhite : pal::kRed;
    auto p = [&](double r, double a, double dz) { return V3{c.x + r * SinDeg(a), c.y + r * CosDeg(a), c.z + dz}; };
    m.Quad(p(r0, a0, 0), p(r1, a0, 0), p(r1, a1, 0), p(r0, a1, 0), col);
    m.Quad(p(r1, a0, 0), p(r1, a1, 0), p(r1, a1, 0.03), p(r1, a0, 0.03), col);
  }
}

// An outboard motor hanging off the transom at z: a cowl, a leg and a prop.
void Outboard(Mesh& m, double x, double z, double top, Col cowl, double size = 1.0) {
  const double s = size;
  Block(m, {x, top + 0.14 * s, z - 0.1 * s}, {0.11 * s, 0.14 * s, 0.13 * s}, cowl, 0.85, 0.85);
  Box(m, {x - 0.1 * s, top + 0.27 * s, z - 0.2 * s}, {x + 0.1 * s, top + 0.3 * s, z + 0.01 * s}, pal::kDark);
  Box(m, {x - 0.04 * s, top - 0.38 * s, z - 0.14 * s}, {x + 0.04 * s, top, z - 0.06 * s}, pal::kSlate);
  Box(m, {x - 0.12 * s, top - 0.4 * s, z - 0.13 * s}, {x + 0.12 * s, top - 0.33 * s, z - 0.11 * s}, pal::kDark);
}

// 1. The dinghy: a short open boat with two thwarts, oars along the
// gunwales, a little outboard and a crate of catch.
Mesh Dinghy() {
  Mesh m;
  const Col accent = pal::kRed;
  const std::vector<Station> st = {{-0.92, 0.5, 0.36, -0.1}, {-0.6, 0.58, 0.36, -0.18}, {-0.1, 0.62, 0.38, -0.22},
                                   {0.4, 0.56, 0.42, -0.18},  {0.74, 0.4, 0.47, -0.1},  {0.96, 0.16, 0.53, 0.0},
                                   {1.04, 0.02, 0.55, 0.1}};
  Hull(m, st, {accent, pal::kWhite, Hex(0x2F4A63), Hex(0xD9A86C)});
  // Thwarts.
  for (double z : {-0.42, 0.3}) Box(m, {-0.56, 0.26, z - 0.1}, {0.56, 0.31, z + 0.1}, pal::kWood);
  // Oars resting on the gunwales, blades forward.
  for (int side : {-1, 1}) {
    Rod(m, {side * 0.5, 0.45, -0.55}, {side * 0.42, 0.47, 0.55}, 0.025, Hex(0xC8955A));
    Block(m, {side * 0.41, 0.47, 0.72}, {0.03, 0.015, 0.17}, Hex(0xC8955A));
  }
  Box(m, {-0.2, 0.32, 0.36}, {0.16, 0.5, 0.62}, Hex(0xC8955A));
  Box(m, {-0.16, 0.5, 0.4}, {0.12, 0.52, 0.58}, Hex(0xE8FBFF));
  LifeRing(m, {0.28, 0.48, -0.4}, 0.07, 0.13);
  Outboard(m, 0, -0.92, 0.38, accent, 0.9);
  // A lantern pole at the bow.
  Rod(m, {0, 0.5, 0.85}, {0, 1.05, 0.85}, 0.02, pal::kSlate);
  Prism(m, 6, 0.06, 0.06, 1.05, 1.16, pal::kYellow, {0, 0, 0.85});
  TowPost(m, {0, 0.3, -0.72}, 0.3);
  return m;
}

// 2. The speedboat: long, low and sharp, a raked windscreen, two bucket
// seats, a sports arch and twin outboards.
Mesh Speedboat() {
  Mesh m;
  const Col accent = pal::kOrange;
  const std::vector<Station> st = {{-1.0, 0.5, 0.34, -0.1}, {-0.6, 0.54, 0.35, -0.16}, {0.0, 0.54, 0.37, -0.2},
                                   {0.5, 0.44, 0.4, -0.16}, {0.86, 0.25, 0.43, -0.08}, {1.1, 0.03, 0.46, 0.06}};
  Hull(m, st, {accent, pal::kWhite, pal::kDark, pal::kOffWhite, 0.04, false});
  // Bow deck with a dark stripe down the middle.
  m.Poly({{-0.4, 0.375, 0.25}, {0.4, 0.375, 0.25}, {0.2, 0.425, 0.78}, {0.02, 0.455, 1.08}, {-0.02, 0.455, 1.08},
          {-0.2, 0.425, 0.78}},
         pal::kWhite);
  m.Poly({{-0.05, 0.38, 0.25}, {0.05, 0.38, 0.25}, {0.02, 0.458, 1.05}, {-0.02, 0.458, 1.05}}, pal::kDark);
  // Raked windscreen.
  m.Quad({-0.46, 0.37, 0.22}, {0.46, 0.37, 0.22}, {0.38, 0.64, 0.02}, {-0.38, 0.64, 0.02}, Hex(0x3B5B78));
  m.Quad({-0.46, 0.37, 0.22}, {-0.38, 0.64, 0.02}, {-0.5, 0.36, -0.05}, {-0.5, 0.36, -0.05}, Hex(0x3B5B78));
  m.Quad({0.46, 0.37, 0.22}, {0.38, 0.64, 0.02}, {0.5, 0.36, -0.05}, {0.5, 0.36, -0.05}, Hex(0x3B5B78));
  // Seats: white cushions with orange backs.
  for (int side : {-1, 1}) {
    Box(m, {side * 0.22 - 0.15, 0.3, -0.3}, {side * 0.22 + 0.15, 0.42, 0.0}, pal::kWhite);
    Block(m, {side * 0.22, 0.56, -0.32}, {0.15, 0.14, 0.04}, accent, 0.9, 1.0, {0, 0, -0.03});
  }
  // Steering wheel.
  Rod(m, {-0.22, 0.44, 0.05}, {-0.22, 0.58, 0.0}, 0.02, pal::kDark);
  Prism(m, 8, 0.09, 0.09, 0.58, 0.61, pal::kDark, {-0.22, 0, 0.0});
  // Sports arch over the cockpit.
  for (int side : {-1, 1}) Rod(m, {side * 0.46, 0.36, -0.5}, {side * 0.36, 1.0, -0.62}, 0.04, pal::kWhite);
  Box(m, {-0.4, 0.96, -0.7}, {0.4, 1.06, -0.54}, pal::kWhite);
  Box(m, {-0.4, 1.06, -0.68}, {0.4, 1.08, -0.56}, accent);
  // Twin outboards.
  for (double x : {-0.22, 0.22}) Outboard(m, x, -1.0, 0.36, pal::kDark, 1.1);
  TowPost(m, {0, 0.3, -0.8}, 0.3);
  return m;
}

// 3. The tugboat: short, beamy and tall, with tyre fenders, a high
// wheelhouse and a fat funnel.
Mesh Tugboat() {
  Mesh m;
  const Col accent = pal::kGreen;
  const std::vector<Station> st = {{-0.95, 0.58, 0.5, -0.2}, {-0.6, 0.66, 0.5, -0.26}, {0.0, 0.68, 0.52, -0.28},
                                   {0.5, 0.62, 0.56, -0.24}, {0.8, 0.46, 0.62, -0.14}, {0.98, 0.22, 0.66, -0.02},
                                   {1.03, 0.04, 0.68, 0.1}};
  Hull(m, st, {accent, pal::kWhite, pal::kRed, Hex(0xB9C2C9), 0.06, true, pal::kDark});
  // Tyre fenders hung along both sides and a thick one on the bow.
  for (int side : {-1, 1})
    for (double z : {-0.6, -0.15, 0.3}) {
      const double w = side * 0.7;
      m.Append(Boulder(0, {0.06, 0.11, 0.11}, 0.0, pal::kDark, 41), At({w, 0.3, z}));
    }
  Block(m, {0, 0.52, 1.02}, {0.16, 0.1, 0.08}, pal::kDark);
  // Wheelhouse: white walls, green roof, windows all round.
  Block(m, {0, 0.82, 0.2}, {0.38, 0.36, 0.3}, pal::kWhite, 0.96, 0.95);
  Block(m, {0, 1.21, 0.2}, {0.44, 0.04, 0.36}, Shade(accent, 0.85));
  Block(m, {0, 0.98, 0.5}, {0.3, 0.1, 0.02}, pal::kWindow);
  for (int side : {-1, 1}) Box(m, {side * 0.37 - 0.02, 0.9, 0.05}, {side * 0.37 + 0.02, 1.06, 0.38}, pal::kWindow);
  // Searchlight and horn on the roof.
  Prism(m, 6, 0.06, 0.06, 1.25, 1.36, pal::kYellow, {0.22, 0, 0.34});
  Prism(m, 6, 0.03, 0.03, 1.25, 1.45, pal::kSlate, {-0.2, 0, 0.1});
  // Funnel: yellow with a black top and a green band.
  Prism(m, 8, 0.2, 0.18, 0.5, 1.3, pal::kYellow, {0, 0, -0.28}, 22.5);
  Prism(m, 8, 0.185, 0.18, 1.05, 1.15, accent, {0, 0, -0.28}, 22.5);
  Prism(m, 8, 0.18, 0.17, 1.3, 1.5, pal::kDark, {0, 0, -0.28}, 22.5);
  LifeRing(m, {0, 0.82, -0.11}, 0.08, 0.14);
  // The tow hook on the after deck.
  TowPost(m, {0, 0.44, -0.76}, 0.26, pal::kDark);
  Box(m, {-0.25, 0.44, -0.8}, {0.25, 0.56, -0.72}, pal::kDark);
  return m;
}

// 4. The catamaran: two slim hulls under a flat deck, a purple canopy on
// four posts and a pair of deck chairs.
Mesh Catamaran() {
  Mesh m;
  const Col accent = pal::kPurple;
  const std::vector<Station> st = {{-1.0, 0.2, 0.36, -0.14}, {-0.5, 0.22, 0.37, -0.2}, {0.2, 0.22, 0.39, -0.2},
                                   {0.7, 0.16, 0.42, -0.14}, {1.0, 0.06, 0.46, -0.04}, {1.1, 0.02, 0.48, 0.06}};
  for (double dx : {-0.5, 0.5}) Hull(m, st, {pal::kWhite, accent, pal::kDark, pal::kWhite, 0.02, false}, dx);
  // Bridge deck between the hulls, wooden slats on top.
  Box(m, {-0.62, 0.36, -0.85}, {0.62, 0.42, 0.6}, pal::kWhite);
  for (int i = 0; i < 7; ++i) {
    const double z = -0.8 + i * 0.2;
    Box(m, {-0.55, 0.42, z}, {0.55, 0.45, z + 0.16}, i % 2 ? pal::kWood : Shade(pal::kWood, 0.9));
  }
  // Trampoline net at the bow.
  m.Poly({{-0.5, 0.4, 0.6}, {0.5, 0.4, 0.6}, {0.45, 0.42, 0.95}, {-0.45, 0.42, 0.95}}, Hex(0x5D6D7E));
  // Canopy.
  for (int sx : {-1, 1})
    for (double z : {-0.55, 0.35}) Rod(m, {sx * 0.5, 0.45, z}, {sx * 0.48, 1.2, z}, 0.025, pal::kOffWhite);
  Block(m, {0, 1.24, -0.1}, {0.6, 0.04, 0.56}, accent, 0.92, 0.92);
  for (int i = 0; i < 6; ++i) {
    const double x0 = -0.6 + 0.2 * i;
    m.Quad({x0, 1.2, 0.46}, {x0 + 0.2, 1.2, 0.46}, {x0 + 0.1, 1.1, 0.47}, {x0 + 0.1, 1.1, 0.47}, i % 2 ? pal::kWhite : accent);
  }
  // Two deck chairs and a cool box.
  for (int side : {-1, 1}) {
    Box(m, {side * 0.25 - 0.12, 0.45, -0.15}, {side * 0.25 + 0.12, 0.55, 0.15}, Hex(0xC39BD3));
    Block(m, {side * 0.25, 0.68, -0.2}, {0.12, 0.14, 0.03}, Hex(0xC39BD3), 1.0, 1.0, {0, 0, -0.08});
  }
  Box(m, {-0.12, 0.45, 0.25}, {0.12, 0.6, 0.42}, pal::kBlue);
  TowPost(m, {0, 0.45, -0.75}, 0.22);
  return m;
}

// 5. The sailboat: a slim dark hull, a tall mast with a white mainsail on a
// boom and a jib to the bow, a pennant at the masthead.
Mesh Sailboat() {
  Mesh m;
  const Col accent = pal::kSlate;
  const std::vector<Station> st = {{-0.98, 0.36, 0.36, -0.12}, {-0.6, 0.46, 0.38, -0.22}, {0.0, 0.5, 0.4, -0.3},
                                   {0.5, 0.42, 0.43, -0.26},   {0.85, 0.24, 0.47, -0.14}, {1.08, 0.03, 0.5, 0.04}};
  Hull(m, st, {accent, pal::kWhite, Hex(0xB03A2E), Hex(0xD9A86C)});
  // Keel fin under the hull.
  m.Poly({{0, -0.28, 0.25}, {0, -0.28, -0.25}, {0, -0.6, -0.2}, {0, -0.6, 0.05}}, accent);
  // Low cabin top with portholes.
  Block(m, {0, 0.44, 0.1}, {0.3, 0.1, 0.36}, pal::kWhite, 0.9, 0.9);
  for (int side : {-1, 1})
    for (double z : {-0.05, 0.2}) Box(m, {side * 0.28 - 0.02, 0.42, z - 0.04}, {side * 0.28 + 0.02, 0.48, z + 0.04}, pal::kWindow);
  // Mast, boom and sails.
  const double mz = 0.2;
  Rod(m, {0, 0.5, mz}, {0, 2.7, mz}, 0.035, pal::kOffWhite, 6);
  // The boom and mainsail swing out to port as if on a reach, so the sail
  // shows its face to the camera behind the boat.
  Mesh rig;
  const double bz = -0.9 - mz;
  Rod(rig, {0, 0.75, 0}, {0, 0.72, bz}, 0.03, pal::kWood, 4);
  const Col sail = pal::kOffWhite, sail2 = Hex(0xE6E2D6);
  rig.Tri({0.01, 0.8, -0.05}, {0.01, 2.62, -0.04}, {0.01, 0.78, bz + 0.04}, sail);
  rig.Tri({-0.01, 0.8, -0.05}, {-0.01, 0.78, bz + 0.04}, {-0.01, 2.62, -0.04}, sail);
  // Slate stripes across the mainsail.
  rig.Quad({0.02, 1.1, -0.05}, {0.02, 1.2, -0.05}, {0.02, 1.02, -0.76}, {0.02, 0.94, -0.86}, accent);
  rig.Quad({-0.02, 1.1, -0.05}, {-0.02, 1.2, -0.05}, {-0.02, 1.02, -0.76}, {-0.02, 0.94, -0.86}, accent);
  m.Append(rig, At({0, 0, mz}, 0, 30, 0));
  m.Tri({0, 2.3, mz + 0.02}, {0, 0.55, 1.02}, {0, 0.62, mz + 0.08}, sail2);
  m.Poly({{0, 2.72, mz}, {0, 2.62, mz}, {0, 2.67, mz - 0.4}}, pal::kRed);
  TowPost(m, {0, 0.3, -0.8}, 0.32);
  return m;
}

// 6. The pirate boat: a dark wooden hull with a gold trim line, a raised
// stern castle with a lantern, a mast with a black square sail and a flag,
// a bowsprit and a cannon on each side.
Mesh PirateBoat() {
  Mesh m;
  const Col accent = pal::kYellow, wood = Hex(0x8B5A2B), woodDark = Hex(0x5C3A1E);
  const std::vector<Station> st = {{-1.0, 0.52, 0.62, -0.14}, {-0.6, 0.6, 0.5, -0.22}, {0.0, 0.62, 0.46, -0.26},
                                   {0.5, 0.54, 0.5, -0.22},   {0.82, 0.36, 0.58, -0.12}, {1.0, 0.12, 0.66, 0.0},
                                   {1.06, 0.02, 0.7, 0.12}};
  Hull(m, st, {wood, accent, woodDark, pal::kWood, 0.06, true, accent});
  // Stern castle.
  Block(m, {0, 0.74, -0.72}, {0.48, 0.18, 0.26}, woodDark);
  Box(m, {-0.5, 0.92, -0.99}, {0.5, 0.98, -0.46}, accent);
  for (int side : {-1, 1}) Box(m, {side * 0.49 - 0.02, 0.7, -0.85}, {side * 0.49 + 0.02, 0.82, -0.6}, pal::kYellow);
  Rod(m, {0.35, 0.98, -0.9}, {0.35, 1.25, -0.9}, 0.02, pal::kDark);
  Prism(m, 6, 0.06, 0.05, 1.25, 1.38, pal::kOrange, {0.35, 0, -0.9});
  // Mast, yard and the black square sail with a white crossbones mark.
  Rod(m, {0, 0.4, 0.1}, {0, 2.5, 0.1}, 0.045, woodDark, 6);
  Rod(m, {-0.75, 2.1, 0.1}, {0.75, 2.1, 0.1}, 0.03, woodDark, 4);
  const Col black = Hex(0x1E2328);
  auto sailZ = [](double x, double y) { return 0.16 + 0.12 * (1.0 - x * x / 0.5) * (y - 0.95) / 1.1; };
  for (int i = 0; i < 3; ++i) {
    const double x0 = -0.7 + 0.4666 * i, x1 = x0 + 0.4666;
    m.Quad({x0, 2.05, sailZ(x0, 2.05)}, {x1, 2.05, sailZ(x1, 2.05)}, {x1 * 0.92, 0.95, sailZ(x1, 0.95)},
           {x0 * 0.92, 0.95, sailZ(x0, 0.95)}, black);
  }
  // The mark on both faces: a skull over two crossed bones.
  for (double fz : {0.14, 0.32}) {
    Block(m, {0, 1.62, fz}, {0.12, 0.11, 0.008}, pal::kWhite, 0.8, 1.0);
    m.Quad({-0.26, 1.22, fz}, {-0.18, 1.2, fz}, {0.26, 1.42, fz}, {0.18, 1.44, fz}, pal::kWhite);
    m.Quad({0.26, 1.22, fz}, {0.18, 1.2, fz}, {-0.26, 1.42, fz}, {-0.18, 1.44, fz}, pal::kWhite);
  }
  m.Poly({{0, 2.5, 0.1}, {0, 2.32, 0.1}, {0, 2.38, -0.34}, {0, 2.48, -0.3}}, black);
  // Bowsprit.
  Rod(m, {0, 0.62, 0.85}, {0, 0.85, 1.45}, 0.03, woodDark);
  // Cannons through the bulwarks.
  for (int side : {-1, 1}) {
    Rod(m, {side * 0.45, 0.52, 0.15}, {side * 0.75, 0.54, 0.15}, 0.06, pal::kDark, 6);
    Box(m, {side * 0.5 - 0.1, 0.4, 0.05}, {side * 0.5 + 0.1, 0.48, 0.25}, woodDark);
  }
  // A treasure chest amidships.
  Box(m, {-0.16, 0.4, -0.3}, {0.16, 0.58, -0.1}, woodDark);
  Box(m, {-0.17, 0.52, -0.31}, {0.17, 0.55, -0.09}, accent);
  TowPost(m, {0, 0.92, -0.9}, 0.18, pal::kDark);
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

// The one face of a box turned to `side` (-1: -x, 1: +x): a small box seen
// from a distance shows little else.
void BoxSide(Mesh& m, V3 lo, V3 hi, int side, Col c) {
  const double x = side > 0 ? hi.x : lo.x;
  m.Quad({x, lo.y, lo.z}, {x, hi.y, lo.z}, {x, hi.y, hi.z}, {x, lo.y, hi.z}, c);
}

// A box, or from afar only its face turned out to the fish's side.
void FishPatch(Mesh& m, V3 lo, V3 hi, int side, Col c, bool far) {
  if (far) BoxSide(m, lo, hi, side, c);
  else Box(m, lo, hi, c);
}

// A clownfish body (orange with three white bands), facing +z. The tail is
// a separate mesh so it can wiggle; it joins at z = -0.3.
Mesh ClownfishBody(bool far = false) {
  Mesh m;
  const Col orange = pal::kClown, white = pal::kWhite, edge = Hex(0x2A2320);
  struct S {
    double z, r;
  };
  const S st[] = {{0.42, 0.05}, {0.36, 0.45}, {0.26, 0.82}, {0.22, 0.9},  {0.14, 0.98}, {0.05, 1.0},
                  {0.0, 1.0},   {-0.1, 0.9},  {-0.18, 0.74}, {-0.22, 0.6}, {-0.27, 0.42}, {-0.31, 0.3}};
  std::vector<std::vector<V3>> rings;
  // From afar six sides, every station kept: the white bands are what
  // reads of a clownfish.
  for (const S& s : st)
    rings.push_back(far ? RingZ(6, s.z, 0.12 * s.r, 0.17 * s.r, 0.0, 30) : RingZ(8, s.z, 0.12 * s.r, 0.17 * s.r, 0.0, 22.5));
  // Bands 2, 5 and 9 (head, middle, tail) are white.
  Loft(m, rings, [&](int band, int) { return band == 2 || band == 5 || band == 9 ? white : orange; });
  // Eyes: white with a dark pupil, on both sides.
  for (int side : {-1, 1}) {
    FishPatch(m, {side * 0.085 - 0.02, 0.02, 0.27}, {side * 0.085 + 0.02, 0.09, 0.33}, side, white, far);
    FishPatch(m, {side * 0.1 - 0.012, 0.035, 0.29}, {side * 0.1 + 0.012, 0.075, 0.325}, side, edge, far);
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

// The other species share the clownfish's build: a lofted body facing +z
// whose tail is its own mesh, joined at `FishSpecies::tailZ`.
struct FishStation {
  double z, r;
};

// Lofts a body through the stations (nose first) with half width `w` and
// half height `h` at r = 1; `paint(face centre)` colours it.
// `thin` skips every other station between the snout's and the tail's, for
// a far twin whose paint goes by height alone (a pattern along the body
// would land on other faces).
template <class Paint>
Mesh FishBody(const std::vector<FishStation>& st, double w, double h, Paint paint, bool thin = false) {
  Mesh m;
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < st.size(); ++i) {
    const FishStation& s = st[i];
    if (thin && i > 1 && i + 2 < st.size() && i % 2 == 0) continue;
    rings.push_back(RingZ(8, s.z, w * s.r, h * s.r, 0.0, 22.5));
  }
  Loft(m, rings, pal::kWhite);
  m.Recolour([&](V3 c, Col) { return paint(c); });
  return m;
}

// Eyes on both sides at (|x|, y, z): white with a dark pupil.
void FishEyes(Mesh& m, double x, double y, double z, double size = 1.0, bool far = false) {
  const double s = size;
  for (int side : {-1, 1}) {
    FishPatch(m, {side * x - 0.02 * s, y - 0.035 * s, z - 0.03 * s}, {side * x + 0.02 * s, y + 0.035 * s, z + 0.03 * s},
              side, pal::kWhite, far);
    FishPatch(m, {side * (x + 0.015) - 0.012 * s, y - 0.02 * s, z - 0.015 * s},
              {side * (x + 0.015) + 0.012 * s, y + 0.02 * s, z + 0.02 * s}, side, pal::kDark, far);
  }
}

// A fin as a flat fan in the body's mid plane (x = 0).
void MidFin(Mesh& m, std::vector<V3> pts, Col c) { m.Poly(std::move(pts), c); }

// A forked tail from the joint at the origin back along -z: a short stalk
// and two lobes of span `span` and length `len`.
Mesh ForkTail(Col c, Col tip, double span, double len, double notch) {
  Mesh m;
  const double w = 0.022;
  const V3 p[8] = {{-w, -0.035, -0.03}, {w, -0.035, -0.03}, {w, -0.035, 0.02}, {-w, -0.035, 0.02},
                   {-w, 0.035, -0.03},  {w, 0.035, -0.03},  {w, 0.035, 0.02},  {-w, 0.035, 0.02}};
  Hexa(m, p, c);
  for (int s : {-1, 1}) {
    m.Poly({{0, s * 0.03, 0}, {0, s * span, -len}, {0, s * span * 0.45, -len * 0.9}, {0, 0, -len * notch}}, c);
    m.Poly({{0, s * span, -len}, {0, s * span * 1.08, -len * 1.12}, {0, s * span * 0.5, -len * 0.98},
            {0, s * span * 0.45, -len * 0.9}},
           tip);
  }
  return m;
}

// The blue tang: an oval, deep body in royal blue with a dark swoosh from
// the eye to the tail and a yellow tail; 0.85 units long.
const Col kTangBlue = Hex(0x2D6CDF), kTangDark = Hex(0x1B2A4A), kTangYellow = Hex(0xF5D327);
Mesh BlueTangBody(bool far = false) {
  const std::vector<FishStation> st = {{0.36, 0.06}, {0.32, 0.4}, {0.24, 0.78}, {0.14, 0.96}, {0.02, 1.0},
                                       {-0.1, 0.92}, {-0.2, 0.7}, {-0.27, 0.44}, {-0.3, 0.3}};
  Mesh m = FishBody(st, 0.085, 0.21, [](V3 c) {
    // The swoosh: a dark band curving from behind the eye up and back to the tail.
    const double mid = 0.02 + 0.25 * (0.2 - c.z) * (c.z < 0.2 ? 0.3 : 0.0);
    if (c.z < 0.2 && c.z > -0.28 && c.y > mid - 0.02 && c.y < mid + 0.1) return kTangDark;
    return c.y < -0.12 ? Shade(kTangBlue, 1.12) : kTangBlue;
  });
  FishEyes(m, 0.07, 0.05, 0.26, 1.0, far);
  MidFin(m, {{0, 0.2, 0.16}, {0, 0.27, 0.02}, {0, 0.22, -0.2}, {0, 0.12, -0.24}, {0, 0.19, 0.1}}, kTangDark);
  MidFin(m, {{0, -0.2, 0.08}, {0, -0.25, -0.08}, {0, -0.12, -0.24}, {0, -0.19, 0.02}}, kTangDark);
  for (int side : {-1, 1}) m.Poly({{side * 0.08, -0.03, 0.14}, {side * 0.17, -0.06, 0.02}, {side * 0.1, -0.1, 0.04}}, kTangYellow);
  return m;
}

// The yellow tang: a tall disc of bright yellow with a pointed snout, tall
// fins above and below and a white spine at the tail; 0.8 units long.
const Col kYellowTang = Hex(0xF9D423);
Mesh YellowTangBody(bool far = false) {
  const std::vector<FishStation> st = {{0.38, 0.04}, {0.33, 0.2}, {0.26, 0.6}, {0.16, 0.9}, {0.04, 1.0},
                                       {-0.08, 0.92}, {-0.17, 0.68}, {-0.22, 0.42}, {-0.25, 0.26}};
  Mesh m = FishBody(st, 0.07, 0.24, [](V3 c) { return c.y > 0.12 ? Shade(kYellowTang, 0.94) : kYellowTang; }, far);
  FishEyes(m, 0.06, 0.07, 0.24, 1.0, far);
  const Col fin = Shade(kYellowTang, 0.88);
  MidFin(m, {{0, 0.22, 0.18}, {0, 0.4, 0.04}, {0, 0.34, -0.16}, {0, 0.12, -0.22}}, fin);
  MidFin(m, {{0, -0.22, 0.1}, {0, -0.38, -0.02}, {0, -0.3, -0.18}, {0, -0.1, -0.22}}, fin);
  for (int side : {-1, 1})
    FishPatch(m, {side * 0.045 - 0.012, 0.0, -0.235}, {side * 0.045 + 0.012, 0.03, -0.2}, side, pal::kWhite, far);
  return m;
}

// The pink snapper, the rare catch: long and sleek, pink on top fading to a
// pale belly, with blue spots, a spiny dorsal fin and a big eye; 1 unit long.
const Col kSnapper = Hex(0xF78FB3), kSnapperBelly = Hex(0xFDE3EC), kSnapperSpot = Hex(0x6FB7FF);
Mesh SnapperBody(bool far = false) {
  const std::vector<FishStation> st = {{0.5, 0.06}, {0.45, 0.42}, {0.36, 0.76}, {0.24, 0.94}, {0.1, 1.0},
                                       {-0.06, 0.94}, {-0.2, 0.76}, {-0.3, 0.52}, {-0.36, 0.3}};
  Mesh m = FishBody(st, 0.1, 0.17, [](V3 c) {
    if (c.y < -0.06) return kSnapperBelly;
    return c.y < 0.02 ? Mix(kSnapper, kSnapperBelly, 0.45) : kSnapper;
  }, far);
  FishEyes(m, 0.085, 0.05, 0.34, 1.3, far);
  for (int side : {-1, 1})
    for (int i = 0; i < 4; ++i) {
      const double z = 0.2 - 0.12 * i, y = 0.07 - 0.01 * i;
      const double x = side * (0.098 - 0.08 * std::max(0.0, -z) - 0.05 * std::max(0.0, z - 0.1));
      FishPatch(m, {x - 0.012, y - 0.018, z - 0.018}, {x + 0.012, y + 0.018, z + 0.018}, side, kSnapperSpot, far);
    }
  const Col fin = Shade(kSnapper, 0.9);
  std::vector<V3> dorsal = {{0, 0.16, 0.28}};
  for (int i = 0; i <= 6; ++i) {
    const double z = 0.24 - 0.07 * i;
    dorsal.push_back({0, (i % 2 ? 0.24 : 0.3) - 0.01 * i, z});
  }
  dorsal.push_back({0, 0.12, -0.24});
  MidFin(m, dorsal, fin);
  MidFin(m, {{0, -0.15, -0.06}, {0, -0.24, -0.16}, {0, -0.1, -0.26}}, fin);
  for (int side : {-1, 1}) m.Poly({{side * 0.1, -0.04, 0.22}, {side * 0.2, -0.1, 0.1}, {side * 0.12, -0.12, 0.12}}, fin);
  return m;
}

// The sparkle over a rare fish: a four-pointed star in two crossing planes,
// drawn unlit so it reads as light.
Mesh Sparkle() {
  Mesh m;
  const Col gold = Hex(0xFFE27A), white = pal::kWhite;
  for (int plane = 0; plane < 2; ++plane) {
    auto p = [&](double a, double b) { return plane == 0 ? V3{a, b, 0} : V3{0, b, a}; };
    for (int k = 0; k < 4; ++k) {
      const double ang = 90.0 * k;
      const V3 tip = p(0.5 * SinDeg(ang), 0.5 * CosDeg(ang));
      const V3 l = p(0.12 * SinDeg(ang - 45), 0.12 * CosDeg(ang - 45));
      const V3 r = p(0.12 * SinDeg(ang + 45), 0.12 * CosDeg(ang + 45));
      m.Tri(p(0, 0), l, tip, k % 2 ? gold : white);
      m.Tri(p(0, 0), tip, r, k % 2 ? white : gold);
    }
  }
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
Mesh RockChunk(int i, bool far = false) {
  const ChunkDef& d = kRockChunks[i];
  const bool coarser = far && i == 0;
  Mesh m = Boulder(i == 0 && !far ? 1 : 0, coarser ? d.size * kFarBoulderGrow : d.size, 0.2, pal::kRock, d.seed,
                   -d.size.y * 0.6);
  // Faces turned up catch a touch of lichen-light grey.
  m.Recolour([&](V3 c, Col col) { return c.y > d.size.y * 0.6 ? Shade(col, 1.08) : col; });
  return m;
}

// The big rock: a tall crag of several dark boulders, wet and darker at the
// waterline.
Mesh BigRock(bool far = false) {
  Mesh m;
  const int levels = far ? 0 : 1;
  const double k = far ? kFarBoulderGrow : 1.0;
  m.Append(Boulder(levels, V3{2.0, 2.6, 1.8} * k, 0.25, pal::kBigRock, 511, -1.2), At({0, 1.0, 0}, 0, 20, 0));
  m.Append(Boulder(levels, V3{1.5, 1.5, 1.4} * k, 0.25, pal::kBigRock, 522, -0.8), At({1.7, 0.4, -0.6}, 0, -30, 0));
  m.Append(Boulder(levels, V3{1.3, 1.2, 1.3} * k, 0.25, pal::kBigRock, 533, -0.6), At({-1.6, 0.3, 0.5}, 0, 60, 0));
  m.Append(Boulder(levels, V3{0.9, 1.6, 0.9} * k, 0.2, pal::kBigRock, 544, -0.8), At({-0.3, 2.6, -0.2}, 0, 10, 8));
  m.Recolour([](V3 c, Col col) { return c.y < 0.25 ? Shade(col, 0.8) : col; });
  return m;
}

// A wooden barrel standing on its end: staves of two shades, dark hoops.
Mesh Barrel(bool far = false) {
  Mesh m;
  const int n = far ? 6 : 10;
  const double ys[] = {-0.5, -0.42, -0.34, -0.12, 0.12, 0.34, 0.42, 0.5};
  const double rs[] = {0.33, 0.35, 0.37, 0.4, 0.4, 0.37, 0.35, 0.33};
  const double k = far ? kFarRingGrow : 1.0;
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < std::size(ys); ++i) rings.push_back(RingY(n, ys[i], rs[i] * k, rs[i] * k));
  const Col wood = pal::kWood, wood2 = Shade(pal::kWood, 0.88), hoop = Hex(0x4A4F59);
  Loft(m, rings, [&](int band, int side) {
    if (band == -1 || band == 7) return Hex(0xC99A62);
    if (band == 1 || band == 5) return hoop;
    return side % 2 ? wood2 : wood;
  });
  // A plank cross on the lid; from afar only its top shows.
  if (far) {
    m.Quad({-0.24, 0.53, -0.04}, {-0.24, 0.53, 0.04}, {0.24, 0.53, 0.04}, {0.24, 0.53, -0.04}, Shade(pal::kWood, 0.8));
  } else {
    Box(m, {-0.24, 0.5, -0.04}, {0.24, 0.53, 0.04}, Shade(pal::kWood, 0.8));
  }
  return m;
}

// A red and white lane buoy: a banded float with a little mast and lamp.
Mesh Buoy(bool far = false) {
  Mesh m;
  const int n = far ? 6 : 10;
  const double ys[] = {-0.45, -0.15, 0.1, 0.3, 0.48, 0.6};
  const double rs[] = {0.25, 0.48, 0.5, 0.47, 0.36, 0.2};
  const double k = far ? kFarRingGrow : 1.0;
  std::vector<std::vector<V3>> rings;
  for (size_t i = 0; i < std::size(ys); ++i) rings.push_back(RingY(n, ys[i], rs[i] * k, rs[i] * k));
  Loft(m, rings, [&](int band, int) { return band == 1 || band == 3 ? pal::kWhite : pal::kRed; });
  // Mast with white and red bands, and a yellow lamp on top.
  const double mys[] = {0.6, 0.9, 1.15, 1.4};
  if (far) {
    // One four-sided mast through its bands, with no faces between them.
    std::vector<std::vector<V3>> mast;
    for (double y : mys) mast.push_back(RingY(4, y, 0.07, 0.07, 45));
    Loft(m, mast, [](int band, int) { return band == 1 ? pal::kWhite : pal::kRed; }, false, false);
    Prism(m, 4, 0.12, 0.12, 1.4, 1.46, pal::kSlate, {}, 45);
    Prism(m, 4, 0.1, 0.06, 1.46, 1.66, pal::kYellow, {}, 45);
    return m;
  }
  for (int i = 0; i + 1 < 4; ++i) Prism(m, 6, 0.07, 0.07, mys[i], mys[i + 1], i % 2 ? pal::kWhite : pal::kRed);
  Prism(m, 6, 0.12, 0.12, 1.4, 1.46, pal::kSlate);
  Prism(m, 6, 0.1, 0.06, 1.46, 1.66, pal::kYellow);
  return m;
}

// The shark, facing +z: grey back, white belly, a tall dorsal fin, a
// crescent tail and side fins. The body's centre line is y = 0.
// It patrols 0.55 under the surface, and the water is opaque: the dark fin
// is what the player sees of it, so it stands well clear of the water, and a
// ring of foam marks where it cuts the surface.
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
  // Dorsal fin: a thick dark sail swept back, reaching 1.2 above the surface.
  {
    const double w = 0.1;
    const Col dorsal = Hex(0x3B4654);
    const V3 base0{0, 0.34, 0.62}, base1{0, 0.34, -0.45}, tip{0, 1.75, -0.6};
    m.Tri(base0 + V3{-w, 0, 0}, base1 + V3{-w, 0, 0}, tip, dorsal);
    m.Tri(base0 + V3{w, 0, 0}, base1 + V3{w, 0, 0}, tip, dorsal);
    m.Quad(base0 + V3{-w, 0, 0}, base0 + V3{w, 0, 0}, base1 + V3{w, 0, 0}, base1 + V3{-w, 0, 0}, dorsal);
    m.Tri(base1 + V3{-w, 0, 0}, base1 + V3{w, 0, 0}, tip, dorsal);
    m.Tri(base0 + V3{w, 0, 0}, base0 + V3{-w, 0, 0}, tip, dorsal);
  }
  // Foam where the fin cuts the surface (0.55 above the centre line): a
  // flat ring, wider behind the fin like a wake.
  {
    const double y = 0.63;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
      const double a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
      auto at = [&](double a, double r) {
        const double back = Cos(a) < 0 ? 1.8 : 1.0;  // stretched toward the tail
        return V3{r * Sin(a), y, -0.05 + r * Cos(a) * back};
      };
      // Both faces: it is seen from above, and from below at the lunge.
      m.Quad(at(a0, 0.22), at(a0, 0.6), at(a1, 0.6), at(a1, 0.22), pal::kWhite);
      m.Quad(at(a1, 0.22), at(a1, 0.6), at(a0, 0.6), at(a0, 0.22), pal::kWhite);
    }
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
Mesh Palm(uint64_t seed, bool far = false) {
  Mesh m;
  Rng r(seed);
  const double lean = 12 + 10 * r.Uniform();
  V3 p{0, 0, 0};
  const int segs = 6;
  std::vector<std::vector<V3>> trunk;  // from afar: one four-sided tube through the rings
  for (int i = 0; i < segs; ++i) {
    const double t0 = static_cast<double>(i) / segs, t1 = static_cast<double>(i + 1) / segs;
    const V3 a{SinDeg(lean) * 4.0 * t0 * t0, 4.2 * t0, 0}, b{SinDeg(lean) * 4.0 * t1 * t1, 4.2 * t1, 0};
    if (far) {
      if (i == 0) trunk.push_back(RingY(4, 0, 0.22, 0.22, 45));
      trunk.push_back(RingY(4, b.y, 0.2 - 0.06 * t1, 0.2 - 0.06 * t1, 45));
      for (V3& q : trunk.back()) q.x += b.x;
    } else {
      Prism(m, 6, 0.22 - 0.06 * t0, 0.2 - 0.06 * t1, 0, b.y - a.y, i % 2 ? Hex(0x9C7A54) : Hex(0x8A6A47), a, 0);
    }
    p = b;
  }
  if (far) Loft(m, trunk, [](int band, int) { return band % 2 ? Hex(0x9C7A54) : Hex(0x8A6A47); }, false, false);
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
  // Coconuts; from afar a little box each, a pixel or two across.
  for (int i = 0; i < 3; ++i) {
    const V3 at = p + Rot::Euler(0, 120.0 * i, 0) * V3{0, -0.15, 0.16};
    if (far) Box(m, at - V3{0.11, 0.11, 0.11}, at + V3{0.11, 0.11, 0.11}, Hex(0x6B4A2B));
    else m.Append(Boulder(0, {0.13, 0.13, 0.13}, 0.0, Hex(0x6B4A2B), 600 + static_cast<uint64_t>(i)), At(at));
  }
  return m;
}

// A low coral reef mound for the lane's edges: a grey-pink base with a few
// bright coral fingers.
Mesh Reef(uint64_t seed, bool far = false) {
  Mesh m;
  m.Append(Boulder(far ? 0 : 1, V3{1.6, 0.45, 1.1} * (far ? kFarBoulderGrow : 1.0), 0.25, Hex(0xD9A38F), seed, -0.2));
  Rng r(seed + 1);
  const Col corals[] = {Hex(0xFF6F91), pal::kOrange, Hex(0xB57FD0), pal::kYellow};
  for (int i = 0; i < 5; ++i) {
    const V3 base{1.1 * r.Bipolar(), 0.2, 0.7 * r.Bipolar()};
    const double h = 0.4 + 0.4 * r.Uniform();
    if (far) {
      // Three sides and no base, which sits inside the mound.
      std::vector<V3> foot = RingY(3, 0, 0.12, 0.12, 36.0 * i), tip = RingY(3, h, 0.05, 0.05, 36.0 * i);
      for (V3& q : foot) q = q + base;
      for (V3& q : tip) q = q + base;
      Loft(m, {foot, tip}, corals[i % 4], false, true);
    } else {
      Prism(m, 5, 0.12, 0.05, 0, h, corals[i % 4], base, 36.0 * i);
    }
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

// A lighthouse for the banks: a rocky footing, a red and white banded tower
// that tapers, a gallery, a glowing lamp room and a red cap. About 7 units tall.
Mesh Lighthouse() {
  Mesh m;
  m.Append(Boulder(1, {2.0, 0.9, 2.0}, 0.2, pal::kRock, 1201, -0.3));
  const double ys[] = {0.5, 1.6, 2.7, 3.8, 4.9, 5.6};
  for (int i = 0; i + 1 < 6; ++i) {
    const double r0 = 1.0 - 0.08 * ys[i], r1 = 1.0 - 0.08 * ys[i + 1];
    Prism(m, 10, r0, r1, ys[i], ys[i + 1], i % 2 ? pal::kWhite : pal::kRed);
  }
  // A door and two windows facing the water.
  Box(m, {-0.18, 0.5, 0.86}, {0.18, 1.2, 0.94}, pal::kPost);
  for (double y : {2.2, 4.0}) Box(m, {-0.12, y, 0.66 - 0.08 * (y - 2.2)}, {0.12, y + 0.3, 0.74 - 0.08 * (y - 2.2)}, pal::kWindow);
  Prism(m, 10, 0.78, 0.78, 5.6, 5.72, pal::kSlate);
  for (int i = 0; i < 10; ++i) {
    const double a = 36.0 * i;
    Rod(m, {0.72 * SinDeg(a), 5.72, 0.72 * CosDeg(a)}, {0.72 * SinDeg(a), 6.0, 0.72 * CosDeg(a)}, 0.02, pal::kSlate);
  }
  Prism(m, 8, 0.42, 0.42, 5.72, 6.4, Hex(0xFFF1A8), {}, 22.5);
  Prism(m, 8, 0.5, 0.1, 6.4, 6.9, pal::kRed, {}, 22.5);
  Prism(m, 6, 0.05, 0.02, 6.9, 7.2, pal::kSlate);
  return m;
}

// A little wooden jetty that runs from a bank out toward the lane (+x) on
// posts, with a bollard and a crate at its end; 6 units long, origin at the
// shore end.
Mesh Jetty() {
  Mesh m;
  const double len = 6.0, half = 0.8, top = 0.55;
  const Col shades[] = {pal::kWood, Shade(pal::kWood, 0.9), Shade(pal::kWood, 1.06)};
  for (int i = 0; i * 0.45 < len; ++i) {
    const double x0 = i * 0.45, x1 = std::min(len, x0 + 0.4);
    Box(m, {x0, top - 0.12, -half}, {x1, top, half}, shades[i % 3]);
  }
  for (double x = 0.3; x < len; x += 1.9)
    for (int s : {-1, 1}) Prism(m, 6, 0.12, 0.11, -1.0, top + 0.25, pal::kPost, {x, 0, s * (half - 0.05)});
  Prism(m, 8, 0.12, 0.1, top, top + 0.3, pal::kSlate, {len - 0.3, 0, 0.4});
  Box(m, {len - 0.9, top, -0.6}, {len - 0.35, top + 0.5, -0.05}, Hex(0xC8955A));
  return m;
}

struct Model {
  const char* path;
  std::function<Mesh()> make;
  std::function<Mesh()> far = nullptr;  // the coarser twin, for those that have one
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
      {"Boats/Boat1", Dinghy},
      {"Boats/Boat2", Speedboat},
      {"Boats/Boat3", Tugboat},
      {"Boats/Boat4", Catamaran},
      {"Boats/Boat5", Sailboat},
      {"Boats/Boat6", PirateBoat},
      {"Player/Net", Net},
      {"Fish/Clownfish", [] { return ClownfishBody(); }, [] { return ClownfishBody(true); }},
      {"Fish/ClownfishTail", ClownfishTail},
      {"Fish/BlueTang", [] { return BlueTangBody(); }, [] { return BlueTangBody(true); }},
      {"Fish/BlueTangTail", [] { return ForkTail(kTangYellow, kTangDark, 0.15, 0.2, 0.55); }},
      {"Fish/YellowTang", [] { return YellowTangBody(); }, [] { return YellowTangBody(true); }},
      {"Fish/YellowTangTail", [] { return ForkTail(kYellowTang, Shade(kYellowTang, 0.85), 0.16, 0.18, 0.7); }},
      {"Fish/Snapper", [] { return SnapperBody(); }, [] { return SnapperBody(true); }},
      {"Fish/SnapperTail", [] { return ForkTail(kSnapper, Hex(0xE0607F), 0.17, 0.24, 0.4); }},
      {"Fish/Sparkle", Sparkle},
      {"Hazards/RockChunk0", [] { return RockChunk(0); }, [] { return RockChunk(0, true); }},
      {"Hazards/RockChunk1", [] { return RockChunk(1); }},
      {"Hazards/RockChunk2", [] { return RockChunk(2); }},
      {"Hazards/RockChunk3", [] { return RockChunk(3); }},
      {"Hazards/BigRock", [] { return BigRock(); }, [] { return BigRock(true); }},
      {"Hazards/Barrel", [] { return Barrel(); }, [] { return Barrel(true); }},
      {"Hazards/Buoy", [] { return Buoy(); }, [] { return Buoy(true); }},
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
      {"Props/Palm", [] { return Palm(1); }, [] { return Palm(1, true); }},
      {"Props/Reef", [] { return Reef(71); }, [] { return Reef(71, true); }},
      {"Props/Lighthouse", Lighthouse},
      {"Props/Jetty", Jetty},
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
    const std::filesystem::path farFile = root / (std::string(md.path) + ".far.obj");
    if (md.far && !md.far().Write(farFile.string(), std::string(md.path) + ", from afar")) {
      std::cerr << "gen_models: cannot write " << farFile << "\n";
      return 1;
    }
  }
  return 0;
}
