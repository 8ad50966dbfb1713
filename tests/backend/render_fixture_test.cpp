// The shared render-test fixture, and checks of its comparison helpers.
#include "backend/render_fixture.h"

#include "backend/log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include <unistd.h>

namespace trawl::backend::testing {

namespace fs = std::filesystem;

// Static, so the suites built on this fixture share one window. A non-empty skipReason records
// that opening failed, which also stops later suites from trying again.
std::unique_ptr<Window> RenderTest::window;
std::string RenderTest::skipReason;

// Averaging the logarithms gives the geometric mean of the two ratios. For 540x960 both are
// log2(0.5) = -1, so scale is 0.5 and the canvas 1080x1920. Both sides of `screen` must be above
// zero, or the logarithm has no finite value.
glm::vec2 CanvasFor(glm::ivec2 screen) {
  const float logW = std::log2(static_cast<float>(screen.x) / 1080.0f);
  const float logH = std::log2(static_cast<float>(screen.y) / 1920.0f);
  const float scale = std::exp2((logW + logH) * 0.5f);
  return glm::vec2(screen) / scale;
}

namespace {

// One atlas entry: `paint` is called once per pixel in the sprite's own coordinates, with y
// growing downwards, and `border` goes into the atlas JSON unchanged.
struct Sprite {
  std::string name;
  int w, h;
  std::array<int, 4> border;
  std::function<glm::vec4(float x, float y)> paint;  // straight RGBA at a pixel centre
};

// Signed distance in pixels to a rounded rectangle's edge, negative inside. It measures to the
// rectangle shrunk by r, then takes r off again. For the panel the shrunk half size is 47 - 32 =
// 15, so the centre gives -15 - 32 = -47, its distance to the edge. r must not exceed half the
// shorter side; the pill uses exactly half, 15 of 30.
float RoundRectDistance(glm::vec2 p, glm::vec2 lo, glm::vec2 hi, float r) {
  glm::vec2 c = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f - glm::vec2(r);
  glm::vec2 q = glm::abs(p - c) - half;
  return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

glm::vec4 Hex(uint32_t rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// Blends straight, not premultiplied, colours, so the weighted sum is divided by the resulting
// alpha. Where both layers are fully transparent that would divide by zero, hence the early
// return.
glm::vec4 Over(glm::vec4 top, glm::vec4 bottom) {
  float a = top.a + bottom.a * (1 - top.a);
  if (a <= 0) return glm::vec4(0);
  glm::vec3 rgb = (glm::vec3(top) * top.a + glm::vec3(bottom) * bottom.a * (1 - top.a)) / a;
  return {rgb, a};
}

// The order here is the order from left to right in the atlas. The shapes other than "white" stop
// a pixel short of their sprite's edges, which leaves room for the soft outline.
std::vector<Sprite> TestSprites() {
  std::vector<Sprite> s;
  s.push_back({"white", 4, 4, {1, 1, 1, 1}, [](float, float) { return glm::vec4(1); }});
  s.push_back({"panel", 96, 96, {36, 36, 36, 36}, [](float x, float y) {
                 return glm::vec4(1, 1, 1, Cover(RoundRectDistance({x, y}, {1, 1}, {95, 95}, 32)));
               }});
  s.push_back({"button", 96, 104, {36, 36, 36, 44}, [](float x, float y) {
                 // The lip is the body's shape moved 8 pixels down, so an 8-pixel grey strip shows
                 // below the white body.
                 glm::vec4 lip = Hex(0xB8C2C6, Cover(RoundRectDistance({x, y}, {1, 9}, {95, 103}, 32)));
                 glm::vec4 body = Hex(0xFFFFFF, Cover(RoundRectDistance({x, y}, {1, 1}, {95, 95}, 32)));
                 return Over(body, lip);
               }});
  s.push_back({"circle", 64, 64, {0, 0, 0, 0}, [](float x, float y) {
                 return glm::vec4(1, 1, 1, Cover(glm::length(glm::vec2(x, y) - glm::vec2(32)) - 31));
               }});
  s.push_back({"coin", 64, 64, {0, 0, 0, 0}, [](float x, float y) {
                 float d = glm::length(glm::vec2(x, y) - glm::vec2(32));
                 glm::vec4 rim = Hex(0xC98A00, Cover(d - 31));
                 glm::vec4 face = Hex(0xFFC83D, Cover(d - 26));
                 // Taking the absolute value around radius 17 makes a ring, from 14.5 to 19.5,
                 // instead of a disc.
                 glm::vec4 shine = Hex(0xFFE08A, Cover(std::abs(d - 17) - 2.5f));
                 return Over(shine, Over(face, rim));
               }});
  s.push_back({"toggle_knob", 64, 64, {0, 0, 0, 0}, [](float x, float y) {
                 float d = glm::length(glm::vec2(x, y) - glm::vec2(32));
                 // The dark disc is a quarter opaque and shows as a soft rim between radius 26 and
                 // 31; the white face covers the rest of it.
                 return Over(Hex(0xFFFFFF, Cover(d - 26)), Hex(0x243447, 0.25f * Cover(d - 31)));
               }});
  s.push_back({"pill", 64, 32, {16, 16, 16, 16}, [](float x, float y) {
                 return glm::vec4(1, 1, 1, Cover(RoundRectDistance({x, y}, {1, 1}, {63, 31}, 15)));
               }});
  return s;
}

}  // namespace

// Lays the sprites out in one row: a first pass finds the atlas size, a second paints them and
// records their rectangles. A failed atlas write leaves the function at once, so no JSON or models
// follow it.
void WriteTestContent(const std::string& contentDir) {
  // Transparent pixels on each side of a sprite, so neighbours lie 4 apart and filtering at an
  // edge does not pick up the next sprite's colour.
  const int pad = 2;
  std::vector<Sprite> sprites = TestSprites();
  int width = 0, height = 0;
  for (const Sprite& s : sprites) {
    width += s.w + 2 * pad;
    height = std::max(height, s.h + 2 * pad);
  }
  Image atlas;
  atlas.width = width;
  atlas.height = height;
  atlas.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  nlohmann::json json = {{"width", width}, {"height", height}, {"sprites", nlohmann::json::object()}};
  int x0 = 0;
  for (const Sprite& s : sprites) {
    for (int y = 0; y < s.h; ++y) {
      for (int x = 0; x < s.w; ++x) {
        // Adding 0.5 samples at the pixel's centre, where Cover's ramp is meant to be read. The
        // clamp keeps the rounded value within a byte.
        glm::vec4 c = glm::clamp(s.paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
        uint8_t* p = atlas.Pixel(x0 + pad + x, pad + y);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(std::lround(c[i] * 255));
      }
    }
    // The rectangle leaves out the padding, while x0 steps over it on both sides: a 64-pixel
    // sprite advances the row by 68.
    json["sprites"][s.name] = {{"x", x0 + pad}, {"y", pad}, {"w", s.w}, {"h", s.h}, {"border", s.border}};
    x0 += s.w + 2 * pad;
  }
  // Rich text's <sprite=22> is the coin, as in the game's atlas.
  std::vector<std::string> labels(22, "circle");
  // The 22 entries before it take indices 0 to 21, so the coin lands on 22.
  labels.push_back("coin");
  json["labelSprites"] = labels;
  fs::create_directories(contentDir + "/Sprites");
  std::string error;
  ASSERT_TRUE(WritePng(contentDir + "/Sprites/atlas.png", atlas, &error)) << error;
  std::ofstream(contentDir + "/Sprites/atlas.json") << json.dump(1);
  fs::create_directories(contentDir + "/Models");
  std::ofstream(contentDir + "/Models/TestTriangle.obj") << "v -1 -1 0 0 1 0\nv 1 -1 0 0 1 0\nv 0 1 0 0 1 0\nf 1 2 3\n";
  // The face names vertex 7 of two, which makes the model fail to load.
  std::ofstream(contentDir + "/Models/Broken.obj") << "v 0 0 0\nv 1 0 0\nf 1 2 7\n";
  // A green square whose far twin is red, so a picture tells which one drew;
  // and one whose twin is broken.
  const char* square = "v -1 -1 0 0 1 0\nv 1 -1 0 0 1 0\nv 1 1 0 0 1 0\nv -1 1 0 0 1 0\nf 1 2 3 4\n";
  std::ofstream(contentDir + "/Models/Twin.obj") << square;
  std::ofstream(contentDir + "/Models/Twin.far.obj") << "v -1 -1 0 1 0 0\nv 1 -1 0 1 0 0\nv 1 1 0 1 0 0\nv -1 1 0 1 0 0\nf 1 2 3 4\n";
  std::ofstream(contentDir + "/Models/BrokenTwin.obj") << square;
  std::ofstream(contentDir + "/Models/BrokenTwin.far.obj") << "v 0 0 0\nf 1 2 3\n";
}

// One per process: ctest runs tests side by side, each writing its own copy.
std::string RenderTest::ContentDir() {
  return (fs::path(TRAWL_BINARY_DIR) / ("backend-test-content." + std::to_string(getpid()))).string();
}

// gtest calls this once for each suite; the first call opens the window or records why it could
// not, and later calls return at once.
void RenderTest::SetUpTestSuite() {
  if (window || !skipReason.empty()) return;
  WriteTestContent(ContentDir());
  WindowOptions options;
  options.sizeGiven = true;
  options.hidden = true;
  options.vsync = false;
  options.msaaSamples = 4;  // the references are anti-aliased, whatever the GL
  options.contentDir = ContentDir();
  std::string error;
  window = Window::Open(options, &error);
  if (!window) skipReason = "no display to render on (" + error + "); render tests skipped";
}

// Nothing closes here because the next suite draws in the same window.
void RenderTest::TearDownTestSuite() {}

namespace {
// The shared window closes once every suite is done, before SDL goes away.
class CloseSharedWindow : public ::testing::Environment {
 public:
  void TearDown() override { RenderTest::CloseWindow(); }
};
// gtest takes ownership of environments it is given.
const auto* const kCloseSharedWindow = ::testing::AddGlobalTestEnvironment(new CloseSharedWindow);
}  // namespace

// Public because the environment that calls it is not a fixture. It also runs when no window was
// opened, to remove the content folder; the error code form keeps a failed removal from throwing.
void RenderTest::CloseWindow() {
  window.reset();
  std::error_code ec;
  fs::remove_all(ContentDir(), ec);
}

// A skip here keeps the test body from running, but gtest still calls TearDown, so teardown code
// cannot count on a window. Setting the size again undoes whatever the previous test left.
void RenderTest::SetUp() {
  if (!window) GTEST_SKIP() << skipReason;
  // Debug builds check GL after every pass; any GL error fails the test.
  trawl::Log::SetSink([this](LogLevel level, const std::string& message) {
    if (level == LogLevel::Error && message.find("OpenGL error") != std::string::npos) errors.push_back(message);
  });
  ASSERT_TRUE(ResizeTo(540, 960));
}

void RenderTest::TearDown() {
  // The sink holds a pointer to this fixture object, which gtest destroys after the test, so it
  // has to go before then.
  trawl::Log::SetSink(nullptr);
  for (const std::string& e : errors) ADD_FAILURE() << e;
}

// A window system may apply a resize later, and the new size is seen only after events are pumped.
// The loop polls up to 400 times with 5 ms waits, about two seconds, then records a failure as
// well as returning false.
bool RenderTest::ResizeTo(int width, int height) {
  window->Resize(width, height);
  for (int i = 0; i < 400; ++i) {
    window->PumpEvents();
    if (window->DrawableSize() == glm::ivec2(width, height)) return true;
    SDL_Delay(5);
  }
  ADD_FAILURE() << "the window did not reach " << width << "x" << height << " (it is " << window->DrawableSize().x << "x"
                << window->DrawableSize().y << ")";
  return false;
}

Image RenderTest::Draw(const RenderFrame& frame) {
  window->Render(frame);
  return window->CaptureLastFrame();
}

// A pixel counts once however many of its channels differ, and alpha is ignored. Pictures of
// different size give 1.0, the worst result, and two empty ones give 0.
double DifferingShare(const Image& a, const Image& b, int tolerance) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  size_t differing = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int{a.rgba[i + c]} - int{b.rgba[i + c]}) > tolerance) {
        ++differing;
        break;
      }
    }
  }
  return a.rgba.empty() ? 0.0 : static_cast<double>(differing) / static_cast<double>(a.rgba.size() / 4);
}

