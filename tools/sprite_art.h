/*
 * Paints layered shapes onto a Canvas, where call order is depth order: each fill covers what came
 * before it. A Shape is a signed distance function, negative inside, plus a bounding box, so
 * outlines, crescents and clipped stripes come from offsetting, subtracting and intersecting a few
 * outlines. Each drawing takes a Frame that maps its design units to canvas units, and can hand a
 * smaller nested Frame to another drawing, as the net and the emblem do with the fish. Piece
 * supplies the rim, belly and gloss layers, and each boat ends with Submerge so the sea lies over
 * its hull. The shared data is constant; only the Canvas or Image passed in changes.
 */
#pragma once
// The game's 2D art: every UI sprite, icon and particle image, drawn from
// shapes. Two families:
//  - tintable white art (panels, buttons, bars, glyph icons, particles): the
//    renderer multiplies by a colour, so bodies are pure white and depth comes
//    from grey (a darker bottom lip, a shaded facet) that survives tinting;
//  - full-colour "toy" art (coin, boats, fish, chest...): flat fills with a
//    darker rim, a shaded belly and a soft gloss, all from one helper so the
//    set looks like it came from one hand.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "raster.h"

namespace trawl::gen {

// Palette shared with the 3D scenes.
namespace pal {
inline const Rgba kWhite = Hex(0xFFFFFF);
inline const Rgba kInk = Hex(0x243447);
inline const Rgba kWaterDeep = Hex(0x1B8FC9);
inline const Rgba kWaterShallow = Hex(0x3CC6E8);
inline const Rgba kFoam = Hex(0xE8FBFF);
inline const Rgba kSky = Hex(0xBDEBFF);
inline const Rgba kWood = Hex(0xB7844F);
inline const Rgba kWoodDark = Hex(0x7A5333);
inline const Rgba kRock = Hex(0x8A8F99);
inline const Rgba kRockDark = Hex(0x5E6470);
inline const Rgba kGold = Hex(0xFFC83D);
// The Rim entries are the darker partners handed to Piece next to their body colour. Hull accents
// have no such partner and go through RimOf instead.
inline const Rgba kGoldRim = Hex(0xC98A00);
inline const Rgba kGreen = Hex(0x2ECC71);
inline const Rgba kGreenRim = Hex(0x1E8E4E);
inline const Rgba kRed = Hex(0xE74C3C);
inline const Rgba kRedRim = Hex(0xA8281D);
inline const Rgba kBlue = Hex(0x3498DB);
// Boat hull accents, in skin order.
inline const std::array<Rgba, 6> kHull = {Hex(0xE84A3C), Hex(0xF5A623), Hex(0x2ECC71),
                                          Hex(0x9B59B6), Hex(0x34495E), Hex(0xF1C40F)};
}  // namespace pal

// Places a drawing designed in its own units: P(x, y) = o + (x, y) * k.
struct Frame {
  // Canvas position of the design's (0, 0).
  Vec2 o{0, 0};
  // Canvas units per design unit. With o = (10, 20) and k = 0.5, P(64, 58) lands on (42, 49).
  double k = 1;
  Vec2 P(double x, double y) const { return {o.x + x * k, o.y + y * k}; }
  // For radii, widths and offsets: scaled but not shifted by o. A bare number passed in place of
  // L(d) would keep its size while the rest of the drawing scales.
  double L(double d) const { return d * k; }
  // Corners must come as left, top, right, bottom, and k must be positive, or the resulting box is
  // inside out.
  Box B(double x0, double y0, double x1, double y1) const {
    const Vec2 a = P(x0, y0), b = P(x1, y1);
    return {a.x, a.y, b.x, b.y};
  }
};

// The wedge between two directions (degrees, clockwise on screen from +x),
// for spans under 180 degrees.
inline Shape Sector(Vec2 c, double fromDeg, double toDeg) {
  // The two normals point out of the wedge, a quarter turn away from each edge direction.
  // Intersecting half planes can only keep their overlap, hence the 180 degree limit: 0 to 270
  // would leave just the quarter from 90 to 180.
  const Vec2 a = Polar({0, 0}, 1, fromDeg), b = Polar({0, 0}, 1, toDeg);
  return Intersect(HalfPlane(c, {a.y, -a.x}), HalfPlane(c, {-b.y, b.x}));
}

// Two families of diagonal lines, the knots of a net.
inline Shape Mesh(double spacing, double halfWidth, Vec2 origin = {0, 0}) {
  // Turns the point by 45 degrees into u and v, then measures how far each is from its nearest
  // multiple of spacing. With spacing 15, u = 22 rounds to the line at 15, so du is 7, and a half
  // width of 1.6 leaves it outside by 5.4. The pattern has no bounds, so callers intersect it with
  // the shape it should fill.
  return {[=](Vec2 p) {
            const double u = ((p.x - origin.x) + (p.y - origin.y)) * 0.70710678118654752;
            const double v = ((p.x - origin.x) - (p.y - origin.y)) * 0.70710678118654752;
            const double du = std::fabs(u - spacing * std::floor(u / spacing + 0.5));
            const double dv = std::fabs(v - spacing * std::floor(v / spacing + 0.5));
            return std::min(du, dv) - halfWidth;
          },
          Box::Everything()};
}

// Squares of a chequer board; inside are the cells whose indices sum to an even number.
inline Shape Checker(double cell, Vec2 origin) {
  // The distance runs to the nearest cell edge, negative in even cells. With cell 10 and origin
  // (0, 0), the point (13, 4) is in cell (1, 0), 3 from its side and 4 from its top: the sum is
  // odd, so the result is +3. Using floor keeps cells left of or above the origin the same size,
  // and a negative odd sum gives -1, which still counts as odd.
  return {[=](Vec2 p) {
            const double fx = (p.x - origin.x) / cell, fy = (p.y - origin.y) / cell;
            const double ix = std::floor(fx), iy = std::floor(fy);
            const double ex = std::min(fx - ix, ix + 1 - fx) * cell, ey = std::min(fy - iy, iy + 1 - fy) * cell;
            const bool even = static_cast<long long>(ix + iy) % 2 == 0;
            const double e = std::min(ex, ey);
            return even ? -e : e;
          },
          Box::Everything()};
}

// Measures the bounding box and not the outline, so a loose box makes the shading in Piece
// thicker.
inline double Height(const Shape& s) { return s.box.y1 - s.box.y0; }

// A toy-like piece: rim, body, a darker belly and a gloss on top.
inline void Piece(Canvas& c, const Shape& s, Rgba body, Rgba rim, double rimWidth = 5, double gloss = 1.0) {
  // The rim is the whole shape grown and laid underneath; the body then covers all but the outer
  // rimWidth. Zero skips it.
  if (rimWidth > 0) c.Fill(Offset(s, rimWidth), rim);
  c.Fill(s, body);
  const double h = Height(s);
  // Shading follows the piece's height within limits, so tiny parts still show it and big ones
  // don't get heavy bands. A height of 50 gives a belly of 8, and 100 would give 16 but stops at
  // 12. These limits are in canvas units and do not scale with a Frame.
  const double k = Clamp(h * 0.16, 1.5, 12.0);
  // Cutting away a copy raised by k leaves a crescent of that depth along the lower edge.
  c.Fill(Subtract(s, Move(s, {0, -k})), Darker(body, 0.84));
  if (gloss > 0) {
    // The gloss is the same trick turned over: an inset copy minus itself moved down leaves a
    // strip under the top edge. The inset keeps body colour between gloss and rim.
    const Shape inner = Offset(s, -Clamp(h * 0.09, 1.0, 7.0));
    c.Fill(Subtract(inner, Move(inner, {0, Clamp(h * 0.2, 1.5, 14.0)})), pal::kWhite, 0.42 * gloss);
  }
}

// Darker than the 0.84 belly in Piece, so the outline still stands out against the shaded lower
// edge.
inline Rgba RimOf(Rgba body) { return Darker(body, 0.66); }

// Cuts finished pixels to a shape given in design units; scale is pixels per unit and must not be
// zero.
inline void Mask(Image& img, const Shape& s, double scale) {
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      // Samples at the pixel centre, then turns the distance back into pixels so the soft edge is
      // one pixel wide at any scale. A distance of 0 gives half coverage, -0.5 or less keeps the
      // pixel whole, 0.5 or more clears it.
      const double d = s({(x + 0.5) / scale, (y + 0.5) / scale}) * scale;
      const float cov = static_cast<float>(Clamp(0.5 - d, 0.0, 1.0));
      Pixel& p = img.At(x, y);
      // Colour shrinks along with alpha, which suits premultiplied pixels; scaling alpha alone
      // would leave bright fringes on those.
      p.r *= cov, p.g *= cov, p.b *= cov, p.a *= cov;
    }
}

