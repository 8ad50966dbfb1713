#include "backend/sprite_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/param_name.h"

namespace trawl::backend {
namespace {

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
  EXPECT_EQ(a.Find("coin")->border, glm::vec4(0));
  EXPECT_EQ(a.LabelSprite(1), a.Find("coin"));
  EXPECT_EQ(a.LabelSprite(2), nullptr);
  EXPECT_EQ(a.LabelSprite(-1), nullptr);
  EXPECT_EQ(a.Find("nope"), nullptr);
  EXPECT_EQ(a.UvRect(*a.Find("coin")), glm::vec4(0.5f, 0, 0.75f, 0.5f));
}

struct BadAtlas {
  const char* json;
  const char* problem;
};

void PrintTo(const BadAtlas& c, std::ostream* os) { *os << c.problem << " in " << c.json; }

class SpriteAtlasErrors : public ::testing::TestWithParam<BadAtlas> {};

TEST_P(SpriteAtlasErrors, NameTheFileAndThePlace) {
  SpriteAtlas a;
  std::string error;
  EXPECT_FALSE(a.ParseJson(GetParam().json, "Sprites/atlas.json", &error));
  EXPECT_EQ(error.rfind("Sprites/atlas.json: ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
  EXPECT_TRUE(a.Empty());
}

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
  fs::path dir = fs::temp_directory_path() / ("trawl_sprite_atlas_test." + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "atlas.json") << kGood;
  Image small;
  small.width = 32;
  small.height = 32;
  small.rgba.assign(32 * 32 * 4, 255);
  std::string error;
  ASSERT_TRUE(WritePng((dir / "atlas.png").string(), small, &error)) << error;
  SpriteAtlas a;
  EXPECT_FALSE(a.Load((dir / "atlas.png").string(), (dir / "atlas.json").string(), &error));
  EXPECT_NE(error.find("32x32"), std::string::npos) << error;
  EXPECT_NE(error.find("64x32"), std::string::npos) << error;

  // The right size loads, premultiplied.
  Image good;
  good.width = 64;
  good.height = 32;
  good.rgba.assign(64 * 32 * 4, 0);
  good.Pixel(1, 1)[0] = 200;
  good.Pixel(1, 1)[3] = 128;
  ASSERT_TRUE(WritePng((dir / "atlas.png").string(), good, &error)) << error;
  ASSERT_TRUE(a.Load((dir / "atlas.png").string(), (dir / "atlas.json").string(), &error)) << error;
  EXPECT_EQ(a.Pixels().Pixel(1, 1)[0], 100);
  EXPECT_FALSE(a.Load((dir / "missing.png").string(), (dir / "atlas.json").string(), &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace trawl::backend