// The picture is saved before anything can fail, so it is there to look at when the reference is
// missing or differs. In update mode it replaces the reference and nothing is compared.
void ExpectMatchesReference(const Image& image, const std::string& name, int tolerance, double allowed) {
  const fs::path out = fs::path(TRAWL_BINARY_DIR) / "backend-render";
  fs::create_directories(out);
  std::string error;
  ASSERT_TRUE(WritePng((out / (name + ".png")).string(), image, &error)) << error;
  const fs::path reference = fs::path(TRAWL_SOURCE_DIR) / "tests/backend/reference" / (name + ".png");
  const char* update = std::getenv("TRAWL_UPDATE_REFERENCES");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(WritePng(reference.string(), image, &error)) << error;
    return;
  }
  Image expected;
  ASSERT_TRUE(ReadPng(reference.string(), &expected, &error))
      << error << " (draw it with TRAWL_UPDATE_REFERENCES=1 and look at it before committing)";
  // The difference map below reads both pictures at the same offsets, so equal sizes must be
  // settled first.
  ASSERT_EQ(expected.width, image.width);
  ASSERT_EQ(expected.height, image.height);
  const double share = DifferingShare(image, expected, tolerance);
  if (share > allowed) {
    Image diff = image;
    for (size_t i = 0; i < diff.rgba.size(); i += 4) {
      int worst = 0;
      for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{image.rgba[i + c]} - int{expected.rgba[i + c]}));
      // Pixels past the tolerance get full red; the others keep a dim image, a third of the
      // picture's green, to show where they are.
      diff.rgba[i] = static_cast<uint8_t>(worst > tolerance ? 255 : 0);
      diff.rgba[i + 1] = diff.rgba[i + 2] = static_cast<uint8_t>(image.rgba[i + 1] / 3);
    }
    // The result is ignored: a map that cannot be written must not hide the comparison's own
    // failure below.
    WritePng((out / (name + ".diff.png")).string(), diff, &error);
  }
  EXPECT_LE(share, allowed) << name << ": " << share * 100 << "% of pixels differ from " << reference
                         << "; the picture drawn is in " << out;
}