// ---------------------------------------------------------------- drawings

inline void DrawCoinFace(Canvas& c, Frame f) {
  const Vec2 ctr = f.P(64, 58);
  const double r = f.L(50);
  // The edge is the same disc 8 units lower, so only its lower part shows below the face and reads
  // as thickness.
  const Shape face = Circle(ctr, r), edge = Circle(f.P(64, 66), r);
  c.Fill(Offset(Union(face, edge), f.L(5)), pal::kGoldRim);
  c.Fill(edge, Hex(0xE39A12));
  c.Fill(face, Radial(f.P(52, 42), f.L(70), Hex(0xFFE58A), pal::kGold));
  c.Fill(Ring(ctr, f.L(38), f.L(3)), Hex(0xE9A514));
  const Shape star = Offset(Star(ctr, f.L(22), f.L(10), 5, -90), f.L(2.5));
  // A pale copy 3 units lower peeks out beneath the dark star, which makes the star look pressed
  // into the metal.
  c.Fill(Move(star, {0, f.L(3)}), Hex(0xFFE9A0));
  c.Fill(star, Hex(0xE9A514));
  // Angles run clockwise from the right, so 195 to 255 is the upper left, the side where the face
  // gradient is brightest. The dot at 182 continues the arc past its end.
  c.Fill(Intersect(Ring(ctr, f.L(43), f.L(3.5)), Sector(ctr, 195, 255)), pal::kWhite, 0.85);
  c.Fill(Circle(Polar(ctr, f.L(43), 182), f.L(3.5)), pal::kWhite, 0.85);
}

