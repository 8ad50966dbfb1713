/*
 * Draws UI commands as batched triangles, either over the screen or on canvases standing in the
 * world. Draw and DrawWorld set the blend state and the transform, then DrawQuad and DrawText
 * append vertices to one shared queue, which Flush uploads and draws. A batch ends when the render
 * texture changes, the glyph atlas is about to be cleared, or the pass or canvas is done.
 * DrawLayer borrows the same queue and vertex array to lay a finished UI picture over the view, so
 * it must not run in the middle of a pass. The sprite sheet needs TakeAtlas and then UploadAtlas
 * before sprites can show.
 */
#include "backend/ui_renderer.h"

#include <cmath>
#include <cstddef>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/log.h"
#include "backend/scene_renderer.h"
#include "backend/text_layout.h"

namespace trawl::backend {

namespace {

const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aSampling;
uniform mat4 uTransform;  // UI pixels to clip space: the screen, or a canvas in the world
out vec2 vUv;
out vec4 vColor;
flat out int vSampling;
void main() {
  gl_Position = uTransform * vec4(aPos, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vSampling = int(aSampling + 0.5);
}
)";

// The branch numbers are the values of UiSampling, so the two must change together. A glyph's
// texture holds only coverage, in its red channel, and the vertex supplies the colour; sprites and
// render textures are tinted by the vertex colour instead.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in int vSampling;
uniform sampler2D uSprites;  // unit 0
uniform sampler2D uGlyphs;   // unit 1
uniform sampler2D uTarget;   // unit 2: the render texture of the batch, if any
out vec4 fragColor;
void main() {
  // Everything leaves premultiplied; textures are stored premultiplied.
  if (vSampling == 0) {
    fragColor = vec4(vColor.rgb * vColor.a, vColor.a);
  } else if (vSampling == 2) {
    float a = texture(uGlyphs, vUv).r * vColor.a;
    fragColor = vec4(vColor.rgb * a, a);
  } else {
    vec4 t = vSampling == 1 ? texture(uSprites, vUv) : texture(uTarget, vUv);
    fragColor = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
  }
}
)";

// The kept picture of the UI, laid over the view as it is.
const char* kLayerVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uTransform;
out vec2 vUv;
void main() {
  gl_Position = uTransform * vec4(aPos, 0.0, 1.0);
  vUv = aUv;
}
)";

const char* kLayerFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

glm::vec4 Rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

