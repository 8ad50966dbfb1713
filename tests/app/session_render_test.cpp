// A player's session, rendered: from a fresh save the bot plays three stages
// in a row through the real screens (menu, tutorial, stage, sale, win,
// continue, the next stage). At fixed moments of each stage the test takes a
// screenshot and looks at it as a player would, by properties rather than
// golden bytes: the boat and its net are in view and drawn (not fog or sky),
// water fills the lower half, and the camera stands where it stood on the
// first stage. Then a fifth win shows the new boat's reveal.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "backend/png_image.h"
#include "platform/space.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kStages = 3;
// Seconds into play of each stage at which the picture is taken.
const std::vector<double> kMoments = {3, 8};
// The sky and the fog it fades into.
constexpr int kFog[3] = {0xBD, 0xEB, 0xFF};

struct Probe {
  Vec3 cam{0}, camLocal{0}, camEuler{0}, boat{0}, net{0};
  float fov = 60;
  std::string shot;
};

std::string ProbeLines(const std::string& shot) {
  return "get GameManager.cam.position\n"
         "get GameManager.cam.localPosition\n"
         "get GameManager.cam.eulerAngles\n"
         "get GameManager.cam.fieldOfView\n"
         "get GameManager.Player.position\n"
         "get PlayerControl.net.position\n"
         "screenshot \"" + shot + "\"\n";
}

Vec3 ToVec(const nlohmann::json& v) { return {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()}; }

// Screen pixel (origin top-left) and depth of a world point, as the game's
// camera projects it.
Vec3 Project(const Probe& p, Vec3 world) {
  Vec3 v = Rotate(Inverse(Euler(p.camEuler)), world - p.cam);
  float halfH = std::tan(glm::radians(p.fov) * 0.5f);
  float halfW = halfH * float(kWidth) / float(kHeight);
  float z = std::fabs(v.z) < 1e-6f ? 1e-6f : v.z;
  return {(v.x / (z * halfW) * 0.5f + 0.5f) * kWidth, (0.5f - v.y / (z * halfH) * 0.5f) * kHeight, v.z};
}

int FogDistance(const uint8_t* px) {
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(px[c]) - kFog[c]));
  return d;
}

// Water: clearly blue-green and darker than the sky.
bool IsWater(const uint8_t* px) {
  int r = px[0], g = px[1], b = px[2];
  return b > r + 30 && g > r && FogDistance(px) > 40;
}

// Share of the pixels in a square around (x, y) that are not fog or sky.
double DrawnShare(const backend::Image& img, Vec3 at, int half) {
  int drawn = 0, all = 0;
  for (int y = int(at.y) - half; y <= int(at.y) + half; ++y)
    for (int x = int(at.x) - half; x <= int(at.x) + half; ++x) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      ++all;
      if (FogDistance(&img.rgba[(size_t(y) * img.width + x) * 4]) > 40) ++drawn;
    }
  return all ? double(drawn) / all : 0;
}

double WaterShareOfLowerHalf(const backend::Image& img) {
  int water = 0, all = 0;
  for (int y = img.height / 2; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x, ++all)
      if (IsWater(&img.rgba[(size_t(y) * img.width + x) * 4])) ++water;
  return all ? double(water) / all : 0;
}

std::string V(Vec3 v) {
  std::ostringstream s;
  s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
  return s.str();
}

// Runs `script` in a rendered game from a fresh save under `dir` and returns
// the value of every `get`, in order.
void RunScript(const fs::path& dir, const std::string& script, std::vector<nlohmann::json>* values) {
  fs::path file = dir / "session.trawl";
  std::ofstream(file) << script;
  fs::path out = dir / "out.txt", err = dir / "err.txt";
  // Leak checks off for the child only: the GL driver and D-Bus keep a few
  // allocations past exit that are not ours.
  std::string cmd = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 '" + std::string(TRAWL_BINARY_DIR) +
                    "/trawl' --script '" + file.string() + "' --screen " + std::to_string(kWidth) + "x" +
                    std::to_string(kHeight) + " --seed 2 --data-dir '" + (dir / "data").string() + "' >'" +
                    out.string() + "' 2>'" + err.string() + "'";
  int code = std::system(cmd.c_str());
  std::ifstream errIn(err);
  std::string errText((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
  ASSERT_EQ(code, 0) << errText;
  std::ifstream in(out);
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("path")) values->push_back(j.at("value"));
  }
}