inline Shape ArrowRight(Frame f) {
  return Union(Capsule(f.P(26, 80), f.P(100, 80), f.L(15)), Offset(Polygon({f.P(90, 38), f.P(134, 80), f.P(90, 122)}), f.L(8)));
}
// Turning about (80, 80), the middle of the 160 square, carries the tip's corner from (134, 80) to
// (80, 26) and keeps the arrow in its square.
inline Shape ArrowUp(Frame f) { return Rotate(ArrowRight(f), f.P(80, 80), -90); }

// Filled by position below, so a new field belongs at the end, with a default, or the existing
// looks shift.
struct FishLook {
  Rgba body, fin, rim;
  // DrawFish only tests this against zero; a non-zero value of any size draws the same two bands.
  int stripes = 0;  // clownfish bands
  bool mask = false;  // blue tang's dark marking
};

inline const FishLook kClown{Hex(0xFF8C2A), Hex(0xFF8C2A), Hex(0xB3540A), 2, false};
inline const FishLook kBlueTang{Hex(0x2F7BE0), Hex(0xFFD23F), Hex(0x1B4A8F), 0, true};
inline const FishLook kYellowTang{Hex(0xFFD23F), Hex(0xFFE27A), Hex(0xC99A00), 0, false};
inline const FishLook kSnapper{Hex(0xFF7FA8), Hex(0xFFB0C8), Hex(0xC2456E), 0, false};

// Draws a fish facing left in a 160 square. The tail and dorsal go first so the body hides their
// roots, and the side fin and face go last so the markings can't cover them. The rim is in design
// units and shrinks with the frame: 5 at k = 0.36 gives 1.8.
inline void DrawFish(Canvas& c, Frame f, const FishLook& look, double rim = 5) {
  const Shape body = Ellipse(f.P(72, 80), f.L(48), f.L(34));
  const Shape tail = Offset(Polygon({f.P(108, 80), f.P(144, 50), f.P(134, 80), f.P(144, 110)}), f.L(5));
  const Shape dorsal = Offset(Polygon({f.P(50, 54), f.P(74, 34), f.P(100, 44), f.P(96, 60)}), f.L(4));
  Piece(c, tail, look.fin, look.rim, f.L(rim));
  Piece(c, dorsal, look.fin, look.rim, f.L(rim), 0.6);
  Piece(c, body, look.body, look.rim, f.L(rim));
  if (look.stripes) {
    const Shape bands = Union(RoundRect(f.B(50, 40, 62, 120), f.L(6)), RoundRect(f.B(84, 40, 94, 120), f.L(5)));
    const Shape inBody = Intersect(bands, Offset(body, -f.L(1)));
    // The bands grown by 3 and clipped to the body form their outline; without the clip it would
    // spill over the fish's own rim.
    c.Fill(Intersect(Offset(inBody, f.L(3)), body), look.rim);
    c.Fill(inBody, pal::kWhite);
  }
  if (look.mask) {
    // The inset of 6 keeps a margin of body colour around the marking, and the second ellipse cuts
    // a notch out of it.
    const Shape mark = Intersect(Offset(body, -f.L(6)),
                                 Subtract(Ellipse(f.P(88, 76), f.L(30), f.L(18)), Ellipse(f.P(80, 84), f.L(18), f.L(8))));
    c.Fill(mark, Hex(0x1A2B57));
  }
  const Shape fin = Rotate(Ellipse(f.P(78, 94), f.L(13), f.L(7)), f.P(78, 94), 30);
  Piece(c, fin, look.fin, look.rim, f.L(rim * 0.6), 0.5);
  c.Fill(Circle(f.P(44, 72), f.L(11)), pal::kWhite);
  c.Fill(Circle(f.P(42, 73), f.L(6.5)), pal::kInk);
  c.Fill(Circle(f.P(40, 70), f.L(2.4)), pal::kWhite);
  // From 10 to 100 degrees is the lower right of the ring, which makes a small upturned mouth.
  c.Fill(Intersect(Ring(f.P(34, 88), f.L(7), f.L(1.8)), Sector(f.P(34, 88), 10, 100)), look.rim);
}

