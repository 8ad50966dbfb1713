// Textures made level by level into storage sized for exactly those levels:
// each level holds the pixels given for it, at the size the half-size
// images (HalveImage) come in, odd sides included.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "backend/gl.h"
#include "backend/render_fixture.h"
#include "backend/sprite_atlas.h"
#include "backend/texture.h"

namespace trawl::backend::testing {
namespace {

using TextureLevels = RenderTest;

Image Pattern(int w, int h, uint8_t seed) {
  Image im;
  im.width = w;
  im.height = h;
  im.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < im.rgba.size(); ++i) im.rgba[i] = static_cast<uint8_t>(seed + i * 7);
  return im;
}

std::vector<uint8_t> ReadLevel(int level, glm::ivec2* size) {
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &size->x);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &size->y);
  std::vector<uint8_t> out(static_cast<size_t>(size->x) * size->y * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

TEST_F(TextureLevels, EachLevelHoldsItsOwnPixelsAtTheHalvedSize) {
  if (!window) GTEST_SKIP() << skipReason;
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{8, 4}, Case{5, 3}, Case{1, 7}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const Image full = Pattern(c.w, c.h, 11);
    Image half = HalveImage(full);
    half.rgba = Pattern(half.width, half.height, 200).rgba;  // unlike level 0's, so a mix-up shows
    Texture t;
    t.CreateLevels(c.w, c.h, 2, GL_RGBA8);
    t.Upload(0, GL_RGBA, full.rgba.data());
    t.Upload(1, GL_RGBA, half.rgba.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glm::ivec2 size;
    EXPECT_EQ(ReadLevel(0, &size), full.rgba);
    EXPECT_EQ(size, glm::ivec2(c.w, c.h));
    EXPECT_EQ(ReadLevel(1, &size), half.rgba);
    EXPECT_EQ(size, glm::ivec2(half.width, half.height));
    // Nothing is reserved past the levels asked for.
    GLint levels = 0, maxLevel = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_LEVELS, &levels);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    EXPECT_EQ(levels, 2);
    EXPECT_EQ(maxLevel, 1);
  }
}

}  // namespace
}  // namespace trawl::backend::testing