UiRenderer::~UiRenderer() {
  // The callback holds `this`, so it is taken out before anything it uses is torn down.
  fonts_.SetBeforeAtlasClear(nullptr);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string* error) {
  shader_.Prepare("ui", kUiVertex, kUiFragment);  // built by the first frame with UI
  layerShader_.Prepare("ui layer", kLayerVertex, kLayerFragment);
  // A failed font open returns before any GL object exists; both names are then still unset, and
  // the destructor skips them.
  if (!fonts_.Open(error)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array records vbo_ along with each layout. DrawVertices later refills that same
  // buffer, so the layout is described only once, but any change to UiVertex has to be matched
  // here and in the shader's locations.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offsetof(UiVertex, sampling)));
  glBindVertexArray(0);

  fonts_.Atlas().Clear();  // everything dirty: the texture is made on the first upload
  // Queued glyph quads already hold coordinates into the page. They have to be drawn before a
  // clear gives their places to other glyphs.
  fonts_.SetBeforeAtlasClear([this] { Flush(); });

  TRAWL_GL_CHECK("UiRenderer::Init");
  return true;
}

// Only stores the atlas, with no GL work. An empty atlas is accepted, and `loadError` is used only
// for the warning.
void UiRenderer::TakeAtlas(SpriteAtlas atlas, const std::string& loadError) {
  atlas_ = std::move(atlas);
  if (atlas_.Empty()) Log(LogLevel::Warning, "no sprite atlas (" + loadError + "); images draw as plain colour");
}

void UiRenderer::UploadAtlas() {
  // Uploading hands the pixels over, so this does its work once; later calls return here because
  // the texture exists.
  if (atlasTexture_ || atlas_.Pixels().Empty()) return;
  // Half-size sampling at most: deeper levels would bleed neighbouring
  // sprites in. Storage for exactly those two levels: made level by level, a
  // software driver reserves the whole chain behind level 0 (a third more).
  // Each copy goes as soon as the GPU has it, so the sheet is never held
  // twice over in full; the half level is made with the atlas, off the GL thread.
  {
    const Image full = atlas_.TakePixels();
    atlasTexture_.CreateLevels(full.width, full.height, 2, GL_RGBA8);
    atlasTexture_.Upload(0, GL_RGBA, full.rgba.data());
  }
  const Image half = atlas_.TakeHalfPixels();
  // Goes into the texture CreateLevels left bound. The half image must measure max(1, width / 2)
  // by max(1, height / 2), the size Upload gives level 1.
  atlasTexture_.Upload(1, GL_RGBA, half.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  TRAWL_GL_CHECK("UiRenderer::UploadAtlas");
}

std::string UiRenderer::AtlasPng(const std::string& contentDir) {
  return (contentDir.empty() ? std::string("content") : contentDir) + "/Sprites/atlas.png";
}
std::string UiRenderer::AtlasJson(const std::string& contentDir) {
  return (contentDir.empty() ? std::string("content") : contentDir) + "/Sprites/atlas.json";
}

void UiRenderer::Bind(GLuint texture) {
  if (texture == boundTexture_) return;
  // Only render textures take turns on their unit; everything else samples
  // the sprite and glyph units, so the batch goes on until one changes.
  if (!vertices_.empty() && boundTexture_ != 0) Flush();
  boundTexture_ = texture;
}

void UiRenderer::UploadGlyphs() {
  GlyphAtlas& atlas = fonts_.Atlas();
  if (!atlas.Dirty()) return;
  glActiveTexture(GL_TEXTURE1);  // the glyph unit: binding here disturbs nothing
  // Create without pixels leaves the contents undefined, so a resized texture relies on the whole
  // page being uploaded below.
  if (glyphTexture_.Width() != atlas.Width() || glyphTexture_.Height() != atlas.Height()) {
    // The page grew (every row is dirty then); the texture follows it.
    glyphTexture_.Create(atlas.Width(), atlas.Height(), GL_R8, GL_RED, nullptr);
  }
  // Stays bound on unit 1 afterwards. Flush binds the glyph texture only once per pass, so this is
  // what makes a texture replaced in mid-pass the one the next batch samples.
  glBindTexture(GL_TEXTURE_2D, glyphTexture_.Id());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only the band of changed rows is sent. With DirtyTop 10 and DirtyBottom 14, four rows go to
  // row 10, read from 10 * Width() bytes into the page.
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, atlas.DirtyTop(), atlas.Width(), atlas.DirtyBottom() - atlas.DirtyTop(), GL_RED,
                  GL_UNSIGNED_BYTE, atlas.Pixels().data() + static_cast<size_t>(atlas.DirtyTop()) * atlas.Width());
  glActiveTexture(GL_TEXTURE0);
  atlas.MarkClean();
}

// The caller must have bound vao_ and chosen a program with its uniforms set. The buffer is
// replaced whole on each call, so a batch never depends on what an earlier one left in it.
void UiRenderer::DrawVertices(int* drawCalls) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(UiVertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  if (drawCalls) ++*drawCalls;
}

void UiRenderer::Flush() {
  if (vertices_.empty()) return;
  // Without a usable program the queue is dropped, not held back: these vertices belong to this
  // frame, and keeping them would mix them into a later one.
  if (!shader_.Ready()) {
    vertices_.clear();
    return;
  }
  // Must precede the binding below, because it may create the glyph texture or give it a new name.
  UploadGlyphs();
  if (!stateSet_) {
    // Once per pass: the program, its samplers and the two atlases stay put.
    shader_.Use();
    shader_.Set("uSprites", 0);
    shader_.Set("uGlyphs", 1);
    shader_.Set("uTarget", 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture_.Id());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, glyphTexture_.Id());
    glBindVertexArray(vao_);
    stateSet_ = true;
    transformSet_ = false;
  }
  // Tracked apart from the rest of the state because DrawWorld changes the transform for each
  // canvas while program and atlases stay as they are.
  if (!transformSet_) {
    shader_.Set("uTransform", transform_);
    transformSet_ = true;
  }
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, boundTexture_);
  glActiveTexture(GL_TEXTURE0);
  DrawVertices(drawCalls_);
  vertices_.clear();
}

