/*
 * Checks how an atlas description is parsed and how its sheet image is loaded, halved and
 * premultiplied. The parsing tests feed JSON text straight to ParseJson and look at the sprites or
 * the error text that come back. The loading tests write a PNG and a JSON file into a temporary
 * directory, call Load on the pair and compare the stored pixels with sums worked out here. kGood
 * serves both kinds, so its 64x32 size has to agree with the images that the loading tests write.
 */
#include "backend/sprite_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <unistd.h>

#include "support/param_name.h"

namespace trawl::backend {
namespace {

// Changing the size, the coin's rectangle or the order of labelSprites breaks expectations further
// down: the UV numbers, the label indices and the 64x32 sheets all follow from this text.
const char* kGood = R"({"width": 64, "height": 32, "padding": 2,
  "sprites": {"panel": {"x": 0, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 12]},
              "coin": {"x": 32, "y": 0, "w": 16, "h": 16}},
  "labelSprites": ["panel", "coin"]})";

TEST(SpriteAtlas, ReadsSpritesBordersAndLabelSprites) {
  SpriteAtlas a;
  std::string error;
  ASSERT_TRUE(a.ParseJson(kGood, "atlas.json", &error)) << error;
  const AtlasSprite* panel = a.Find("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->border, glm::vec4(8, 8, 8, 12));
  ASSERT_TRUE(a.Find("coin"));
  // The coin gives no border, which must read as four zeros and not as an error.
  EXPECT_EQ(a.Find("coin")->border, glm::vec4(0));
  // A label index counts along labelSprites, so 1 is the coin. An index one past the end or below
  // zero gives null.
  EXPECT_EQ(a.LabelSprite(1), a.Find("coin"));
  EXPECT_EQ(a.LabelSprite(2), nullptr);
  EXPECT_EQ(a.LabelSprite(-1), nullptr);
  EXPECT_EQ(a.Find("nope"), nullptr);
  // The rectangle comes as left, top, right, bottom in fractions of the sheet: 32/64, 0/32, 48/64
  // and 16/32.
  EXPECT_EQ(a.UvRect(*a.Find("coin")), glm::vec4(0.5f, 0, 0.75f, 0.5f));
}

// The problem is a piece of the expected message, not the whole of it, so the wording around it
// may change freely.
struct BadAtlas {
  const char* json;
  const char* problem;
};

// GoogleTest finds this by argument type and uses it to print a failing case readably.
void PrintTo(const BadAtlas& c, std::ostream* os) { *os << c.problem << " in " << c.json; }

class SpriteAtlasErrors : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(SpriteAtlasErrors, NameTheFileAndThePlace) {
  SpriteAtlas a;
  std::string error;
  EXPECT_FALSE(a.ParseJson(GetParam().json, "Sprites/atlas.json", &error));
  // Searching backwards from position 0 can only match at the start, so this demands the file name
  // as a prefix.
  EXPECT_EQ(error.rfind("Sprites/atlas.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
  // A description that fails must leave no sprites behind, even when the mistake comes after a
  // valid sprite, as in the labelSprites case.
  EXPECT_TRUE(a.Empty());
}

// Places are written as JSON Pointers, hence "a/b" appearing as a~1b. 1e400 is too big for a
// double and fails in the JSON parser, while 1e300 parses and must be refused as a width. Border
// values 0 and 2 add up across, 1 and 3 down: [8,40,8,40] needs 80 rows in a sprite 64 high. The
// index in each test name keeps names unique where two cases expect the same problem text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteAtlasErrors,
    ::testing::Values(BadAtlas{"{", "/: not valid JSON"}, BadAtlas{"[1]", "not a JSON object"},
                      BadAtlas{R"({"width":0,"height":4,"sprites":{}})", "/width"},
                      BadAtlas{R"({"width":1e400,"height":4,"sprites":{}})", "/width: not valid JSON: number overflow"},
                      BadAtlas{R"({"width":1e300,"height":4,"sprites":{}})", "/width"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":2147483647,"y":0,"w":4,"h":4}}})",
                               "/sprites/a needs"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":0,"y":0,"w":4,"h":4,"border":[1e300,0,0,0]}}})",
                               "/sprites/a/border/0"},
                      BadAtlas{R"({"width":4,"height":4})", "/sprites must be an object"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":0,"y":0,"w":4}}})", "/sprites/a needs"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":2,"y":0,"w":4,"h":4}}})", "/sprites/a lies outside"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":0,"y":0,"w":4,"h":4,"border":[1,2]}}})",
                               "/sprites/a/border"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":0,"y":0,"w":4,"h":4}},"labelSprites":["b"]})",
                               "/labelSprites/0 names 'b'"},
                      BadAtlas{R"({"width":128,"height":128,"sprites":{"a":{"x":0,"y":0,"w":128,"h":128,"border":[100000,0,0,0]}}})",
                               "/sprites/a/border: the corners (100000 + 0 across, 0 + 0 down) do not fit in the 128x128"},
                      BadAtlas{R"({"width":128,"height":128,"sprites":{"a":{"x":0,"y":0,"w":128,"h":64,"border":[8,40,8,40]}}})",
                               "/sprites/a/border: the corners"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a/b":{"x":9,"y":0,"w":4,"h":4}}})",
                               "/sprites/a~1b lies outside"},
                      BadAtlas{R"({"width":4,"height":4,"sprites":{"a":{"x":0,"y":0,"w":4,"h":4},"a":{"x":0,"y":0,"w":2,"h":2}}})",
                               "/sprites/a: the key \"a\" is given twice in this object"}),
    [](const auto& info) { return "Case" + std::to_string(info.index) + "_" + test::ParamName(info.param.problem); });

TEST(SpriteAtlas, LoadChecksTheImageAgainstTheDescription) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("trawl_sprite_atlas_test." + std::to_string(getpid()));
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before Load reads it.
  std::ofstream(dir / "atlas.json") << kGood;
  Image small;
  small.width = 32;
  small.height = 32;
  small.rgba.assign(32 * 32 * 4, 255);
  std::string error;
  ASSERT_TRUE(WritePng((dir / "atlas.png").string(), small, &error)) << error;
  SpriteAtlas a;
  EXPECT_FALSE(a.Load((dir / "atlas.png").string(), (dir / "atlas.json").string(), &error));
  // The message has to give both sizes, the image's and the description's.
  EXPECT_NE(error.find("32x32"), std::string::npos) << error;
  EXPECT_NE(error.find("64x32"), std::string::npos) << error;

  // The right size loads, premultiplied.
  Image good;
  good.width = 64;
  good.height = 32;
  good.rgba.assign(64 * 32 * 4, 0);
  // Red 200 at alpha 128 premultiplies to 200 * 128 / 255, about 100.4, which is stored as 100.
  good.Pixel(1, 1)[0] = 200;
  good.Pixel(1, 1)[3] = 128;
  ASSERT_TRUE(WritePng((dir / "atlas.png").string(), good, &error)) << error;
  ASSERT_TRUE(a.Load((dir / "atlas.png").string(), (dir / "atlas.json").string(), &error)) << error;
  EXPECT_EQ(a.Pixels().Pixel(1, 1)[0], 100);
  // The same atlas object is loaded again here, so an earlier success must not hide the missing
  // image.
  EXPECT_FALSE(a.Load((dir / "missing.png").string(), (dir / "atlas.json").string(), &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  fs::remove_all(dir);
}

// The sheet's level below full size and its premultiplied colours, against
// the sums worked out sample by sample (clamped at the edges), on images
// whose pixels are opaque, clear or in between.
TEST(SpriteAtlas, HalvingAndPremultiplyingGiveThePlainSums) {
  // The fixed seed gives the same images on every run, so a failure can be repeated.
  std::mt19937 random(7);
  auto noise = [&](int w, int h) {
    Image im;
    im.width = w;
    im.height = h;
    im.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < im.rgba.size(); ++i) {
      // For an alpha byte, 0 to 84 becomes 0, 85 to 169 becomes 255, and 170 upwards stays as
      // drawn. Colour bytes are kept as they are.
      const unsigned v = random() % 256;
      // A third of the alphas opaque and a third clear, as on a sheet.
      im.rgba[i] = static_cast<uint8_t>(i % 4 == 3 && v < 170 ? (v < 85 ? 0 : 255) : v);
    }
    return im;
  };
  // The odd and one-pixel sizes test the edges. Width 7 halves to 3, so column 6 is never read.
  // With height 1, the lower samples clamp to row 0, which then counts twice.
  for (auto [w, h] : {std::pair{64, 32}, {7, 5}, {2, 2}, {1, 9}, {9, 1}, {1, 1}}) {
    const Image in = noise(w, h);
    const Image half = HalveImage(in);
    ASSERT_EQ(half.width, std::max(1, w / 2));
    ASSERT_EQ(half.height, std::max(1, h / 2));
    for (int y = 0; y < half.height; ++y) {
      for (int x = 0; x < half.width; ++x) {
        for (int c = 0; c < 4; ++c) {
          unsigned sum = 0;
          for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
            sum += in.Pixel(std::min(2 * x + dx, w - 1), std::min(2 * y + dy, h - 1))[c];
          // Adding 2 before dividing rounds to nearest with halves going up: a sum of 6 gives 2, a
          // sum of 5 gives 1.
          ASSERT_EQ(half.Pixel(x, y)[c], (sum + 2) / 4) << w << "x" << h << " at " << x << "," << y << " channel " << c;
        }
      }
    }
  }

  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("trawl_sprite_atlas_sums." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "atlas.json") << kGood;
  const Image sheet = noise(64, 32);
  std::string error;
  ASSERT_TRUE(WritePng((dir / "atlas.png").string(), sheet, &error)) << error;
  SpriteAtlas a;
  ASSERT_TRUE(a.Load((dir / "atlas.png").string(), (dir / "atlas.json").string(), &error)) << error;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      const uint8_t* from = sheet.Pixel(x, y);
      const uint8_t* got = a.Pixels().Pixel(x, y);
      // Adding 127 rounds the division by 255 to nearest. A clear pixel gives 127 / 255, which is
      // 0, so its colour is dropped whatever it was.
      for (int c = 0; c < 3; ++c) ASSERT_EQ(got[c], (from[c] * from[3] + 127) / 255) << x << "," << y << " channel " << c;
      ASSERT_EQ(got[3], from[3]);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trawl::backend
