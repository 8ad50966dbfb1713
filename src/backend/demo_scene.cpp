/*
 * Builds render frames from constants alone, with no clock, random numbers or state kept between
 * calls, so equal arguments give equal frames. The 3D scene is a list of primitive meshes, each
 * with a model matrix and a colour, gathered in one camera that is moved into the frame at the
 * end. The UI screen is a list of quads and texts in back-to-front order over a camera that only
 * clears to a colour. The fish school is added to a camera the caller already has, so it can be
 * combined with the scene.
 */
#include "backend/demo_scene.h"

#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/ui_frame_builders.h"

namespace trawl::backend {

namespace {

// Multiplies translation, yaw, pitch and scale in that order, so a point is scaled first, then
// pitched about x, turned about y and moved last. The scale therefore acts along the mesh's own
// axes: with a pitch of 90 and no yaw, the mesh's y axis lies along z and the y scale sets the
// length in z.
glm::mat4 Place(glm::vec3 position, glm::vec3 scale, float yawDegrees = 0, float pitchDegrees = 0) {
  glm::mat4 m = glm::translate(glm::mat4(1), position);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
  return glm::scale(m, scale);
}

void Add(CameraView& cam, const char* mesh, glm::mat4 model, uint32_t rgb, MaterialKind material = MaterialKind::Lit,
         float alpha = 1) {
  cam.draws.push_back({mesh, model, Color::FromHex(rgb, alpha), material});
}


constexpr uint32_t kDark = 0x243447;

// The label's box leaves 16 units free on either side and ends 8 above the button's lower edge, so
// a button 240 wide gives its label 208. textAlpha fades the label alone, through its first run;
// the quad stays opaque.
void AddButton(RenderFrame& f, float x, float y, float w, float h, uint32_t rgb, const std::string& label,
               float textAlpha = 1) {
  AddQuad(f, x, y, w, h, rgb, 1, "button", true);
  UIText& t = AddText(f, x + 16, y, w - 32, h - 8, label, 72, 0xFFFFFF, true);
  t.runs[0].color.a = textAlpha;
  t.autoSize = true;  // narrow buttons shrink their label rather than overflow
  t.minSize = 40;
}

}  // namespace

// Positions are fixed numbers for a layout 1080 wide and 1920 high; canvasSize is only stored in
// the frame and moves nothing here. Widgets overlap, so the order of the calls matters: a track
// comes before its fill and a fill before its knob. Finish with the reference an Add call returns
// before adding the next element, as the code below does.
RenderFrame MakeDemoUi(glm::vec2 canvasSize) {
  RenderFrame f;
  f.canvasSize = canvasSize;
  CameraView backdrop;
  backdrop.clearColor = Color::FromHex(0xBDEBFF);
  f.cameras.push_back(backdrop);
  // Top bar: coin counter, level, settings button.
  AddQuad(f, 48, 48, 96, 96, 0xFFFFFF, 1, "coin");
  UIText& coins = AddText(f, 160, 48, 400, 96, "1,250", 72, 0xFFC83D, true, TextAlign::MiddleLeft);
  coins.outlineColor = Color::FromHex(0xC98A00);
  coins.outlineWidth = 4;
  UIText& level = AddText(f, 340, 48, 400, 96, "LEVEL 3", 56, 0xFFFFFF, true);
  level.outlineColor = Color::FromHex(kDark);
  level.outlineWidth = 4;
  AddQuad(f, 936, 48, 96, 96, 0x3498DB, 1, "toggle_knob");

  // Dimmed backdrop and the dialog panel with its shadow.
  AddQuad(f, 0, 180, 1080, 1740, 0x000000, 0.55f);
  // Same size as the panel but 18 units lower (258 against 240), so only a strip along the bottom
  // shows once the panel covers it.
  UIQuad& shadow = AddQuad(f, 84, 258, 912, 1400, 0x000000, 0.25f, "panel", true);
  shadow.pixelsPerUnit = 0.5f;
  UIQuad& panel = AddQuad(f, 84, 240, 912, 1400, 0xFFFFFF, 0.95f, "panel", true);
  panel.pixelsPerUnit = 0.5f;
  AddText(f, 84, 270, 912, 150, "SETTINGS", 110, kDark, true);

  // Toggle (on) and its label.
  AddText(f, 150, 450, 500, 110, "Sound effects", 56, kDark, false, TextAlign::MiddleLeft);
  AddQuad(f, 750, 465, 180, 80, 0x2ECC71, 1, "pill", true);
  AddQuad(f, 852, 470, 70, 70, 0xFFFFFF, 1, "toggle_knob");

  // Slider at 60 %.
  AddText(f, 150, 580, 500, 90, "Music volume", 56, kDark, false, TextAlign::MiddleLeft);
  AddQuad(f, 150, 690, 780, 40, 0xD5DDE0, 1, "pill", true);
  // The fill has the full size of its track and is cut by fillAmount, not by a smaller width, so
  // its rounded left end keeps lining up with the track.
  UIQuad& sliderFill = AddQuad(f, 150, 690, 780, 40, 0x2ECC71, 1, "pill", true);
  sliderFill.fill = FillMethod::Horizontal;
  sliderFill.fillAmount = 0.6f;
  // Centres the knob on the end of the fill: 150 + 780 * 0.6 = 618, less half the knob's 80 gives
  // 578. Change the 0.6 here together with fillAmount above.
  AddQuad(f, 150 + 780 * 0.6f - 40, 670, 80, 80, 0xFFFFFF, 1, "toggle_knob");

  // Radial timer and a horizontal progress bar.
  AddQuad(f, 150, 790, 200, 200, 0xD5DDE0, 1, "circle");
  UIQuad& radial = AddQuad(f, 150, 790, 200, 200, 0x3498DB, 1, "circle");
  radial.fill = FillMethod::Radial360;
  radial.fillAmount = 0.7f;
  radial.fillOrigin = 2;
  AddText(f, 150, 790, 200, 200, "70%", 40, kDark, true);
  AddText(f, 400, 790, 530, 70, "Net full", 40, kDark, false, TextAlign::LowerLeft);
  AddQuad(f, 400, 880, 530, 56, 0xD5DDE0, 1, "pill", true);
  UIQuad& bar = AddQuad(f, 400, 880, 530, 56, 0xF5A623, 1, "pill", true);
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.45f;

  // Rich text with a coloured run and the inline coin.
  UICommand rich;
  // Built by hand because the line needs several runs with their own colours.
  rich.kind = UICommand::Kind::Text;
  SetRect(rich.text.corners, 150, 1010, 780, 90);
  rich.text.runs = {{"Sell for ", Color::FromHex(kDark), -1},
                    {"+25", Color::FromHex(0xFBDA13), -1},
                    {"", Color::FromHex(kDark), 22},
                    {" each", Color::FromHex(kDark), -1}};
  rich.text.fontSize = 56;
  f.ui.push_back(rich);
  AddText(f, 150, 1100, 780, 110,
          "Small print wraps across lines when it does not fit the width of its box.", 40, 0x5E6470);

  // Buttons: primary, pressed (6 px lower), disabled, secondary, danger.
  AddButton(f, 150, 1240, 370, 160, 0x2ECC71, "PLAY");
  AddButton(f, 560, 1246, 370, 160, 0x27AE60, "PRESSED");
  AddButton(f, 150, 1440, 240, 160, 0x9AA5A8, "LOCK", 0.6f);
  AddButton(f, 420, 1440, 240, 160, 0x3498DB, "SHOP");
  AddButton(f, 690, 1440, 240, 160, 0xE74C3C, "LEAVE");
  return f;
}

// The time goes into the lighting and nowhere else: no mesh or particle position depends on it.
// The world has y up and z running ahead of the boat, which sits at the origin; the camera is
// behind and above it, pitched 24 degrees down.
RenderFrame MakeDemoScene(float time) {
  RenderFrame frame;
  frame.lighting.time = time;
  CameraView cam;
  cam.position = {0, 6.5f, -8.5f};
  cam.rotation = glm::angleAxis(glm::radians(24.0f), glm::vec3(1, 0, 0));
  cam.fieldOfView = 60;

  // Open water between sandy banks, running far ahead into the fog.
  Add(cam, "prim:plane", Place({0, 0, 115}, {4.5f, 1, 30}), 0xFFFFFF, MaterialKind::Water);
  // Mirrors one bank and its row of six buoys across the river. The buoys stand at x = -11 and 11,
  // with z going from 8 to 88 in steps of 16.
  for (float side : {-1.0f, 1.0f}) {
    Add(cam, "prim:box", Place({side * 22.0f, 0.15f, 115}, {12, 1.0f, 300}), 0xF2D7A0);
    for (int i = 0; i < 6; ++i) {
      float z = 8.0f + static_cast<float>(i) * 16.0f;
      Add(cam, "prim:cylinder", Place({side * 11.0f, 0.2f, z}, {0.55f, 0.45f, 0.55f}), 0xE84A3C);
      // The white band is slightly wider than the red body (0.56 against 0.55), so it shows around
      // the outside instead of sharing the same surface.
      Add(cam, "prim:cylinder", Place({side * 11.0f, 0.55f, z}, {0.56f, 0.12f, 0.56f}), 0xFFFFFF);
    }
  }

  // Hazards ahead.
  Add(cam, "prim:sphere", Place({-5.5f, 0.1f, 16}, {2.2f, 1.5f, 2.0f}, 20), 0x8A8F99);
  Add(cam, "prim:sphere", Place({-4.3f, 0.0f, 17.2f}, {1.1f, 0.8f, 1.2f}, 50), 0x8A8F99);
  Add(cam, "prim:sphere", Place({7.0f, 0.3f, 34}, {4.5f, 3.2f, 4.0f}, 35), 0x5E6470);
  Add(cam, "prim:cylinder", Place({3.2f, 0.3f, 11}, {0.7f, 0.45f, 0.7f}, 0, 90), 0xB7844F);
  Add(cam, "prim:torus", Place({3.2f, 0.3f, 11}, {0.75f, 0.9f, 0.75f}, 0, 90), 0x7A5333);

  // The boat and its fisherman.
  Add(cam, "prim:box", Place({0, 0.25f, 0}, {1.3f, 0.55f, 2.1f}), 0xE84A3C);
  Add(cam, "prim:box", Place({0, 0.58f, 0}, {1.36f, 0.12f, 2.16f}), 0xFFFFFF);
  Add(cam, "prim:cone", Place({0, 0.25f, 1.35f}, {1.28f, 0.6f, 0.55f}, 0, 90), 0xE84A3C);
  Add(cam, "prim:capsule", Place({0, 1.05f, -0.3f}, {0.45f, 0.42f, 0.45f}), 0xF1C40F);
  Add(cam, "prim:cone", Place({0, 1.75f, -0.3f}, {0.62f, 0.3f, 0.62f}), 0xF1C40F);
  Add(cam, "prim:sphere", Place({0, 1.55f, -0.12f}, {0.32f, 0.32f, 0.32f}), 0xF6C9A0);

  // Fish under the surface, one of each species.
  const uint32_t fish[4] = {0xF28C28, 0x2E6FD8, 0xF1C40F, 0xF48FB1};
  // Gives x = -3, -1, 1 and 3, with z alternating between 6 and 7.5 and each fish turned 15
  // degrees more than the one before.
  for (int i = 0; i < 4; ++i) {
    float x = -3.0f + 2.0f * static_cast<float>(i);
    float z = 6.0f + 1.5f * static_cast<float>(i % 2);
    Add(cam, "prim:sphere", Place({x, 0.05f, z}, {0.45f, 0.42f, 0.9f}, 15.0f * static_cast<float>(i)), fish[i]);
    Add(cam, "prim:cone", Place({x, 0.05f, z - 0.55f}, {0.4f, 0.35f, 0.12f}, 15.0f * static_cast<float>(i), -90), fish[i]);
  }

  // The dock at the finish, with the glass tank.
  Add(cam, "prim:box", Place({0, 0.9f, 70}, {16, 0.35f, 7}), 0xB7844F);
  for (float x : {-7.5f, -2.5f, 2.5f, 7.5f}) {
    Add(cam, "prim:cylinder", Place({x, 0.2f, 66.7f}, {0.45f, 1.0f, 0.45f}), 0x7A5333);
  }
  Add(cam, "prim:box", Place({-3.5f, 1.2f, 71}, {1.8f, 0.25f, 1.8f}), 0x7A5333);
  Add(cam, "prim:box", Place({4.0f, 2.2f, 71}, {2.2f, 2.2f, 2.2f}), 0xF5A623);
  Add(cam, "prim:box", Place({-3.5f, 2.4f, 71}, {3.2f, 2.2f, 1.8f}), 0xBFE9FF, MaterialKind::Transparent, 0.35f);
  Add(cam, "prim:torus", Place({0.5f, 1.1f, 67.0f}, {1.3f, 1.3f, 1.3f}, 0, 90), 0xE84A3C);

  // Spray thrown up behind the boat.
  ParticleBatch spray;
  // Each particle is turned about 2.4 radians (137.5 degrees) from the last, which scatters them
  // without random numbers. The cosine spreads them sideways while the radius grows from 0.35 to
  // 1.13; height and size cycle with i, and z trails steadily from -1.3 to -2.34.
  for (int i = 0; i < 14; ++i) {
    float a = static_cast<float>(i) * 2.39996f;
    float r = 0.35f + 0.06f * static_cast<float>(i);
    ParticleDraw p;
    p.position = {std::cos(a) * r, 0.35f + 0.05f * static_cast<float>(i % 5), -1.3f - 0.08f * static_cast<float>(i)};
    p.size = 0.35f + 0.03f * static_cast<float>(i % 4);
    p.color = Color::FromHex(0xE8FBFF, 0.8f);
    spray.particles.push_back(p);
  }
  cam.particles.push_back(std::move(spray));
  frame.cameras.push_back(std::move(cam));
  return frame;
}

// Appends to the camera's draws and leaves those already there; a count of zero adds nothing. Fish
// 45, for example, is in column 5 of row 2, at x = -4.5 and z = 7.2, turned 45 * 37 % 360 = 225
// degrees. The division i / perRow must stay an integer one, or the rows would slant.
void AddFishSchool(CameraView* camera, int count) {
  const int perRow = 20;
  for (int i = 0; i < count; ++i) {
    float x = -9.5f + static_cast<float>(i % perRow);
    float z = 4.0f + 1.6f * static_cast<float>(i / perRow);
    camera->draws.push_back({"prim:sphere", Place({x, 0.15f, z}, {0.35f, 0.3f, 0.7f}, static_cast<float>(i * 37 % 360)),
                             Color::FromHex(0xF28C28), MaterialKind::Lit});
  }
}

}  // namespace trawl::backend