inline void DrawNet(Canvas& c, Frame f) {
  const Vec2 hoop = f.P(70, 70);
  Piece(c, Capsule(f.P(106, 106), f.P(146, 146), f.L(9)), pal::kWood, pal::kWoodDark, f.L(5));
  const Shape bag = Circle(hoop, f.L(46));
  c.Fill(bag, pal::kFoam, 0.55);
  // Sits between the translucent bag and the mesh, so the fish looks caught. The nested frame puts
  // its body centre (72, 80) at about (68, 77), near the hoop's centre. Nothing clips the fish to
  // the bag, so the scale has to keep it inside.
  DrawFish(c, {f.P(42, 48), f.k * 0.36}, kClown, 5);
  c.Fill(Intersect(Mesh(f.L(15), f.L(1.6), hoop), bag), Hex(0x2A6F97));
  Piece(c, Ring(hoop, f.L(48), f.L(6)), Hex(0xF5A623), Hex(0xB36F00), f.L(4));
}

inline void DrawUpArrowBadge(Canvas& c, Frame f) {
  Piece(c, ArrowUp(f), pal::kGreen, pal::kGreenRim, f.L(7));
}

inline void DrawCoinStack(Canvas& c, Frame f) {
  for (int i = 0; i < 3; ++i) {
    // Built from the bottom up at y = 122, 104 and 86, so each coin overlaps the one beneath. The
    // middle one is pushed 6 to the right to make the pile uneven.
    const double y = 122 - i * 18, cx = 62 + (i == 1 ? 6 : 0);
    const Shape side =
        Union(std::vector<Shape>{Ellipse(f.P(cx, y), f.L(42), f.L(13)), Rect(f.B(cx - 42, y, cx + 42, y + 12)),
                                 Ellipse(f.P(cx, y + 12), f.L(42), f.L(13))});
    c.Fill(Offset(side, f.L(5)), pal::kGoldRim);
    c.Fill(side, Hex(0xE39A12));
    c.Fill(Ellipse(f.P(cx, y), f.L(42), f.L(13)), Vertical(f.P(0, y - 13).y, Hex(0xFFE58A), f.P(0, y + 13).y, pal::kGold));
    c.Fill(Ellipse(f.P(cx, y), f.L(28), f.L(7)), Hex(0xF0B021), 0.7);
  }
}

// Boats, side view, bow to the right, on a little wave. Skin order.
inline void DrawWater(Canvas& c, Frame f) {
  // Submerge repeats this wave 2 units lower with the same other arguments, so its crests line up
  // with these; change them together.
  const Shape pool = Intersect(Wave(f.P(0, 150).y, f.L(4), f.L(48), f.L(10)), RoundRect(f.B(8, 130, 184, 178), f.L(24)));
  c.Fill(pool, Vertical(f.P(0, 140).y, pal::kWaterShallow, f.P(0, 178).y, pal::kWaterDeep));
  // The crest's box is 6 units narrower on each side than the pool, so the foam stops short of its
  // ends.
  c.Fill(Intersect(Shell(Wave(f.P(0, 150).y, f.L(4), f.L(48), f.L(10)), f.L(2.5)), RoundRect(f.B(14, 130, 178, 178), f.L(24))),
         pal::kFoam);
}