namespace {

Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Image im;
  im.width = w;
  im.height = h;
  for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), {r, g, b, 255});
  return im;
}

// Of 100 pixels, one differs by exactly 24 and passes, while those differing by 25 and 40 count,
// giving 0.02. Each change is in another channel, so all three are shown to be looked at.
TEST(ReferenceComparison, CountsOnlyPixelsBeyondTheTolerance) {
  Image a = Solid(10, 10, 100, 100, 100);
  Image b = a;
  b.Pixel(0, 0)[0] = 124;  // at the tolerance: alike
  b.Pixel(1, 0)[1] = 125;  // past it
  b.Pixel(2, 0)[2] = 60;
  EXPECT_DOUBLE_EQ(DifferingShare(a, b, 24), 0.02);
  EXPECT_DOUBLE_EQ(DifferingShare(a, Solid(10, 9, 100, 100, 100), 24), 1.0) << "different sizes never match";
}

TEST(ReferenceComparison, CanvasMatchesWidthAndHeightEqually) {
  EXPECT_NEAR(CanvasFor({1080, 1920}).x, 1080, 1e-3);
  EXPECT_NEAR(CanvasFor({540, 960}).y, 1920, 1e-3);
  // A square screen shows the even weighting: the scale is 800 / 1440, so both sides become 1440,
  // the square root of 1080 * 1920. Matching width alone would give 1080, height alone 1920.
  glm::vec2 square = CanvasFor({800, 800});
  EXPECT_NEAR(square.x, square.y, 1e-3);
  EXPECT_NEAR(square.x, std::sqrt(1080.0f * 1920.0f), 1e-1);
}

}  // namespace

}  // namespace trawl::backend::testing