TEST(RenderedSession, ThreeStagesInARowAreFramedAndDrawnAsTheFirst) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs under Xvfb)";
  fs::path dir = test::MakeTempDir("trawl-session");
  std::ostringstream script;
  script << "autoplay on\n";
  for (int stage = 1; stage <= kStages; ++stage) {
    script << "until GameManager.IsGameplay true 120\n";
    double at = 0;
    for (size_t m = 0; m < kMoments.size(); ++m) {
      script << "wait " << kMoments[m] - at << "\n";
      at = kMoments[m];
      script << ProbeLines((dir / ("stage" + std::to_string(stage) + "_" + std::to_string(m) + ".png")).string());
    }
    // Won, paid, counted, and back on the menu over the next stage.
    script << "until GameManager.Level " << stage + 1 << " 300\n"
           << "until UIManager.currState MENU 60\n"
           << "until UIManager.transition.activeSelf false 5\n"
           << "expect GameManager.WinLevel " << stage << "\n";
  }
  std::vector<nlohmann::json> values;
  ASSERT_NO_FATAL_FAILURE(RunScript(dir, script.str(), &values));
  const size_t perProbe = 6;
  ASSERT_EQ(values.size(), kStages * kMoments.size() * perProbe);

  std::vector<Probe> probes;
  for (int stage = 1; stage <= kStages; ++stage)
    for (size_t m = 0; m < kMoments.size(); ++m) {
      const nlohmann::json* v = &values[probes.size() * perProbe];
      Probe p;
      p.cam = ToVec(v[0]);
      p.camLocal = ToVec(v[1]);
      p.camEuler = ToVec(v[2]);
      p.fov = v[3].get<float>();
      p.boat = ToVec(v[4]);
      p.net = ToVec(v[5]);
      p.shot = (dir / ("stage" + std::to_string(stage) + "_" + std::to_string(m) + ".png")).string();
      probes.push_back(p);
    }

  for (size_t i = 0; i < probes.size(); ++i) {
    const Probe& p = probes[i];
    const Probe& first = probes[i % kMoments.size()];  // stage 1 at the same moment
    SCOPED_TRACE("stage " + std::to_string(i / kMoments.size() + 1) + " at " +
                 std::to_string(kMoments[i % kMoments.size()]) + " s: " + p.shot);
    // The camera rides on the rig as it did on the first stage; height and
    // depth follow the boat exactly, the sideways glide only lags.
    EXPECT_LT(glm::distance(p.camLocal, first.camLocal), 1e-3f) << "camera placed at " << V(p.camLocal)
                                                                  << " on its rig, " << V(first.camLocal) << " at first";
    Vec3 offset = p.cam - p.boat, firstOffset = first.cam - first.boat;
    EXPECT_NEAR(offset.y, firstOffset.y, 0.05f) << "camera " << V(p.cam) << ", boat " << V(p.boat);
    EXPECT_NEAR(offset.z, firstOffset.z, 0.05f) << "camera " << V(p.cam) << ", boat " << V(p.boat);
    EXPECT_NEAR(offset.x, firstOffset.x, 4.0f) << "camera " << V(p.cam) << ", boat " << V(p.boat);

    backend::Image img;
    std::string error;
    ASSERT_TRUE(backend::ReadPng(p.shot, &img, &error)) << error;
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    for (auto [what, world] : {std::pair{"boat", p.boat}, std::pair{"net", p.net}}) {
      Vec3 s = Project(p, world);
      bool inView = s.z > 0 && s.x >= 0 && s.x < kWidth && s.y >= 0 && s.y < kHeight;
      EXPECT_TRUE(inView) << "the " << what << " at " << V(world) << " projects to " << V(s);
      if (inView) {
        EXPECT_GT(DrawnShare(img, s, 6), 0.8) << "the " << what << " at pixel " << V(s) << " is drawn in fog colour";
      }
    }
    double water = WaterShareOfLowerHalf(img);
    EXPECT_GT(water, 0.6) << "water covers only " << water * 100 << " % of the lower half";
  }

  if (!HasFailure()) fs::remove_all(dir);  // kept to look at otherwise
}

// A fifth win reveals a new boat on a turntable; it must turn the boat this
// win earns, the one after those already unlocked, and no other.
TEST(RenderedSession, AFifthWinRevealsTheBoatItEarns) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs under Xvfb)";
  fs::path dir = test::MakeTempDir("trawl-reveal");
  std::ostringstream script;
  script << "until UIManager.mainMenu.activeSelf true 20\n"
         << "set GameManager.WinLevel 4\n"
         << "autoplay on\n"
         << "until UIWin.getSkin.activeSelf true 300\n"
         << "autoplay off\n"
         << "get GameManager.SkinUnlock\n";
  for (int s = 0; s < 6; ++s) script << "get GetSkin.skins[" << s << "].activeSelf\n";
  script << "wait 0.5\n"
         << "screenshot \"" << (dir / "reveal.png").string() << "\"\n";
  std::vector<nlohmann::json> values;
  ASSERT_NO_FATAL_FAILURE(RunScript(dir, script.str(), &values));
  ASSERT_EQ(values.size(), 7u);
  int unlocked = values[0].get<int>();
  ASSERT_GE(unlocked, 0);
  ASSERT_LT(unlocked, 5);
  for (int s = 0; s < 6; ++s)
    EXPECT_EQ(values[1 + s].get<bool>(), s == unlocked + 1)
        << "skin " << s << " on the turntable with " << unlocked << " unlocked before this reveal";

  // The card in the middle shows the turntable's picture: a boat's strong
  // colours, not only the pale card and its rays.
  backend::Image img;
  std::string error;
  ASSERT_TRUE(backend::ReadPng((dir / "reveal.png").string(), &img, &error)) << error;
  int strong = 0, all = 0;
  for (int y = kHeight / 2 - 120; y < kHeight / 2 + 120; ++y)
    for (int x = kWidth / 2 - 120; x < kWidth / 2 + 120; ++x, ++all) {
      const uint8_t* px = &img.rgba[(size_t(y) * img.width + x) * 4];
      if (std::max({px[0], px[1], px[2]}) - std::min({px[0], px[1], px[2]}) > 90) ++strong;
    }
  EXPECT_GT(double(strong) / all, 0.03) << "no boat on the reveal card: see " << dir / "reveal.png";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace trawl

