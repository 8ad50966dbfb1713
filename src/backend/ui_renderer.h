#pragma once
// Draws the UI command list over the 3D view: the canvas is stretched onto
// the window, images come from the sprite atlas (or a render texture), text
// from the glyph atlas. The two atlases are bound side by side for the whole
// pass, so a screen goes out as one draw call, plus one for each run of quads
// showing a render texture.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "backend/font_cache.h"
#include "backend/gl.h"
#include "backend/shader.h"
#include "backend/sprite_atlas.h"
#include "backend/texture.h"
#include "backend/ui_geometry.h"
#include "platform/render_data.h"

namespace trawl::backend {

// Screen pixels (origin top-left, y down) to GL clip space.
glm::mat4 ScreenPixelsToClip(glm::ivec2 screen);
// Where a world canvas' local space sits for `camera` (billboards face it).
glm::mat4 WorldCanvasModel(const WorldCanvasDraw& canvas, const CameraView& camera);

class UiRenderer {
 public:
  using TextureLookup = std::function<GLuint(const std::string& name)>;

  UiRenderer() = default;
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Fails only on missing fonts (a program that does not build is logged
  // when first wanted). The sprite sheet comes later, with TakeAtlas.
  bool Init(std::string* error);
  // The sheet read beside the window's start, given before the first frame
  // that can show a sprite; an empty one is logged, with `loadError` saying
  // why, and images then draw as plain colour.
  void TakeAtlas(SpriteAtlas atlas, const std::string& loadError);
  static std::string AtlasPng(const std::string& contentDir);
  static std::string AtlasJson(const std::string& contentDir);
  void Draw(const RenderFrame& frame, glm::ivec2 screen, const TextureLookup& renderTextures, int* drawCalls);
  // Lays a picture of the UI (premultiplied, screen-sized, as a framebuffer
  // texture stores it) over the bound target, only in `rects` (x, y, width,
  // height; rows bottom first, as the texture stores them).
  void DrawLayer(GLuint texture, glm::ivec2 screen, const std::vector<glm::ivec4>& rects, int* drawCalls);
  // The camera's world-space canvases, into its target (already drawn by the
  // scene renderer, depth buffer included): depth-tested, farthest first.
  void DrawWorld(const CameraView& camera, glm::ivec2 target, const TextureLookup& renderTextures, int* drawCalls);

  // Puts the sheet given to TakeAtlas into its texture, once (its pixels then go):
  // until then AtlasTexture() is 0 and sprites draw as nothing is drawn yet.
  void UploadAtlas();
  const SpriteAtlas& Atlas() const { return atlas_; }
  GLuint AtlasTexture() const { return atlasTexture_.Id(); }
  FontCache& Fonts() { return fonts_; }

 private:
  struct Mapping {
    glm::vec2 scale{1};
    float textScale = 1;
  };
  void DrawQuad(const UIQuad& quad, const Mapping& map, const TextureLookup& renderTextures);
  void DrawText(const UIText& text, const Mapping& map);
  void Bind(GLuint texture);
  void Flush();
  void DrawVertices(int* drawCalls);  // vertices_ as triangles, with the bound program and vertex array
  void UploadGlyphs();

  Shader shader_;
  Shader layerShader_;
  GLuint vao_ = 0, vbo_ = 0;
  SpriteAtlas atlas_;
  Texture atlasTexture_;
  FontCache fonts_;
  Texture glyphTexture_;
  std::vector<UiVertex> vertices_;
  GLuint boundTexture_ = 0;  // the render texture on unit 2
  bool stateSet_ = false, transformSet_ = false;
  glm::ivec2 screen_{1};
  glm::mat4 transform_{1.0f};  // UI pixels to clip space for the batch being built
  int* drawCalls_ = nullptr;
};

}  // namespace trawl::backend