inline void Submerge(Canvas& c, Frame f, const Shape& hull) {
  // Hull rims are 5 wide, so growing the hull by 6 puts the rim under water too. This must come
  // after the rest of the boat, or later parts would sit on top of the sea.
  c.Fill(Intersect(Offset(hull, f.L(6)), Wave(f.P(0, 152).y, f.L(4), f.L(48), f.L(10))), pal::kWaterShallow, 0.85);
  // Growing by 8 instead of 6 lets the foam line reach slightly past the tinted water on both
  // sides.
  c.Fill(Intersect(Offset(hull, f.L(8)), Shell(Wave(f.P(0, 152).y, f.L(4), f.L(48), f.L(10)), f.L(2.5))), pal::kFoam);
}

inline void DrawDinghy(Canvas& c, Frame f) {
  const Rgba hullC = pal::kHull[0];
  Piece(c, RoundRect(f.B(20, 96, 38, 132), f.L(5)), Hex(0x4A5A6E), pal::kInk, f.L(4));       // outboard motor
  Piece(c, RoundRect(f.B(14, 84, 42, 106), f.L(8)), Hex(0x5D6F86), pal::kInk, f.L(4));
  const Shape hull = Offset(Polygon({f.P(40, 104), f.P(162, 96), f.P(146, 144), f.P(56, 146)}), f.L(8));
  Piece(c, hull, hullC, RimOf(hullC), f.L(5));
  // The stripe is wider than the boat on purpose; intersecting with the hull trims it to the
  // slanted ends. The other hulls use the same method.
  c.Fill(Intersect(hull, Rect(f.B(0, 100, 200, 110))), pal::kWhite, 0.95);
  Piece(c, Capsule(f.P(70, 132), f.P(138, 62), f.L(4)), pal::kWood, pal::kWoodDark, f.L(3), 0);  // oar
  Piece(c, Rotate(Ellipse(f.P(140, 58), f.L(8), f.L(16)), f.P(140, 58), 45), pal::kWood, pal::kWoodDark, f.L(3), 0.5);
  Piece(c, RoundRect(f.B(84, 88, 120, 98), f.L(3)), pal::kWood, pal::kWoodDark, f.L(3), 0.5);  // seat
  Submerge(c, f, hull);
}

inline void DrawSpeedboat(Canvas& c, Frame f) {
  const Rgba hullC = pal::kHull[1];
  // Speed lines at y = 104, 116 and 128, growing from 20 to 28 units. They go first so the stern
  // covers their right ends.
  for (int i = 0; i < 3; ++i) c.Fill(Capsule(f.P(6 + i * 4, 104 + i * 12), f.P(26 + i * 8, 104 + i * 12), f.L(3)), pal::kWhite, 0.9);
  const Shape shield = Offset(Polygon({f.P(86, 96), f.P(108, 64), f.P(120, 66), f.P(110, 96)}), f.L(3));
  Piece(c, shield, Hex(0xBDEBFF), pal::kInk, f.L(4));
  Piece(c, RoundRect(f.B(60, 80, 84, 100), f.L(6)), pal::kWhite, pal::kInk, f.L(4));  // seat back
  const Shape hull = Offset(Polygon({f.P(30, 96), f.P(182, 92), f.P(150, 132), f.P(40, 134)}), f.L(5));
  Piece(c, hull, hullC, RimOf(hullC), f.L(5));
  c.Fill(Intersect(hull, Polygon({f.P(20, 106), f.P(190, 100), f.P(190, 110), f.P(20, 116)})), pal::kWhite);
  c.Fill(Intersect(hull, Polygon({f.P(20, 118), f.P(190, 112), f.P(190, 116), f.P(20, 122)})), Hex(0xD63A2C));
  Submerge(c, f, hull);
}

