// gen_sprites: draws the UI sprite atlas and the application icons.
//
//   gen_sprites <sprites-dir> [icons-dir]
//
// Writes <sprites-dir>/atlas.png and atlas.json, and when icons-dir is given
// trawl-48.png, trawl-128.png and trawl-256.png there. The output depends on
// nothing but this code, so a rerun gives byte-identical files.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb/stb_rect_pack.h>

#include "sprite_art.h"

namespace trawl::gen {
namespace {

// WriteAtlas adds this margin on both sides of every packed rectangle, Blit fills it, and
// atlas.json reports it as "padding". All of them must use this one constant, or margins would
// overlap or coordinates would drift.
constexpr int kPad = 2;  // texels around each sprite, filled by extruding its edge
// Besides being the image width, this is the row length that Blit uses to compute offsets and the
// number of nodes given to the packer.
constexpr int kAtlasWidth = 2048;

// One entry of the sprite list. Render makes a w by h canvas and runs draw on it once, and
// WriteAtlas packs and copies by the same w and h, so the art has to fit inside that size.
struct SpriteDef {
  std::string name;
  int w = 0, h = 0;
  // Copied unchanged into atlas.json. What the insets leave over is the stretchable middle:
  // "button" is 128 wide with 40 on each side, which leaves 48 columns.
  std::array<int, 4> border{0, 0, 0, 0};  // nine-slice insets: left, top, right, bottom
  std::function<void(Canvas&)> draw;
  // Render adds the shadow inside the same w by h image, so a sprite that uses it needs some spare
  // room at the bottom.
  double shadow = 0;  // drop-shadow opacity under the art; 0 for none
};

const Rgba kLip = Hex(0xB3B3B3);  // 70 % grey: the darker bottom edge that still tints

// ------------------------------------------------------------- tintable UI

void Button(Canvas& c, double w, double h, double radius, double lip) {
  // The lip goes down first and the body covers most of it. With h = 136 and lip = 8 the grey
  // shape spans y 9 to 135 and the white one 1 to 127, so 8 units of grey stay visible at the
  // bottom.
  c.Fill(RoundRect({1, 1 + lip, w - 1, h - 1}, radius), kLip);
  c.Fill(RoundRect({1, 1, w - 1, h - 1 - lip}, radius), pal::kWhite);
}

// The radius is half the inset height, which makes both ends full half circles: h = 64 gives 31.
void Pill(Canvas& c, double w, double h) { c.Fill(RoundRect({1, 1, w - 1, h - 1}, (h - 2) / 2), pal::kWhite); }

// ------------------------------------------------------------- glyph icons
// White, so a button can show them white or tint them dark on a light panel.

Shape GearShape(Vec2 c) {
  // Each tooth is built above the centre and then turned about it in steps of 45 degrees. Teeth
  // start 36 units out, well inside the disc of radius 47, so their inner corners never show.
  std::vector<Shape> parts{Circle(c, 47)};
  for (int i = 0; i < 8; ++i) parts.push_back(Rotate(RoundRect({c.x - 11, c.y - 66, c.x + 11, c.y - 36}, 6), c, i * 45.0));
  // The hole is cut last, from the finished union, so nothing added before it can fill it in.
  return Subtract(Union(parts), Circle(c, 19));
}

Shape SpeakerShape() {
  return Union(RoundRect({20, 60, 56, 100}, 7), Offset(Polygon({{50, 64}, {86, 34}, {86, 126}, {50, 96}}), 5));
}

Shape PhoneShape() {
  // The screen and the round button are cut out rather than painted, so whatever lies behind the
  // icon shows through and tinting affects only the frame.
  return Subtract(RoundRect({54, 24, 106, 136}, 14),
                  Union(RoundRect({63, 38, 97, 110}, 4), Circle({80, 123}, 5)));
}

Shape HeartShape(Vec2 c, double s) {
  // A square on its corner with a circle on each upper edge; `s` is the half-width.
  const double a = s * 0.5;
  const Shape sq = Rotate(Rect({c.x - a * 1.0, c.y - a * 1.0, c.x + a * 1.0, c.y + a * 1.0}), c, 45);
  // Each circle is centred on the middle of an upper edge, and its diameter equals that edge. With
  // s = 58, a is 29 and off about 20.5, so the sides reach about 49.5 from c.x and the lower tip
  // about 41 below c.y.
  const double off = a * 0.7071067811865476;
  return Union(std::vector<Shape>{sq, Circle({c.x - off, c.y - off}, a), Circle({c.x + off, c.y - off}, a)});
}

// Returns only the outline and leaves the colour to the caller: "close" fills it white,
// "sound_off" fills it red over a grown white copy.
Shape RedX(Vec2 c, double r, double w) {
  return Union(Capsule({c.x - r, c.y - r}, {c.x + r, c.y + r}, w), Capsule({c.x + r, c.y - r}, {c.x - r, c.y + r}, w));
}

// --------------------------------------------------------------- particles

void SoftDot(Canvas& c, Vec2 ctr, double r) {
  c.Fill(Circle(ctr, r), [ctr, r](Vec2 p) {
    // The clamp matters at the rim: past t = 1 the squared falloff below would start to rise
    // again.
    const double t = Clamp(Length(p - ctr) / r, 0.0, 1.0);
    // Opacity is 1 at the centre, 0.5625 at half the radius and 0 at the rim. The curve is flat at
    // both ends, so the dot has neither a sharp peak nor a visible edge.
    const double a = (1 - t * t) * (1 - t * t);
    return Rgba{1, 1, 1, a};
  });
}

// --------------------------------------------------------------- the list

std::vector<SpriteDef> Sprites() {
  // List order becomes the order of entries in atlas.json. Names must be unique because they are
  // the keys there: a second sprite of the same name would replace the first one's entry while
  // both still took up room in the image.
  std::vector<SpriteDef> s;
  // The draw functions run later, in Render, after this function has returned. Lambdas that need
  // id, i or face therefore capture them by value; a reference to a local would dangle by then.
  auto add = [&](std::string name, int w, int h, std::array<int, 4> border, std::function<void(Canvas&)> draw,
                 double shadow = 0) { s.push_back({std::move(name), w, h, border, std::move(draw), shadow}); };
  const Frame id{};

  // Plain shapes for the renderer and layouts.
  add("white", 4, 4, {1, 1, 1, 1}, [](Canvas& c) { c.Fill(Rect({0, 0, 4, 4}), pal::kWhite); });
  add("circle", 128, 128, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Circle({64, 64}, 63), pal::kWhite); });
  add("ring", 128, 128, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Ring({64, 64}, 58, 5), pal::kWhite); });
  add("glow", 256, 256, {0, 0, 0, 0}, [](Canvas& c) { SoftDot(c, {128, 128}, 127); });
  add("rays", 512, 512, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 ctr{256, 256};
    std::vector<Shape> rays;
    // Fourteen wedges of 14 degrees sit about 25.7 degrees apart, leaving gaps of about 11.7. They
    // reach 300 units out so that their straight outer edges lie beyond the circle of radius 255,
    // which then trims them to a round outline.
    for (int i = 0; i < 14; ++i) {
      const double a = i * (360.0 / 14);
      rays.push_back(Polygon({ctr, Polar(ctr, 300, a - 7), Polar(ctr, 300, a + 7)}));
    }
    c.Fill(Intersect(Union(rays), Circle(ctr, 255)), [ctr](Vec2 p) {
      const double t = Clamp(Length(p - ctr) / 255, 0.0, 1.0);
      // The squared term fades the rays to nothing at the rim, and Smoothstep fades them in over
      // the first 12 percent of the radius, hiding the crowded point where all wedges meet.
      // Halfway out the opacity is 0.25.
      return Rgba{1, 1, 1, (1 - t) * (1 - t) * Smoothstep(0.0, 0.12, t)};
    });
  });
  add("iris", 512, 512, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Subtract(Rect({0, 0, 512, 512}), Circle({256, 256}, 64)), pal::kWhite); });
  add("shadow_oval", 128, 64, {0, 0, 0, 0}, [](Canvas& c) { c.Soft(Ellipse({64, 32}, 50, 20), {0, 0, 0, 1}, 10); });

  // Buttons and panels: white bodies, grey lips, nine-slice borders.
  add("button", 128, 136, {40, 40, 40, 48}, [](Canvas& c) { Button(c, 128, 136, 36, 8); });
  add("button_round", 144, 152, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Circle({72, 79}, 70), kLip);
    c.Fill(Circle({72, 71}, 70), pal::kWhite);
  });
  add("panel", 160, 160, {56, 56, 56, 56}, [](Canvas& c) { c.Fill(RoundRect({1, 1, 159, 159}, 48), pal::kWhite); });
  // The shape starts 24 units in to leave room for the soft edge, and the border grows by the same
  // amount over "panel", 56 + 24 = 80. Both sprites so keep a 48 unit middle; change the two
  // together.
  add("panel_shadow", 208, 208, {80, 80, 80, 80}, [](Canvas& c) { c.Soft(RoundRect({24, 24, 184, 184}, 48), {0, 0, 0, 1}, 16); });
  add("card", 160, 168, {40, 40, 40, 48}, [](Canvas& c) { Button(c, 160, 168, 32, 8); });
  add("card_selected", 160, 168, {40, 40, 40, 48}, [](Canvas& c) {
    Button(c, 160, 168, 32, 8);
    // The ring starts 9 units in with a corner radius of 25, so its curves end at 34, inside the
    // 40 unit border. Stretching the card then lengthens only straight parts of the ring.
    c.Fill(Shell(RoundRect({9, 9, 151, 151}, 25), 4), pal::kGold);
  });
  add("card_locked", 160, 168, {40, 40, 40, 48}, [](Canvas& c) {
    // These are the two rectangles that Button draws for 160 by 168 with lip 8, repeated here
    // because Button's colours are fixed. Keep them in step with "card" so that swapping the
    // sprites does not shift the outline.
    c.Fill(RoundRect({1, 9, 159, 167}, 32), Hex(0x8C9496));
    c.Fill(RoundRect({1, 1, 159, 159}, 32), Hex(0xC9D0D2));
  });
  // Top and bottom insets add up to the full height of 64, so there is no middle row; only the 32
  // columns between the round ends are left to stretch.
  add("pill", 96, 64, {32, 32, 32, 32}, [](Canvas& c) { Pill(c, 96, 64); });
  add("bar_bg", 96, 56, {28, 28, 28, 28}, [](Canvas& c) {
    const Shape body = RoundRect({1, 1, 95, 55}, 27);
    c.Fill(body, pal::kWhite);
    // Taking away a copy moved 6 units down leaves a thin crescent along the top edge, which reads
    // as an inner shadow. "bar_fill" moves its copy up by 8 instead and so shades the bottom edge.
    c.Fill(Subtract(body, Move(body, {0, 6})), kLip);
  });
  add("bar_fill", 96, 56, {28, 28, 28, 28}, [](Canvas& c) {
    const Shape body = RoundRect({1, 1, 95, 55}, 27);
    c.Fill(body, pal::kWhite);
    c.Fill(Subtract(body, Move(body, {0, -8})), Hex(0xCCCCCC));
  });
  add("toggle_track", 160, 80, {40, 40, 40, 40}, [](Canvas& c) {
    const Shape body = RoundRect({1, 1, 159, 79}, 39);
    c.Fill(body, pal::kWhite);
    c.Fill(Subtract(body, Move(body, {0, 6})), kLip);
  });
  add("toggle_knob", 96, 96, {0, 0, 0, 0}, [](Canvas& c) {
    // The knob paints its own soft shadow, so it leaves the shadow argument at 0 and Render does
    // not add a second one.
    c.Soft(Circle({48, 52}, 36), {0, 0, 0, 0.3}, 6);
    c.Fill(Circle({48, 50}, 36), kLip);
    c.Fill(Circle({48, 46}, 36), pal::kWhite);
  });
  add("ribbon", 320, 136, {96, 0, 96, 0}, [](Canvas& c) {
    for (int side = 0; side < 2; ++side) {
      // Both tails come from one set of coordinates: the second pass mirrors them about x = 160,
      // the middle of the sprite. They end near x = 74, inside the 96 unit side borders, so
      // stretching the ribbon does not distort them.
      auto m = [&](Shape sh) { return side ? MirrorX(sh, 160) : sh; };
      c.Fill(m(Offset(Polygon({{6, 44}, {70, 44}, {70, 124}, {6, 124}, {26, 84}}), 4)), kLip);
      c.Fill(m(Polygon({{40, 100}, {70, 100}, {70, 130}})), Hex(0x808080));
    }
    // The front band is drawn after the tails to cover their inner ends. Its lip stops at y = 108,
    // so the dark triangles, which reach down to 130, show below it as folds.
    c.Fill(RoundRect({30, 8, 290, 108}, 12), kLip);
    c.Fill(RoundRect({30, 8, 290, 100}, 12), pal::kWhite);
  });
  add("drag_arrows", 320, 96, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape track = Union(std::vector<Shape>{Capsule({60, 48}, {260, 48}, 8),
                                                 Offset(Polygon({{54, 20}, {14, 48}, {54, 76}}), 6),
                                                 Offset(Polygon({{266, 20}, {306, 48}, {266, 76}}), 6)});
    c.Fill(track, pal::kWhite);
  }, 0.3);

  // Glyph icons.
  add("gear", 160, 160, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(GearShape({80, 78}), pal::kWhite); }, 0.3);
  add("play", 160, 160, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Offset(Polygon({{56, 38}, {56, 118}, {126, 78}}), 12), pal::kWhite); }, 0.3);
  add("home", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape roof = Offset(Polygon({{80, 24}, {140, 76}, {20, 76}}), 6);
    // The doorway runs to y = 160, past the wall's lower edge at 140, so its lower rounded corners
    // fall outside and the opening meets the ground with straight sides.
    const Shape body = Subtract(RoundRect({36, 62, 124, 140}, 10), RoundRect({66, 98, 94, 160}, 8));
    c.Fill(Union(std::vector<Shape>{roof, body, RoundRect({104, 28, 122, 64}, 4)}), pal::kWhite);
  }, 0.3);
  add("cart", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape basket = Subtract(Offset(Polygon({{38, 52}, {134, 52}, {122, 98}, {50, 98}}), 6),
                                  Union(std::vector<Shape>{RoundRect({58, 60, 66, 92}, 4), RoundRect({82, 60, 90, 92}, 4),
                                                           RoundRect({106, 60, 114, 92}, 4)}));
    const Shape handle = Polyline({{12, 34}, {30, 34}, {44, 114}, {126, 114}}, 7);
    c.Fill(Union(std::vector<Shape>{basket, handle, Circle({58, 134}, 12), Circle({114, 134}, 12)}), pal::kWhite);
  }, 0.3);
  add("check", 160, 160, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Polyline({{34, 82}, {66, 114}, {128, 46}}, 14), pal::kWhite); }, 0.3);
  add("close", 160, 160, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(RedX({80, 78}, 38, 14), pal::kWhite); }, 0.3);
  add("plus", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Union(Capsule({80, 32}, {80, 124}, 15), Capsule({34, 78}, {126, 78}, 15)), pal::kWhite);
  }, 0.3);
  add("arrow_right", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { c.Fill(ArrowRight(id), pal::kWhite); }, 0.3);
  add("arrow_left", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { c.Fill(MirrorX(ArrowRight(id), 80), pal::kWhite); }, 0.3);
  add("arrow_up", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { c.Fill(ArrowUp(id), pal::kWhite); }, 0.3);
  add("retry", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 ctr{80, 82};
    // The cut from -95 to -10 degrees makes the gap for the arrowhead. The head below is placed at
    // the same -95 degrees and radius 42, so changing either number here means changing it there
    // too.
    const Shape arc = Subtract(Ring(ctr, 42, 12), Sector(ctr, -95, -10));
    const Vec2 e = Polar(ctr, 42, -95);
    const Shape head = Offset(Polygon({{e.x - 6, e.y - 30}, {e.x + 24, e.y - 2}, {e.x - 6, e.y + 26}}), 4);
    c.Fill(Union(arc, head), pal::kWhite);
  }, 0.3);
  add("sound_on", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 o{86, 80};
    const Shape waves = Intersect(Union(Ring(o, 24, 6.5), Ring(o, 46, 6.5)), Sector(o, -48, 48));
    c.Fill(Union(SpeakerShape(), Offset(waves, 0)), pal::kWhite);
  }, 0.3);
  add("sound_off", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(SpeakerShape(), pal::kWhite);
    // The grown white copy has to come first: it leaves a rim around the red cross that separates
    // it from the speaker.
    c.Fill(Offset(RedX({122, 80}, 15, 7), 4), pal::kWhite);
    c.Fill(RedX({122, 80}, 15, 7), pal::kRed);
  }, 0.3);
  add("vibration_on", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 o{80, 80};
    const Shape arcs = Union(Ring(o, 40, 4.5), Ring(o, 54, 4.5));
    // The two sectors are centred on 180 and 0 degrees, so each pair of arcs shows 30 degrees
    // either side of the horizontal, left and right of the phone.
    c.Fill(Union(std::vector<Shape>{PhoneShape(), Intersect(arcs, Sector(o, 150, 210)), Intersect(arcs, Sector(o, -30, 30))}),
           pal::kWhite);
  }, 0.3);
  add("vibration_off", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape slash = Capsule({34, 30}, {126, 130}, 7);
    // The phone is cut 6 units clear of the slash, then a white band 3 units wider than the slash
    // is filled in. That leaves a 3 unit see-through gap between band and phone, which keeps them
    // apart even though both are white.
    c.Fill(Subtract(PhoneShape(), Offset(slash, 6)), pal::kWhite);
    c.Fill(Offset(slash, 3), pal::kWhite);
    c.Fill(slash, pal::kRed);
  }, 0.3);

  // Full-colour icons.
  add("coin", 128, 128, {0, 0, 0, 0}, [id](Canvas& c) { DrawCoinFace(c, id); }, 0.25);
  add("lock", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    Piece(c, Shell(RoundRect({48, 18, 112, 112}, 32), 9), Hex(0xC3CAD3), pal::kRockDark, 5, 0.6);
    // The body is drawn after the shackle and hides its lower part, from y = 70 down, so only the
    // arch shows.
    Piece(c, RoundRect({28, 70, 132, 146}, 20), Hex(0xFFB62E), Hex(0xB36F00), 5);
    c.Fill(Union(Circle({80, 100}, 11), Offset(Polygon({{75, 104}, {85, 104}, {89, 126}, {71, 126}}), 2)), Hex(0x6B3E00));
  }, 0.25);
  add("star", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    Piece(c, Offset(Star({80, 84}, 56, 25, 5, -90), 7), Hex(0xFFD23F), Hex(0xD99A00), 5);
  }, 0.25);
  add("heart", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    Piece(c, HeartShape({80, 86}, 58), Hex(0xFF5A6E), Hex(0xC0304A), 5);
  }, 0.25);
  add("gift", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    for (int side : {-1, 1}) {
      const Vec2 lc{80 + side * 19.0, 42};
      // The hole is cut before the turn, and both use lc as their centre, so the loop stays even.
      // The sign of side mirrors position and tilt: the loops sit at x 61 and 99, turned by 28 and
      // -28 degrees.
      Piece(c, Rotate(Subtract(Ellipse(lc, 20, 13), Ellipse(lc, 9, 5)), lc, side * -28.0), pal::kGold, pal::kGoldRim, 4, 0.6);
    }
    Piece(c, RoundRect({30, 76, 130, 146}, 8), Hex(0xE84A3C), Hex(0x9E2A1F), 5);
    // The lid follows the box because it overlaps it between y 76 and 82. The ribbon crosses both,
    // and the knot goes last to cover where the two loops meet.
    Piece(c, RoundRect({22, 56, 138, 82}, 8), Hex(0xF05A4B), Hex(0x9E2A1F), 5);
    c.Fill(Rect({70, 56, 90, 146}), Linear({70, 0}, Hex(0xFFE58A), {90, 0}, pal::kGold));
    c.Fill(Shell(Rect({70, 56, 90, 146}), 1.5), pal::kGoldRim);
    Piece(c, Circle({80, 52}, 10), pal::kGold, pal::kGoldRim, 4);
  }, 0.25);
  add("chest", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    for (int i = 0; i < 3; ++i) {
      // The coins sit at x 56, 80 and 104, with the middle one 8 units higher. They are drawn
      // before the lid, which hides most of them.
      const Vec2 p{56.0 + i * 24, 58.0 - (i == 1 ? 8 : 0)};
      Piece(c, Circle(p, 14), pal::kGold, pal::kGoldRim, 4);
    }
    const Shape lid = Union(Intersect(Ellipse({80, 74}, 60, 36), Above(74)), Rect({20, 66, 140, 80}));
    const Shape body = RoundRect({22, 80, 138, 144}, 8);
    Piece(c, body, pal::kWood, pal::kWoodDark, 5);
    // The ellipse bites the top of the lid down to y = 44 at the middle, while the middle coin
    // reaches up to 36, so the gold shows through the bite.
    Piece(c, Subtract(lid, Ellipse({80, 30}, 40, 14)), Hex(0xC99660), pal::kWoodDark, 5);
    c.Fill(Rect({22, 110, 138, 113}), pal::kWoodDark, 0.6);
    for (double x : {38.0, 122.0}) {
      // Clipping the strip to the outline of lid and body lets one tall rectangle follow the
      // curved top, so the bands need no shape of their own.
      const Shape band = Intersect(Union(lid, body), Rect({x - 6, 20, x + 6, 150}));
      c.Fill(Offset(band, 1.5), pal::kGoldRim);
      c.Fill(band, pal::kGold);
    }
    Piece(c, RoundRect({68, 72, 92, 102}, 5), pal::kGold, pal::kGoldRim, 4);
    c.Fill(Union(Circle({80, 84}, 4), Rect({78, 84, 82, 95})), Hex(0x6B3E00));
  }, 0.25);
  add("hand", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 pivot{90, 100};
    // The hand is laid out upright, and every part passes through this one turn and shift. A part
    // drawn without it would not line up with the rest.
    auto t = [&](Shape sh) { return Move(Rotate(sh, pivot, -14), {2, -8}); };
    const Rgba skin = pal::kWhite, rim = pal::kInk;
    Piece(c, t(RoundRect({62, 128, 124, 148}, 6)), pal::kBlue, Hex(0x1F5F8B), 4);
    Piece(c, t(RoundRect({56, 72, 124, 136}, 24)), skin, rim, 5, 0);
    // Parts are painted from back to front, each with its own rim, so a later finger covers the
    // edge of the one before it. The long pointing finger comes last and stays whole.
    Piece(c, t(Capsule({62, 112}, {42, 92}, 12)), skin, rim, 5, 0);
    Piece(c, t(Capsule({116, 86}, {116, 100}, 9)), skin, rim, 5, 0);
    Piece(c, t(Capsule({102, 78}, {102, 96}, 11)), skin, rim, 5, 0);
    Piece(c, t(Capsule({88, 74}, {88, 94}, 12)), skin, rim, 5, 0);
    Piece(c, t(Capsule({70, 26}, {70, 96}, 13)), skin, rim, 5, 0);
    c.Fill(t(RoundRect({64, 28, 76, 38}, 4)), Hex(0xE3E8EC));
  }, 0.3);
  add("fish", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { DrawFish(c, id, kClown); }, 0.25);
  add("fish_blue", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { DrawFish(c, id, kBlueTang); }, 0.25);
  add("fish_yellow", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { DrawFish(c, id, kYellowTang); }, 0.25);
  add("fish_pink", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { DrawFish(c, id, kSnapper); }, 0.25);
  add("net", 160, 160, {0, 0, 0, 0}, [id](Canvas& c) { DrawNet(c, id); }, 0.25);
  add("income", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    DrawCoinStack(c, {{0, 0}, 1});
    // "upgrade_net" passes the same frame, so the badge sits in the same place and at the same
    // size on both icons.
    DrawUpArrowBadge(c, {{86, 6}, 0.52});
  }, 0.25);
  add("upgrade_net", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    DrawNet(c, {{0, 8}, 0.9});
    DrawUpArrowBadge(c, {{86, 6}, 0.52});
  }, 0.25);
  add("trophy", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    // Only the outer part of each ring is kept, left of 46 and right of 114. The cup is drawn
    // later and covers the cut ends.
    const Shape handles = Union(Intersect(Ring({38, 60}, 18, 6), LeftOf(46)), Intersect(Ring({122, 60}, 18, 6), RightOf(114)));
    Piece(c, handles, pal::kGold, pal::kGoldRim, 4, 0.5);
    Piece(c, RoundRect({44, 124, 116, 144}, 6), Hex(0xB7844F), pal::kWoodDark, 5);
    Piece(c, RoundRect({70, 92, 90, 126}, 4), pal::kGold, pal::kGoldRim, 5, 0.5);
    Piece(c, Union(Intersect(Circle({80, 38}, 48), Below(38)), Rect({32, 26, 128, 40})), pal::kGold, pal::kGoldRim, 5);
    c.Fill(Offset(Star({80, 58}, 17, 8, 5, -90), 2), Hex(0xFFF0B3));
  }, 0.25);
  add("flag", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    Piece(c, Capsule({40, 26}, {40, 146}, 5), Hex(0xD7DCE0), pal::kRockDark, 4, 0);
    const Shape cloth = Offset(Polygon({{46, 30}, {130, 38}, {126, 90}, {46, 84}}), 3);
    c.Fill(Offset(cloth, 4), pal::kInk);
    c.Fill(cloth, pal::kWhite);
    // The pattern is clipped to the slanted cloth and starts at the cloth's first corner, so
    // moving the cloth means moving this origin as well.
    c.Fill(Intersect(cloth, Checker(14, {46, 30})), pal::kInk);
    Piece(c, Circle({40, 22}, 7), pal::kRed, pal::kRedRim, 3);
  }, 0.25);
  add("exclamation", 160, 160, {0, 0, 0, 0}, [](Canvas& c) {
    Piece(c, Circle({80, 80}, 62), pal::kRed, pal::kRedRim, 5);
    c.Fill(Union(Capsule({80, 44}, {80, 90}, 11), Circle({80, 116}, 11)), pal::kWhite);
  }, 0.25);
  auto face = [](Canvas& c, Rgba body, Rgba rim) { Piece(c, Circle({80, 80}, 60), body, rim, 5); };
  add("emoji_happy", 160, 160, {0, 0, 0, 0}, [face](Canvas& c) {
    face(c, Hex(0xFFD23F), Hex(0xD99A00));
    c.Fill(Ellipse({60, 66}, 7, 10), pal::kInk);
    c.Fill(Ellipse({100, 66}, 7, 10), pal::kInk);
    c.Fill(Intersect(Ring({80, 84}, 28, 5.5), Below(88)), pal::kInk);
    c.Fill(Ellipse({46, 92}, 9, 6), Hex(0xFF7F7F), 0.6);
    c.Fill(Ellipse({114, 92}, 9, 6), Hex(0xFF7F7F), 0.6);
  }, 0.25);
  add("emoji_sad", 160, 160, {0, 0, 0, 0}, [face](Canvas& c) {
    face(c, Hex(0xFFD23F), Hex(0xD99A00));
    c.Fill(Ellipse({60, 70}, 7, 10), pal::kInk);
    c.Fill(Ellipse({100, 70}, 7, 10), pal::kInk);
    c.Fill(Capsule({46, 54}, {66, 48}, 3.5), pal::kInk);
    c.Fill(Capsule({94, 48}, {114, 54}, 3.5), pal::kInk);
    // The ring is centred low, at y = 128, and only its top above 116 is kept, which gives a
    // downturned mouth. The happy face keeps the lower part of its ring instead.
    c.Fill(Intersect(Ring({80, 128}, 26, 5.5), Above(116)), pal::kInk);
    // The triangle's base is 6.5 to each side at y = 94, where the circle is about 6.7 wide to
    // each side, so the two join without a notch. "p_drop" is built the same way.
    c.Fill(Union(Circle({104, 96}, 7), Polygon({{97.5, 94}, {104, 80}, {110.5, 94}})), pal::kWaterShallow);
  }, 0.25);
  add("emoji_angry", 160, 160, {0, 0, 0, 0}, [face](Canvas& c) {
    face(c, Hex(0xFF7A4D), Hex(0xB8401C));
    c.Fill(Ellipse({60, 74}, 7, 9), pal::kInk);
    c.Fill(Ellipse({100, 74}, 7, 9), pal::kInk);
    c.Fill(Capsule({44, 50}, {70, 62}, 4.5), pal::kInk);
    c.Fill(Capsule({90, 62}, {116, 50}, 4.5), pal::kInk);
    c.Fill(RoundRect({60, 100, 100, 112}, 6), pal::kInk);
  }, 0.25);

  // Boat skins, in skin order.
  const std::array<const char*, 6> boats = {"skin_dinghy", "skin_speedboat", "skin_tugboat",
                                            "skin_catamaran", "skin_sailboat", "skin_pirate"};
  // The index picks both the name and the drawing function, so this list and kBoats must have the
  // same order, and kBoats needs at least as many entries.
  for (size_t i = 0; i < boats.size(); ++i)
    add(boats[i], 192, 192, {0, 0, 0, 0}, [i](Canvas& c) {
      DrawWater(c, {});
      kBoats[i](c, {});
    }, 0.2);

  // Particles: white, soft, small.
  add("p_dot", 64, 64, {0, 0, 0, 0}, [](Canvas& c) { SoftDot(c, {32, 32}, 31); });
  add("p_star", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    SoftDot(c, {32, 32}, 20);
    c.Fill(Offset(Star({32, 32}, 28, 6, 4, -90), 1), pal::kWhite);
  });
  add("p_spark", 32, 64, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Polygon({{16, 2}, {23, 32}, {16, 62}, {9, 32}}), pal::kWhite); });
  add("p_bubble", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Circle({32, 32}, 27), pal::kWhite, 0.18);
    c.Fill(Ring({32, 32}, 26, 3), pal::kWhite);
    c.Fill(Rotate(Ellipse({22, 21}, 7, 4), {22, 21}, -40), pal::kWhite);
  });
  add("p_drop", 48, 64, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Union(Circle({24, 42}, 17), Polygon({{8.5, 36}, {24, 4}, {39.5, 36}})), pal::kWhite);
    c.Fill(Rotate(Ellipse({17, 40}, 4, 7), {17, 40}, 20), Hex(0xD9D9D9));
  });
  add("p_smoke", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    // The puffs are joined before softening. Softened one by one, their overlaps would add up to
    // denser patches.
    c.Soft(Union(std::vector<Shape>{Circle({24, 36}, 14), Circle({38, 28}, 16), Circle({42, 42}, 12)}), pal::kWhite, 5);
  });
  add("p_shard", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Polygon({{10, 30}, {30, 6}, {56, 20}, {50, 48}, {22, 58}}), Hex(0xB8B8B8));
    // This facet shares three corners with the grey outline and meets it inside at (34, 32), so
    // the grey that stays visible reads as the shaded side of the shard.
    c.Fill(Polygon({{10, 30}, {30, 6}, {56, 20}, {34, 32}}), pal::kWhite);
  });
  add("p_plank", 64, 32, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(RoundRect({2, 4, 62, 28}, 4), pal::kWhite);
    c.Fill(Rect({2, 20, 62, 28}), Hex(0xBFBFBF));
    c.Fill(Capsule({10, 12}, {40, 12}, 1.2), Hex(0xCCCCCC));
  });
  add("p_heart", 64, 64, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(HeartShape({32, 35}, 26), pal::kWhite); });
  add("p_ring", 64, 64, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Ring({32, 32}, 28, 2.5), pal::kWhite); });

  // The logo for the transition cover: the emblem in a round badge.
  add("logo", 384, 384, {0, 0, 0, 0}, [](Canvas& c) {
    const Vec2 ctr{192, 188};
    const Shape badge = Circle(ctr, 170);
    // Dark first, then white: growing by 16 and by 11 leaves an 11 unit white band with a 5 unit
    // dark edge outside it. The outer radius is 186, so the badge ends at y = 374 and leaves 10
    // units for the shadow.
    c.Fill(Offset(badge, 16), Hex(0x0F5C86));
    c.Fill(Offset(badge, 11), pal::kWhite);
    // The scene is painted on a separate layer so it can be clipped as a whole. The layer copies
    // the size and scale of c, which lets the same badge shape serve as its mask and lets it be
    // drawn back at 0, 0.
    Canvas layer(c.Pixels().Width(), c.Pixels().Height(), c.Scale());
    layer.Fill(badge, Vertical(18, pal::kSky, 180, pal::kFoam));
    layer.Fill(Circle({112, 96}, 30), Hex(0xFFF3B0));
    layer.Fill(Circle({112, 96}, 40), Hex(0xFFF3B0), 0.35);
    layer.Fill(Union(std::vector<Shape>{Circle({250, 84}, 18), Circle({272, 74}, 22), Circle({294, 86}, 16),
                                        RoundRect({236, 84, 306, 102}, 9)}), pal::kWhite, 0.95);
    DrawEmblem(layer, {{192 - 150, 188 - 160}, 1.17});
    // Clipping must come before the layer is drawn onto c; otherwise any part of the scene outside
    // the badge would paint over the white band.
    Mask(layer.Pixels(), badge, c.Scale());
    c.Pixels().Draw(layer.Pixels(), 0, 0);
    c.Fill(Intersect(Ring(ctr, 150, 6), Sector(ctr, 200, 250)), pal::kWhite, 0.7);
  }, 0.3);

  // More particles for the effects. Appended, so the sprites above keep their places in the list.
  add("p_star5", 64, 64, {0, 0, 0, 0}, [](Canvas& c) { c.Fill(Offset(Star({32, 34}, 26, 11, 5, -90), 3), pal::kWhite); });
  add("p_angry", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    // The cross-shaped vein mark: four bent strokes, each bowing towards the middle.
    std::vector<Shape> arcs;
    for (int i = 0; i < 4; ++i) {
      const Vec2 corner = Polar({32, 32}, 26, 45 + 90 * i);
      // This is the direction from the corner back to the middle, 180 degrees from the corner's
      // own angle. For i = 0 the corner lies at 45 degrees and the arc faces 225, spanning 38
      // degrees to either side.
      const double towards = 225 + 90 * i;
      arcs.push_back(Intersect(Ring(corner, 17, 4.5), Sector(corner, towards - 38, towards + 38)));
    }
    const Shape mark = Union(arcs);
    c.Fill(Offset(mark, 3), pal::kRedRim);
    c.Fill(mark, pal::kRed);
  });
  add("p_confetti", 32, 48, {0, 0, 0, 0}, [](Canvas& c) {
    // A paper slip with a fold: the shaded half turns it as it spins.
    c.Fill(RoundRect({3, 3, 29, 45}, 3), pal::kWhite);
    c.Fill(Polygon({{3, 26}, {29, 20}, {29, 45}, {3, 45}}), Hex(0xC8C8C8));
  });
  add("p_streamer", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 24; ++i) {
      const double t = i / 24.0;
      // The curve runs through one and a quarter waves, from (10, 32) to (54, 46). Its 25 points
      // are less than 2 units apart in x, close enough for the straight segments to look smooth.
      pts.push_back({10 + 44 * t, 32 + 14 * std::sin(t * 2 * 3.14159265358979 * 1.25)});
    }
    c.Fill(Polyline(pts, 4.5), pal::kWhite);
  });
  add("p_chevron", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    c.Fill(Union(Polyline({{12, 34}, {32, 14}, {52, 34}}, 6.5), Polyline({{12, 54}, {32, 34}, {52, 54}}, 6.5)), pal::kWhite);
  });
  add("p_note", 64, 64, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape note = Union(std::vector<Shape>{Rotate(Ellipse({21, 49}, 10, 7.5), {21, 49}, -20), Rect({27, 12, 32, 48}),
                                                Polygon({{27, 8}, {50, 16}, {50, 26}, {32, 19}})});
    c.Fill(note, pal::kWhite);
  });
  add("p_cloud", 64, 48, {0, 0, 0, 0}, [](Canvas& c) {
    const Shape cloud = Union(std::vector<Shape>{Circle({22, 28}, 12), Circle({36, 20}, 14), Circle({48, 30}, 10),
                                                 RoundRect({10, 26, 58, 40}, 7)});
    c.Fill(cloud, pal::kWhite);
    c.Fill(Intersect(cloud, Above(34)), Hex(0xD0D0D0));
  });
  return s;
}

