#pragma once
// What the engine hands the renderer each frame: flat lists, already in world
// space (3D) or canvas pixels (UI). The engine layer gathers them from the
// scene; a backend draws them. Nothing here knows about GL or SDL.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trawl {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color FromHex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
  bool operator==(const Color&) const = default;
};

enum class MaterialKind : uint8_t { Lit, Unlit, Transparent, Water };

// One mesh instance. `mesh` is "prim:box", "prim:sphere", "prim:cylinder",
// "prim:cone", "prim:capsule", "prim:plane", "prim:torus", "prim:icosphere"
// (a 20-face sphere for small things), or a model path
// under content/ without extension ("Models/Boat1" -> content/Models/Boat1.obj).
struct MeshDraw {
  std::string mesh;
  glm::mat4 model{1.0f};
  Color color;
  MaterialKind material = MaterialKind::Lit;
  bool operator==(const MeshDraw&) const = default;
};

struct ParticleDraw {
  glm::vec3 position{0};
  float size = 1;
  float rotation = 0;  // degrees, about the view axis
  Color color;
  bool operator==(const ParticleDraw&) const = default;
};

// Additive particles add their light to what is behind them (sparks, glows);
// alpha ones cover it (smoke, droplets, confetti).
enum class ParticleBlend : uint8_t { Alpha, Additive };

// Particles that share a look: one sprite, one way of blending.
struct ParticleBatch {
  std::string sprite;  // atlas sprite name; empty draws a soft round dot
  ParticleBlend blend = ParticleBlend::Alpha;
  std::vector<ParticleDraw> particles;
  bool operator==(const ParticleBatch&) const = default;
};

struct UICommand;

// A canvas placed in the world (a health bar over a boat): its UI commands in
// the canvas' own pixels, drawn in the 3D pass, depth-tested against the scene.
struct WorldCanvasDraw {
  glm::mat4 localToWorld{1.0f};   // the canvas object's world placement
  glm::mat4 pixelsToLocal{1.0f};  // canvas pixels (y down from the rect's top-left) to its local space
  glm::vec3 position{0};          // world position of the canvas object (its pivot)
  glm::vec3 scale{1};             // world scale; a billboard keeps it and takes the camera's rotation
  bool billboard = false;         // faces the camera instead of keeping its own rotation
  glm::vec2 size{0};              // the rect, in canvas pixels
  std::vector<UICommand> ui;      // back to front
  bool operator==(const WorldCanvasDraw&) const;
};

struct CameraView {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};  // left-handed, +z forward, +y up
  float fieldOfView = 60;          // vertical, degrees
  float nearPlane = 0.3f, farPlane = 1000;
  float aspect = 0;                // 0: from the target (window or texture)
  Color clearColor = Color::FromHex(0xBDEBFF);
  bool clearDepthOnly = false;
  std::string targetTexture;       // empty: the screen; otherwise a render texture name
  int targetWidth = 512, targetHeight = 512;
  uint32_t cullingMask = 0xFFFFFFFF;
  std::vector<MeshDraw> draws;
  std::vector<ParticleBatch> particles;
  std::vector<WorldCanvasDraw> canvases;  // the world-space canvases this camera sees
  bool operator==(const CameraView&) const = default;
};

struct Lighting {
  glm::vec3 direction = glm::normalize(glm::vec3(0.4f, -1.0f, 0.35f));  // direction the light travels
  Color color = Color::FromHex(0xFFF4E0);
  Color ambient = Color::FromHex(0x8FA8C0);
  Color fogColor = Color::FromHex(0xBDEBFF);
  float fogStart = 60, fogEnd = 220;
  // The sides of a window wider than the view, graded from top to bottom.
  Color backdropTop = Color::FromHex(0xBDEBFF);
  Color backdropBottom = Color::FromHex(0x1B8FC9);
  float time = 0;  // seconds, drives the water waves
  bool operator==(const Lighting&) const = default;
};

// UI, in canvas pixels of the reference canvas (1080x1920, y down from the
// top-left corner of the canvas). The renderer maps the canvas to the window.
enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
enum class TextAlign : uint8_t { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                                 LowerLeft, LowerCenter, LowerRight };

struct UIQuad {
  // Corners in canvas pixels: top-left, top-right, bottom-right, bottom-left
  // (after rotation and scale of the rect transforms).
  glm::vec2 corners[4]{};
  std::string sprite;         // atlas sprite name; empty: plain colour
  std::string texture;        // render texture name; wins over sprite when set
  Color color;
  bool sliced = false;        // nine-slice with the sprite's borders from the atlas
  float pixelsPerUnit = 1;    // scales the slice borders
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  int fillOrigin = 0;         // horizontal: 0 left, 1 right; radial: 0 bottom, 1 right, 2 top, 3 left
  bool fillClockwise = true;
  bool operator==(const UIQuad&) const = default;
};

struct TextRun {
  std::string text;           // UTF-8
  Color color;
  int sprite = -1;            // >= 0: an inline sprite of the label sprite set instead of text
  bool operator==(const TextRun&) const = default;
};

struct UIText {
  glm::vec2 corners[4]{};     // the rect, as for UIQuad
  std::vector<TextRun> runs;
  float fontSize = 56;        // canvas pixels
  bool bold = false;
  TextAlign align = TextAlign::MiddleCenter;
  bool autoSize = false;      // shrink to fit the rect (down to minSize)
  float minSize = 10;
  bool wrap = true;
  Color outlineColor{0, 0, 0, 0};  // alpha 0: no outline
  float outlineWidth = 0;     // canvas pixels
  bool operator==(const UIText&) const = default;
};

struct UICommand {
  enum class Kind : uint8_t { Quad, Text } kind = Kind::Quad;
  UIQuad quad;
  UIText text;
  bool operator==(const UICommand&) const = default;
};

struct RenderFrame {
  Lighting lighting;
  std::vector<CameraView> cameras;  // drawn in order; render-texture cameras first
  glm::vec2 canvasSize{1080, 1920}; // the canvas in its own pixels (after matching the window)
  std::vector<UICommand> ui;        // back to front
};

// Defined here, where UICommand is complete.
inline bool WorldCanvasDraw::operator==(const WorldCanvasDraw&) const = default;

}  // namespace trawl