inline void DrawTugboat(Canvas& c, Frame f) {
  const Rgba hullC = pal::kHull[2];
  c.Fill(Circle(f.P(140, 22), f.L(10)), pal::kWhite, 0.85);
  c.Fill(Circle(f.P(154, 12), f.L(7)), pal::kWhite, 0.7);
  Piece(c, RoundRect(f.B(124, 34, 150, 98), f.L(4)), Hex(0xF1C40F), Hex(0xB08A00), f.L(4));  // funnel
  c.Fill(Rect(f.B(124, 34, 150, 46)), pal::kInk);
  const Shape cabin = RoundRect(f.B(56, 50, 118, 104), f.L(8));
  Piece(c, cabin, pal::kWhite, pal::kInk, f.L(4));
  Piece(c, RoundRect(f.B(50, 40, 124, 54), f.L(5)), Hex(0xE84A3C), Hex(0x9E2A1F), f.L(4));  // roof
  for (int i = 0; i < 3; ++i) c.Fill(RoundRect(f.B(64 + i * 18, 62, 76 + i * 18, 76), f.L(4)), Hex(0x2C6E9B));
  // Painted after the cabin and funnel to hide their lower ends.
  const Shape hull = Offset(Polygon({f.P(22, 102), f.P(170, 92), f.P(160, 138), f.P(34, 140)}), f.L(7));
  Piece(c, hull, hullC, RimOf(hullC), f.L(5));
  // Each tyre is a wide dark ring with a thin lighter one on the same radius.
  for (double x : {48.0, 86.0, 124.0}) {
    c.Fill(Ring(f.P(x, 118), f.L(8), f.L(4.5)), Hex(0x2B2F36));
    c.Fill(Ring(f.P(x, 118), f.L(8), f.L(1.2)), Hex(0x545B66));
  }
  Submerge(c, f, hull);
}

inline void DrawCatamaran(Canvas& c, Frame f) {
  // Seen from the bow: two hulls under one deck, which is what sets it apart.
  const Rgba hullC = pal::kHull[3];
  // The ellipse is cut flat at 96, a line later hidden by the deck, which spans 88 to 104.
  const Shape left = Intersect(Ellipse(f.P(48, 100), f.L(21), f.L(46)), Below(f.P(0, 96).y));
  // Mirrored about the centre line x = 96, so reshaping the left hull changes both. The railings,
  // cabin and deck are placed symmetrically by hand.
  const Shape right = MirrorX(left, f.P(96, 0).x);
  Piece(c, left, hullC, RimOf(hullC), f.L(5));
  Piece(c, right, hullC, RimOf(hullC), f.L(5));
  Piece(c, Capsule(f.P(96, 14), f.P(96, 80), f.L(4)), Hex(0xD7DCE0), pal::kRockDark, f.L(3), 0);
  const Shape flag = Offset(Polygon({f.P(100, 14), f.P(126, 22), f.P(100, 30)}), f.L(2));
  Piece(c, flag, pal::kGold, pal::kGoldRim, f.L(3), 0.5);
  for (double x : {32.0, 52.0, 140.0, 160.0}) c.Fill(Capsule(f.P(x, 72), f.P(x, 92), f.L(2.5)), pal::kInk);
  c.Fill(Capsule(f.P(32, 74), f.P(52, 74), f.L(2.5)), pal::kInk);
  c.Fill(Capsule(f.P(140, 74), f.P(160, 74), f.L(2.5)), pal::kInk);
  const Shape cabin = RoundRect(f.B(62, 54, 130, 92), f.L(12));
  Piece(c, cabin, pal::kWhite, pal::kInk, f.L(4));
  c.Fill(RoundRect(f.B(70, 62, 122, 76), f.L(5)), Hex(0x2C6E9B));
  c.Fill(RoundRect(f.B(74, 64, 90, 69), f.L(2.5)), pal::kWhite, 0.5);
  Piece(c, RoundRect(f.B(20, 88, 172, 104), f.L(6)), Hex(0xF4F6F7), pal::kInk, f.L(4));
  c.Fill(Rect(f.B(24, 98, 168, 101)), hullC);
  // Both hulls go in as one union so each gets its own water and foam.
  Submerge(c, f, Union(left, right));
}

inline void DrawSailboat(Canvas& c, Frame f) {
  const Rgba hullC = pal::kHull[4];
  Piece(c, Capsule(f.P(98, 16), f.P(98, 114), f.L(4)), pal::kWood, pal::kWoodDark, f.L(3), 0);
  const Shape flag = Offset(Polygon({f.P(102, 12), f.P(124, 18), f.P(102, 26)}), f.L(2));
  Piece(c, flag, pal::kRed, pal::kRedRim, f.L(3), 0.5);
  // The sails' straight edges at 106 and 90 each grow by 4 plus a rim of 4, so their outlines meet
  // at x = 98, the middle of the mast.
  const Shape main = Offset(Polygon({f.P(106, 30), f.P(106, 100), f.P(160, 100), f.P(140, 66)}), f.L(4));
  const Shape jib = Offset(Polygon({f.P(90, 36), f.P(90, 100), f.P(44, 100), f.P(62, 70)}), f.L(4));
  Piece(c, main, pal::kWhite, pal::kInk, f.L(4));
  Piece(c, jib, Hex(0xF4F6F7), pal::kInk, f.L(4));
  c.Fill(Intersect(main, Rect(f.B(100, 78, 170, 84))), pal::kHull[0]);
  const Shape hull = Offset(Polygon({f.P(30, 108), f.P(172, 106), f.P(148, 140), f.P(48, 142)}), f.L(6));
  Piece(c, hull, hullC, RimOf(hullC), f.L(5));
  c.Fill(Intersect(hull, Rect(f.B(0, 112, 200, 118))), pal::kGold);
  Submerge(c, f, hull);
}