// ------------------------------------------------------------------ output

Image Render(const SpriteDef& d) {
  Canvas c(d.w, d.h);
  d.draw(c);
  // Art without a shadow is returned as drawn; the rest is rebuilt below in a new image of the
  // same size, since WriteAtlas copies exactly d.w by d.h texels.
  if (d.shadow <= 0) return c.Pixels();
  Image out = c.Pixels().Silhouette({0, 0, 0, d.shadow}, 6);
  Image shifted(d.w, d.h);
  // The silhouette goes in first, 4 texels down, and the art is drawn over it at its original
  // place, so adding a shadow never moves the sprite.
  shifted.Draw(out, 0, 4);
  shifted.Draw(c.Pixels(), 0, 0);
  return shifted;
}

bool WritePng(const std::filesystem::path& path, const Image& img) {
  const std::vector<uint8_t> px = img.ToRgba8();
  stbi_write_png_compression_level = 9;
  // The last argument is the row length in bytes: four per texel, with no gap between rows. stb
  // returns 0 on failure, which becomes false here.
  return stbi_write_png(path.string().c_str(), img.Width(), img.Height(), 4, px.data(), img.Width() * 4) != 0;
}

// Copies `src` into `dst` at (x, y) and repeats its outermost texels kPad
// times outwards, so filtering at a sprite's edge only ever sees itself.
void Blit(std::vector<uint8_t>& dst, int dstW, const std::vector<uint8_t>& src, int w, int h, int x, int y) {
  // There are no bounds checks, so x and y must be at least kPad and the target needs the same
  // room on the far sides. WriteAtlas ensures this by packing the enlarged rectangles.
  for (int ty = -kPad; ty < h + kPad; ++ty)
    for (int tx = -kPad; tx < w + kPad; ++tx) {
      // Clamping maps margin positions to the nearest edge texel: for w = 128, tx = -2 reads
      // column 0 and tx = 129 reads column 127. Corners repeat the corner texel.
      const int sx = std::clamp(tx, 0, w - 1), sy = std::clamp(ty, 0, h - 1);
      const size_t si = (static_cast<size_t>(sy) * w + sx) * 4;
      const size_t di = (static_cast<size_t>(y + ty) * dstW + (x + tx)) * 4;
      for (int k = 0; k < 4; ++k) dst[di + k] = src[si + k];
    }
}