void UiRenderer::DrawLayer(GLuint texture, glm::ivec2 screen, const std::vector<glm::ivec4>& rects, int* drawCalls) {
  if (rects.empty()) return;
  const glm::vec2 size = glm::max(glm::vec2(screen), glm::vec2(1));
  vertices_.clear();
  for (const glm::ivec4& r : rects) {
    // The texture's first row is the screen's bottom one.
    const float left = static_cast<float>(r.x), right = static_cast<float>(r.x + r.z);
    // Rectangles count rows from the bottom, UI pixels from the top. On an 800 x 600 screen, (0,
    // 0, 100, 50) gives top 550 and bottom 600, with v running from 50 / 600 down to 0.
    const float top = size.y - static_cast<float>(r.y + r.w), bottom = size.y - static_cast<float>(r.y);
    const float u0 = left / size.x, u1 = right / size.x;
    const float v0 = 1.0f - top / size.y, v1 = 1.0f - bottom / size.y;
    // The layer shader reads only position and uv; colour and sampling just fill out the shared
    // vertex format.
    const UiVertex corners[4] = {{{left, top}, {u0, v0}, glm::vec4(1), 0},
                                 {{right, top}, {u1, v0}, glm::vec4(1), 0},
                                 {{right, bottom}, {u1, v1}, glm::vec4(1), 0},
                                 {{left, bottom}, {u0, v1}, glm::vec4(1), 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The picture is already premultiplied, so its colour is added as it is. Multiplying by alpha
  // again would darken see-through parts and soft edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!layerShader_.Ready()) {
    vertices_.clear();
    glDisable(GL_BLEND);
    return;
  }
  layerShader_.Use();
  layerShader_.Set("uTransform", ScreenPixelsToClip(screen));
  layerShader_.Set("uLayer", 2);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  DrawVertices(drawCalls);
  vertices_.clear();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  TRAWL_GL_CHECK("UiRenderer::DrawLayer");
}

// Maps the top-left pixel corner to (-1, 1) and flips y. At 800 x 600, (800, 600) becomes (800 * 2
// / 800 - 1, 1 - 600 * 2 / 600) = (1, -1). Sizes below 1 are raised to 1 so that nothing divides
// by zero.
glm::mat4 ScreenPixelsToClip(glm::ivec2 screen) {
  const glm::vec2 s = glm::max(glm::vec2(screen), glm::vec2(1));
  glm::mat4 m(1.0f);
  m[0][0] = 2.0f / s.x;
  m[1][1] = -2.0f / s.y;
  m[3] = glm::vec4(-1, 1, 0, 1);
  return m;
}

glm::mat4 WorldCanvasModel(const WorldCanvasDraw& c, const CameraView& camera) {
  if (!c.billboard) return c.localToWorld;
  // Facing the camera means taking its rotation: the canvas' +z then points
  // where the camera looks, which is how an unrotated canvas reads upright.
  return glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(camera.rotation) *
         glm::scale(glm::mat4(1.0f), c.scale);
}

// Draws into the framebuffer already bound and tests against its depth, so the scene in front of a
// canvas hides it. `target` is used only for the aspect ratio.
void UiRenderer::DrawWorld(const CameraView& camera, glm::ivec2 target, const TextureLookup& renderTextures,
                           int* drawCalls) {
  if (camera.canvases.empty()) return;
  drawCalls_ = drawCalls;
  const float aspect = target.y > 0 ? static_cast<float>(target.x) / static_cast<float>(target.y) : 1.0f;
  const glm::mat4 viewProj = ProjectionMatrix(camera, aspect) * ViewMatrix(camera);

  // See-through, so farthest first; each canvas paints its own commands in order.
  std::vector<const WorldCanvasDraw*> order;
  for (const WorldCanvasDraw& c : camera.canvases) order.push_back(&c);
  auto distance = [&](const WorldCanvasDraw* c) { return glm::length(c->position - camera.position); };
  // Distance is taken from each canvas' position, not from its nearest corner. The sort is stable,
  // so canvases equally far away keep their list order and do not swap from frame to frame.
  std::stable_sort(order.begin(), order.end(),
                   [&](const WorldCanvasDraw* a, const WorldCanvasDraw* b) { return distance(a) > distance(b); });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);  // a bar's fill lies on its background: both must pass
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Mapping map;  // canvas pixels as they are
  // Other drawing may have changed the program, textures and vertex array since the last pass, so
  // the first Flush sets them all again.
  stateSet_ = false;
  for (const WorldCanvasDraw* c : order) {
    boundTexture_ = 0;
    vertices_.clear();
    // Read from right to left: canvas pixels to the canvas' own units, then into the world, then
    // to clip space.
    transform_ = viewProj * WorldCanvasModel(*c, camera) * c->pixelsToLocal;
    transformSet_ = false;
    for (const UICommand& cmd : c->ui) {
      if (cmd.kind == UICommand::Kind::Quad) DrawQuad(cmd.quad, map, renderTextures);
      else DrawText(cmd.text, map);
    }
    // The transform is a uniform, so vertices of two canvases cannot share a batch; the queue must
    // be empty before the next transform is set.
    Flush();
  }
  // The depth mask also governs clearing, so leaving it off would keep a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  drawCalls_ = nullptr;
  TRAWL_GL_CHECK("UiRenderer::DrawWorld");
}

void UiRenderer::Draw(const RenderFrame& frame, glm::ivec2 screen, const TextureLookup& renderTextures, int* drawCalls) {
  screen_ = glm::max(screen, glm::ivec2(1));
  transform_ = ScreenPixelsToClip(screen_);
  drawCalls_ = drawCalls;
  Mapping map;
  glm::vec2 canvas = glm::max(frame.canvasSize, glm::vec2(1));
  map.scale = glm::vec2(screen_) / canvas;
  // Text cannot stretch, so it takes the smaller scale. A 1920 x 1080 canvas on a 960 x 1080
  // screen scales quads by (0.5, 1) but text by 0.5, which keeps it within its box.
  map.textScale = std::min(map.scale.x, map.scale.y);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  boundTexture_ = 0;
  stateSet_ = false;
  vertices_.clear();
  // With the depth test off, list order alone decides what lies on top.
  for (const UICommand& c : frame.ui) {
    if (c.kind == UICommand::Kind::Quad) {
      DrawQuad(c.quad, map, renderTextures);
    } else {
      DrawText(c.text, map);
    }
  }
  Flush();
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  drawCalls_ = nullptr;
  TRAWL_GL_CHECK("UiRenderer::Draw");
}

void UiRenderer::DrawQuad(const UIQuad& q, const Mapping& map, const TextureLookup& renderTextures) {
  UiImage im;
  for (int i = 0; i < 4; ++i) im.corners[i] = q.corners[i] * map.scale;
  im.color = Rgba(q.color);
  im.fill = q.fill;
  im.fillAmount = q.fillAmount;
  im.fillOrigin = q.fillOrigin;
  im.fillClockwise = q.fillClockwise;
  // A render texture takes precedence over a sprite. If its lookup fails, the quad stays plain in
  // its own colour and the sprite name is not tried.
  if (!q.texture.empty()) {
    GLuint t = renderTextures ? renderTextures(q.texture) : 0;
    if (t) {
      Bind(t);
      im.sampling = UiSampling::RenderTexture;
      im.uvRect = {0, 1, 1, 0};  // render textures are stored bottom row first
    } else {
      LogOnce(LogLevel::Warning, "rt:" + q.texture,
              "render texture '" + q.texture + "' has not been drawn by any camera; showing a plain quad");
    }
  } else if (!q.sprite.empty()) {
    const AtlasSprite* s = atlasTexture_ ? atlas_.Find(q.sprite) : nullptr;
    if (s) {
      im.sampling = UiSampling::Sprite;
      im.uvRect = atlas_.UvRect(*s);
      if (q.sliced && s->border != glm::vec4(0)) {
        float ppu = q.pixelsPerUnit > 0 ? q.pixelsPerUnit : 1.0f;
        // Borders run left, top, right, bottom, hence the x, y, x, y scales. A border of 20 at 2
        // pixels per unit and scale 1.5 is 15 window pixels wide; in a sprite 100 wide it covers
        // 0.2 of the uv rect whatever the scale.
        im.borderPixels = s->border / ppu * glm::vec4(map.scale.x, map.scale.y, map.scale.x, map.scale.y);
        im.borderUv = s->border / glm::vec4(static_cast<float>(s->w), static_cast<float>(s->h), static_cast<float>(s->w),
                                             static_cast<float>(s->h));
      }
    } else if (atlasTexture_) {
      LogOnce(LogLevel::Warning, "sprite:" + q.sprite, "sprite '" + q.sprite + "' is not in the atlas; drawing a plain quad");
    }
  }
  AppendImage(im, &vertices_);
}

void UiRenderer::DrawText(const UIText& t, const Mapping& map) {
  if (t.runs.empty()) return;
  glm::vec2 c[4];
  for (int i = 0; i < 4; ++i) c[i] = t.corners[i] * map.scale;
  glm::vec2 across = c[1] - c[0], down = c[3] - c[0];
  TextLayoutRequest req;
  req.runs = &t.runs;
  req.box = {glm::length(across), glm::length(down)};
  // Also keeps the divisions by the box size further down away from zero, as with a rect scaled to
  // nothing.
  if (req.box.x < 1 || req.box.y < 1) return;
  // Sizes are rounded to whole pixels and never fall below 1: a font size of 25 at scale 0.5 is
  // 12.5 and becomes 13.
  req.pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * map.textScale)));
  req.minPixelSize = std::max(1, static_cast<int>(std::lround(t.minSize * map.textScale)));
  req.bold = t.bold;
  req.autoSize = t.autoSize;
  req.wrap = t.wrap;
  req.align = t.align;
  TextLayout layout = LayOutText(req, fonts_, &atlas_);
  if (!layout.face) return;

  // Unit vectors along the rect's top and left edges. Layout positions are measured along them,
  // which is how text follows a rotated rect without the layout knowing of it.
  glm::vec2 ux = across / req.box.x, uy = down / req.box.y;
  glm::vec2 origin = c[0];
  // Upright text lands on whole pixels, so glyphs map 1:1 onto the screen.
  const bool upright = std::abs(ux.y) < 1e-4f && std::abs(uy.x) < 1e-4f && ux.x > 0 && uy.y > 0;
  if (upright) origin = glm::round(origin);
  auto place = [&](glm::vec2 p) { return origin + ux * p.x + uy * p.y; };

  // Called once for the outline and once for the text itself, with the same pens but a different
  // face. Fetching a glyph can flush the queue through the atlas callback, so each quad is
  // appended right after its own lookup.
  auto emitGlyphs = [&](const FontFace& face, const Color* overrideColor) {
    for (const LaidGlyph& g : layout.glyphs) {
      const Glyph* glyph = fonts_.GetGlyph(face, g.codepoint);
      if (!glyph) glyph = fonts_.GetGlyph(face, g.codepoint);  // the atlas was full and has been cleared
      // Glyphs without a picture, such as a space, need no quad; the pens after them were already
      // set by the layout.
      if (!glyph || glyph->w == 0) continue;
      UiImage im;
      glm::vec2 tl = g.pen + glm::vec2(glyph->offsetX, glyph->offsetY);
      glm::vec2 size(glyph->w, glyph->h);
      im.corners[0] = place(tl);
      im.corners[1] = place(tl + glm::vec2(size.x, 0));
      im.corners[2] = place(tl + size);
      im.corners[3] = place(tl + glm::vec2(0, size.y));
      // The page's size now: finding this glyph may have grown it.
      const GlyphAtlas& page = fonts_.Atlas();
      im.uvRect = glm::vec4(glyph->atlasX, glyph->atlasY, glyph->atlasX + glyph->w, glyph->atlasY + glyph->h) /
                  glm::vec4(page.Width(), page.Height(), page.Width(), page.Height());
      im.sampling = UiSampling::Glyph;
      // An outline has one colour for the whole text but fades with each glyph: outline alpha 0.8
      // on a glyph of alpha 0.5 gives 0.4.
      Color col = overrideColor ? Color{overrideColor->r, overrideColor->g, overrideColor->b, overrideColor->a * g.color.a}
                                : g.color;
      im.color = Rgba(col);
      AppendImage(im, &vertices_);
    }
  };

  if (t.outlineColor.a > 0 && t.outlineWidth > 0) {
    int outlinePx = std::max(1, static_cast<int>(std::lround(t.outlineWidth * map.textScale)));
    // Uses the size the layout settled on, which autoSize may have made smaller than the requested
    // one; otherwise the outline would not match the letters. It is queued first so that the
    // letters cover its inner part.
    if (const FontFace* outlineFace = fonts_.Face(t.bold, layout.pixelSize, outlinePx)) emitGlyphs(*outlineFace, &t.outlineColor);
  }
  emitGlyphs(*layout.face, nullptr);

  if (!layout.sprites.empty() && atlasTexture_) {
    for (const LaidSprite& s : layout.sprites) {
      const AtlasSprite* sprite = atlas_.LabelSprite(s.index);
      if (!sprite) {
        LogOnce(LogLevel::Warning, "label-sprite:" + std::to_string(s.index),
                "rich text asks for label sprite " + std::to_string(s.index) + ", which the atlas does not have");
        continue;
      }
      UiImage im;
      im.corners[0] = place(s.topLeft);
      im.corners[1] = place(s.topLeft + glm::vec2(s.size.x, 0));
      im.corners[2] = place(s.topLeft + s.size);
      im.corners[3] = place(s.topLeft + glm::vec2(0, s.size.y));
      im.uvRect = atlas_.UvRect(*sprite);
      im.sampling = UiSampling::Sprite;
      // White leaves the sprite's own colours untouched, so a run's text colour does not tint it;
      // only the alpha carries over.
      im.color = {1, 1, 1, s.alpha};
      AppendImage(im, &vertices_);
    }
  }
}

}  // namespace trawl::backend