// Takes a centre and size already in canvas units, unlike the Frame drawings. Everything is a
// fraction of s: at s = 20 the cranium has radius 12.4 and the eyes sit 5.2 to each side.
inline void DrawSkull(Canvas& c, Vec2 ctr, double s, Rgba col, Rgba holes) {
  const Shape skull = Union(Circle({ctr.x, ctr.y - s * 0.15}, s * 0.62), RoundRect({ctr.x - s * 0.36, ctr.y, ctr.x + s * 0.36, ctr.y + s * 0.62}, s * 0.16));
  c.Fill(skull, col);
  c.Fill(Circle({ctr.x - s * 0.26, ctr.y - s * 0.05}, s * 0.17), holes);
  c.Fill(Circle({ctr.x + s * 0.26, ctr.y - s * 0.05}, s * 0.17), holes);
  c.Fill(Polygon({{ctr.x, ctr.y + s * 0.15}, {ctr.x - s * 0.09, ctr.y + s * 0.32}, {ctr.x + s * 0.09, ctr.y + s * 0.32}}), holes);
}

inline void DrawPirate(Canvas& c, Frame f) {
  const Rgba hullC = pal::kHull[5];
  Piece(c, Capsule(f.P(100, 12), f.P(100, 112), f.L(4)), pal::kWoodDark, Hex(0x4A3320), f.L(3), 0);
  const Shape jolly = Offset(Polygon({f.P(104, 10), f.P(130, 14), f.P(126, 28), f.P(104, 26)}), f.L(2));
  Piece(c, jolly, pal::kInk, Hex(0x121A24), f.L(3), 0.3);
  c.Fill(Circle(f.P(116, 19), f.L(4)), pal::kWhite);
  const Shape sail = Offset(Polygon({f.P(62, 32), f.P(138, 32), f.P(146, 92), f.P(56, 92)}), f.L(5));
  Piece(c, sail, Hex(0x2B2F36), Hex(0x121418), f.L(4), 0.35);
  // The holes use the sail's body colour, so they look cut through the skull.
  DrawSkull(c, f.P(100, 58), f.L(20), Hex(0xF4F6F7), Hex(0x2B2F36));
  c.Fill(Capsule(f.P(84, 82), f.P(116, 70), f.L(3)), Hex(0xF4F6F7));
  c.Fill(Capsule(f.P(84, 70), f.P(116, 82), f.L(3)), Hex(0xF4F6F7));
  // The notch from (52, 80) to (60, 100) makes the raised stern, which the wooden rail later caps.
  const Shape hull = Offset(Polygon({f.P(18, 80), f.P(52, 80), f.P(60, 100), f.P(176, 94), f.P(152, 142), f.P(40, 142)}), f.L(5));
  Piece(c, hull, hullC, RimOf(hullC), f.L(5));
  c.Fill(Intersect(hull, Polygon({f.P(0, 108), f.P(200, 102), f.P(200, 110), f.P(0, 116)})), pal::kWoodDark);
  for (double x : {74.0, 104.0, 134.0}) {
    c.Fill(Circle(f.P(x, 124), f.L(7)), Hex(0x8C6A00));
    c.Fill(Circle(f.P(x, 124), f.L(4.5)), pal::kInk);
  }
  Piece(c, Rect(f.B(18, 74, 54, 80)), pal::kWood, pal::kWoodDark, f.L(3), 0);
  Submerge(c, f, hull);
}

// Indexed by skin, in step with pal::kHull: each function names its own hull entry, so reordering
// one table alone breaks the match. An entry left out would be an empty std::function, which
// throws when called.
inline const std::array<std::function<void(Canvas&, Frame)>, 6> kBoats = {
    DrawDinghy, DrawSpeedboat, DrawTugboat, DrawCatamaran, DrawSailboat, DrawPirate};