// Packs all sprites first, since the image height depends on the result, then renders each into
// its place. Nothing is written until packing and the label check have succeeded, so those
// failures leave existing files alone. Returns 0 on success and 1 after printing an error.
int WriteAtlas(const std::filesystem::path& dir) {
  const std::vector<SpriteDef> defs = Sprites();
  std::vector<stbrp_rect> rects(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) {
    rects[i].id = static_cast<int>(i);
    // A sprite 128 wide reserves 132, so neighbouring margins touch but do not overlap.
    rects[i].w = defs[i].w + 2 * kPad;
    rects[i].h = defs[i].h + 2 * kPad;
  }
  const int maxHeight = 8192;
  // With one node per column of width, stb_rect_pack works at full precision and cannot run out of
  // nodes. The context points into this vector, so it must live until packing is done.
  std::vector<stbrp_node> nodes(kAtlasWidth);
  stbrp_context ctx;
  stbrp_init_target(&ctx, kAtlasWidth, maxHeight, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) {
    std::cerr << "gen_sprites: the sprites do not fit in a " << kAtlasWidth << "x" << maxHeight << " atlas\n";
    return 1;
  }
  int used = 0;
  for (const stbrp_rect& r : rects) used = std::max(used, r.y + r.h);
  // Rounds the used height up to a multiple of 16: 1000 becomes 1008, and 1008 stays as it is.
  const int height = (used + 15) / 16 * 16;

  std::vector<uint8_t> atlas(static_cast<size_t>(kAtlasWidth) * height * 4, 0);
  // The ordered variant keeps insertion order; the plain json type would sort the sprites by name.
  nlohmann::ordered_json sprites = nlohmann::ordered_json::object();
  for (size_t i = 0; i < defs.size(); ++i) {
    const SpriteDef& d = defs[i];
    // The packer hands the rectangles back in the order they were given, so index i still refers
    // to the same sprite.
    const stbrp_rect& r = rects[i];
    const Image img = Render(d);
    Blit(atlas, kAtlasWidth, img.ToRgba8(), d.w, d.h, r.x + kPad, r.y + kPad);
    // The position skips the margin and points at the art itself, matching where Blit put it.
    sprites[d.name] = {{"x", r.x + kPad}, {"y", r.y + kPad}, {"w", d.w}, {"h", d.h},
                       {"border", {d.border[0], d.border[1], d.border[2], d.border[3]}}};
  }

  // Inline sprites of rich-text labels, by index; 22 is the coin.
  const std::vector<std::string> labels = {
      "fish",     "star",        "heart",         "lock",         "gear",         "check",       "close",
      "play",     "home",        "cart",          "gift",         "chest",        "net",         "income",
      "arrow_up", "arrow_left",  "arrow_right",   "sound_on",     "sound_off",    "vibration_on", "vibration_off",
      "hand",     "coin",        "trophy",        "flag",         "upgrade_net",  "fish_blue",   "fish_yellow",
      "fish_pink", "emoji_happy", "emoji_sad"};
  // Catches a label whose sprite was renamed or removed before any file is written. Labels are
  // addressed by position, so new ones belong at the end of the list.
  for (const std::string& l : labels)
    if (!sprites.contains(l)) {
      std::cerr << "gen_sprites: label sprite '" << l << "' is not drawn\n";
      return 1;
    }

  // One sprite a line keeps the file readable and its diffs small.
  std::string text = "{\n \"width\": " + std::to_string(kAtlasWidth) + ",\n \"height\": " + std::to_string(height) +
                     ",\n \"padding\": " + std::to_string(kPad) + ",\n \"sprites\": {\n";
  // Counts the entries written so that the last one gets no trailing comma, which JSON does not
  // allow.
  size_t n = 0;
  for (const auto& [name, rect] : sprites.items())
    text += "  " + nlohmann::json(name).dump() + ": " + rect.dump() + (++n < sprites.size() ? ",\n" : "\n");
  text += " },\n \"labelSprites\": " + nlohmann::json(labels).dump() + "\n}\n";

  stbi_write_png_compression_level = 9;
  const auto png = dir / "atlas.png";
  if (!stbi_write_png(png.string().c_str(), kAtlasWidth, height, 4, atlas.data(), kAtlasWidth * 4)) {
    std::cerr << "gen_sprites: cannot write " << png << "\n";
    return 1;
  }
  const auto jsonPath = dir / "atlas.json";
  // Binary mode keeps the line ends as written on every platform, which the promise of identical
  // output depends on.
  std::ofstream out(jsonPath, std::ios::binary);
  out << text;
  // A failed open also puts the stream in a failed state, so this one test covers both opening and
  // writing.
  if (!out) {
    std::cerr << "gen_sprites: cannot write " << jsonPath << "\n";
    return 1;
  }
  return 0;
}