// The game's emblem: a trawler on the waves towing a net full of fish.
// Designed on a 256 square; drawn into the logo badge and the app icon.
inline void DrawEmblem(Canvas& c, Frame f) {
  const double sea = 150;
  const Shape water = Wave(f.P(0, sea).y, f.L(5), f.L(86), f.L(20));
  // Used again for the water in front of the hull, so both layers match in colour at any given
  // height.
  const Paint seaPaint = Vertical(f.P(0, sea).y, Hex(0x28AEDC), f.P(0, 256).y, Hex(0x137DB4));
  c.Fill(water, seaPaint);
  // Net under the surface, on its tow line.
  const Shape bag = Offset(Polygon({f.P(36, 160), f.P(112, 160), f.P(98, 220), f.P(58, 228)}), f.L(14));
  // Both tow lines start at (86, 96), where the gantry's top is drawn over them later.
  c.Fill(Capsule(f.P(86, 96), f.P(62, 152), f.L(2.5)), pal::kWoodDark);
  c.Fill(Capsule(f.P(86, 96), f.P(108, 150), f.L(2.5)), pal::kWoodDark);
  c.Fill(bag, pal::kFoam, 0.35);
  DrawFish(c, {f.P(40, 166), f.k * 0.34}, kClown, 6);
  DrawFish(c, {f.P(70, 188), f.k * 0.3}, kYellowTang, 6);
  DrawFish(c, {f.P(36, 196), f.k * 0.28}, kBlueTang, 6);
  // The origin is tied to the frame so the knots keep their place on the bag wherever the emblem
  // is drawn.
  c.Fill(Intersect(Mesh(f.L(12), f.L(1.4), f.P(0, 0)), bag), pal::kFoam, 0.9);
  c.Fill(Shell(bag, f.L(2.5)), pal::kFoam);
  // Floats alternate gold and red; the exact comparison works because x takes these very literals.
  for (double x : {34.0, 58.0, 84.0, 110.0})
    Piece(c, Circle(f.P(x, 152), f.L(7)), x == 58.0 || x == 110.0 ? pal::kRed : pal::kGold, Hex(0x7A3A10), f.L(2.5));
  // The trawler.
  Piece(c, Capsule(f.P(86, 96), f.P(98, 136), f.L(4)), pal::kRockDark, pal::kInk, f.L(3), 0);  // gantry
  Piece(c, Capsule(f.P(184, 62), f.P(184, 128), f.L(4.5)), pal::kWood, pal::kWoodDark, f.L(3), 0);
  const Shape flag = Offset(Polygon({f.P(188, 60), f.P(214, 68), f.P(188, 76)}), f.L(2));
  Piece(c, flag, pal::kGold, pal::kGoldRim, f.L(3), 0.5);
  const Shape cabin = RoundRect(f.B(124, 92, 172, 138), f.L(8));
  Piece(c, cabin, pal::kWhite, pal::kInk, f.L(4));
  Piece(c, RoundRect(f.B(118, 84, 178, 98), f.L(5)), pal::kWaterDeep, Hex(0x0F5C86), f.L(4));
  c.Fill(RoundRect(f.B(132, 104, 164, 120), f.L(5)), pal::kWaterShallow);
  c.Fill(RoundRect(f.B(134, 106, 146, 112), f.L(3)), pal::kWhite, 0.6);
  // Comes after the mast, gantry and cabin so their feet disappear behind it.
  const Shape hull = Offset(Polygon({f.P(94, 134), f.P(224, 126), f.P(204, 166), f.P(108, 168)}), f.L(8));
  Piece(c, hull, pal::kHull[0], RimOf(pal::kHull[0]), f.L(5));
  c.Fill(Intersect(hull, Polygon({f.P(80, 140), f.P(240, 132), f.P(240, 140), f.P(80, 148)})), pal::kWhite);
  // A second waterline 10 units lower, with the same wavelength and phase as the sea behind, so
  // the hull sits between two parallel waves.
  const Shape front = Wave(f.P(0, sea + 10).y, f.L(4), f.L(86), f.L(20));
  c.Fill(Intersect(Offset(hull, f.L(6)), front), seaPaint, 0.9);
  // The box reaches about 40 units past the 256 square on both sides, so the foam runs on when the
  // canvas extends beyond the design.
  c.Fill(Intersect(Rect(f.B(-40, 100, 300, 200)), Shell(front, f.L(3))), pal::kFoam);
  c.Fill(Intersect(Rect(f.B(-40, 100, 300, 200)), Shell(Wave(f.P(0, 214).y, f.L(4), f.L(70), f.L(50)), f.L(2))),
         pal::kFoam, 0.35);
}

}  // namespace trawl::gen