// A rounded square of water with the emblem; drawn on a 256 design square.
Image AppIcon(int size) {
  // All shapes below stay in 256 unit coordinates and the canvas scales them: at size 48 the
  // factor is 0.1875, so the tile spans 1.5 to 46.5 pixels.
  const double scale = size / 256.0;
  Canvas c(size, size, scale);
  const Shape tile = RoundRect({8, 8, 248, 248}, 56);
  c.Fill(tile, Vertical(8, Hex(0x7EDBF2), 248, pal::kWaterDeep));
  Canvas layer(size, size, scale);
  layer.Fill(Circle({66, 62}, 22), Hex(0xFFF3B0), 0.95);
  layer.Fill(Circle({66, 62}, 30), Hex(0xFFF3B0), 0.35);
  DrawEmblem(layer, {{14, 6}, 0.9});
  // Mask works on the bare image, which is why the scale is passed along with the tile. Clipping
  // keeps the glow and the emblem inside the rounded corners.
  Mask(layer.Pixels(), tile, scale);
  c.Pixels().Draw(layer.Pixels(), 0, 0);
  c.Fill(Intersect(Shell(Offset(tile, -4), 2), Above(60)), pal::kWhite, 0.35);
  return c.Pixels();
}

int WriteIcons(const std::filesystem::path& dir) {
  // Each size is drawn anew from the shapes rather than shrunk from the largest. The first failure
  // ends the loop, and icons already written stay in place.
  for (int size : {48, 128, 256}) {
    const auto path = dir / ("trawl-" + std::to_string(size) + ".png");
    if (!WritePng(path, AppIcon(size))) {
      std::cerr << "gen_sprites: cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace trawl::gen

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: gen_sprites <sprites-dir> [icons-dir]\n";
    return 2;
  }
  std::error_code ec;
  for (int i = 1; i < argc; ++i) {
    // A directory that already exists is not an error. Both are created before any drawing, so a
    // bad icons path stops the run before the atlas is touched.
    std::filesystem::create_directories(argv[i], ec);
    if (ec) {
      std::cerr << "gen_sprites: cannot create " << argv[i] << ": " << ec.message() << "\n";
      return 1;
    }
  }
  // Icons are written only after the atlas has succeeded. The exit code is 0 on success, 1 when an
  // output step fails and 2 for wrong arguments.
  if (int rc = trawl::gen::WriteAtlas(argv[1])) return rc;
  if (argc == 3) return trawl::gen::WriteIcons(argv[2]);
  return 0;
}
