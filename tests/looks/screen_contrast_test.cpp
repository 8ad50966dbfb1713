// Every caption of the real screens, drawn by the real renderer, read as a
// player reads it: the colour of its letters against the pixels right behind
// them (WCAG relative-luminance contrast). A caption on a button that cannot
// be pressed may be quieter, but still has to be read.
//
// Each frame is drawn twice, with and without its captions: a pixel that the
// captions change is a letter pixel, and the picture without them tells what
// lies behind it.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backend/window.h"
#include "platform/internal/render_gather.h"
#include "platform/ui/selectable.h"
#include "screens/booted_game.h"

namespace trawl {
namespace {

constexpr int kWidth = 540, kHeight = 960;
constexpr double kReadable = 4.5, kReadableDisabled = 3.0;

double Channel(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(double r, double g, double b) {
  return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}
double Contrast(double l1, double l2) { return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05); }

std::string Caption(const UIText& t) {
  std::string s;
  for (const TextRun& r : t.runs) s += r.sprite >= 0 ? "<sprite>" : r.text;
  return s;
}

struct Reading {
  std::string caption;
  double contrast = 0;
  double needed = kReadable;
  int letterPixels = 0;
};

class ScreenContrast : public test::BootedGame {
 protected:
  static void SetUpTestSuite() {
    backend::WindowOptions wo;
    wo.width = kWidth;
    wo.height = kHeight;
    wo.sizeGiven = true;
    wo.hidden = true;
    wo.vsync = false;
    wo.contentDir = TRAWL_SOURCE_CONTENT;
    std::string error;
    window = backend::Window::Open(wo, &error);
    if (!window) skipReason = "no display to render on (" + error + ")";
  }
  static void TearDownTestSuite() { window.reset(); }

  ScreenContrast() { options.screen = {kWidth, kHeight}; }

  void SetUp() override {
    if (!window) GTEST_SKIP() << skipReason;
    BootedGame::SetUp();
  }

  backend::Image Draw(const RenderFrame& f) {
    window->Render(f);
    return window->CaptureLastFrame();
  }

  // Rects of the buttons that cannot be pressed now, in the frame's canvas
  // pixels (y down; the layout's own run up).
  std::vector<std::pair<glm::vec2, glm::vec2>> DisabledRects(float canvasHeight) {
    std::vector<std::pair<glm::vec2, glm::vec2>> out;
    for (Selectable* s : FindObjectsOfType<Selectable>()) {
      if (s->interactable || !s->gameObject()->activeInHierarchy()) continue;
      auto* rect = dynamic_cast<RectTransform*>(s->transform());
      Canvas* canvas = rect ? Canvas::Of(rect) : nullptr;
      if (!canvas) continue;
      canvas->UpdateLayout();
      glm::vec2 c[4];
      canvas->GetCanvasCorners(rect, c);
      glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
      glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
      out.push_back({{lo.x, canvasHeight - hi.y}, {hi.x, canvasHeight - lo.y}});
    }
    return out;
  }

  // One reading per caption that shows on the screen as it is now.
  std::vector<Reading> Read() {
    RenderFrame frame = engine->Service<RenderGather>().Build();
    RenderFrame bare = frame;
    bare.ui.erase(std::remove_if(bare.ui.begin(), bare.ui.end(),
                                 [](const UICommand& c) { return c.kind == UICommand::Kind::Text; }),
                  bare.ui.end());
    backend::Image with = Draw(frame), without = Draw(bare);
    EXPECT_FALSE(with.Empty());
    if (with.Empty() || without.width != with.width || without.height != with.height) return {};
    const float scale = float(with.width) / frame.canvasSize.x;
    auto disabled = DisabledRects(frame.canvasSize.y);

    // A dialog's veil over the whole screen: what lies under it is not for
    // reading now, only what is drawn after it.
    size_t first = 0;
    for (size_t i = 0; i < frame.ui.size(); ++i) {
      const UICommand& c = frame.ui[i];
      if (c.kind != UICommand::Kind::Quad || c.quad.color.a < 0.3f) continue;
      glm::vec2 lo = glm::min(glm::min(c.quad.corners[0], c.quad.corners[1]), glm::min(c.quad.corners[2], c.quad.corners[3]));
      glm::vec2 hi = glm::max(glm::max(c.quad.corners[0], c.quad.corners[1]), glm::max(c.quad.corners[2], c.quad.corners[3]));
      if (lo.x <= 1 && lo.y <= 1 && hi.x >= frame.canvasSize.x - 1 && hi.y >= frame.canvasSize.y - 1) first = i;
    }
    std::vector<Reading> out;
    for (size_t i = first; i < frame.ui.size(); ++i) {
      const UICommand& c = frame.ui[i];
      if (c.kind != UICommand::Kind::Text) continue;
      const UIText& t = c.text;
      Reading r;
      r.caption = Caption(t);
      if (r.caption.find_first_not_of(" ") == std::string::npos) continue;
      glm::vec2 lo = glm::min(glm::min(t.corners[0], t.corners[1]), glm::min(t.corners[2], t.corners[3]));
      glm::vec2 hi = glm::max(glm::max(t.corners[0], t.corners[1]), glm::max(t.corners[2], t.corners[3]));
      glm::vec2 mid = (lo + hi) * 0.5f;
      for (auto& [dlo, dhi] : disabled)
        if (mid.x >= dlo.x && mid.x <= dhi.x && mid.y >= dlo.y && mid.y <= dhi.y) r.needed = kReadableDisabled;
      // Letters in an outline are read against the outline (as thick as
      // the strokes at these sizes), seen over what is behind it.
      const bool outlined = t.outlineColor.a > 0 && t.outlineWidth > 0;
      std::vector<double> contrasts;
      for (const TextRun& run : t.runs) {
        if (run.sprite >= 0 || run.text.empty() || run.color.a <= 0.01f) continue;
        int x0 = std::max(0, int(std::floor(lo.x * scale))), x1 = std::min(with.width, int(std::ceil(hi.x * scale)));
        int y0 = std::max(0, int(std::floor(lo.y * scale))), y1 = std::min(with.height, int(std::ceil(hi.y * scale)));
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            const uint8_t* a = with.Pixel(x, y);
            const uint8_t* b = without.Pixel(x, y);
            int d = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
            if (d < 24) continue;  // not a letter (or an edge too faint to matter)
            double br = b[0] / 255.0, bg = b[1] / 255.0, bb = b[2] / 255.0;
            if (outlined) {
              const double oa = t.outlineColor.a;
              br = t.outlineColor.r * oa + br * (1 - oa);
              bg = t.outlineColor.g * oa + bg * (1 - oa);
              bb = t.outlineColor.b * oa + bb * (1 - oa);
            }
            // A see-through caption is seen blended over what is behind it.
            double al = run.color.a;
            double fr = run.color.r * al + br * (1 - al), fg = run.color.g * al + bg * (1 - al),
                   fb = run.color.b * al + bb * (1 - al);
            contrasts.push_back(Contrast(Luminance(fr, fg, fb), Luminance(br, bg, bb)));
          }
      }
      if (contrasts.empty()) continue;  // drawn off screen or fully covered
      // The worst tenth of the letter pixels: a stray pixel over a panel's
      // edge does not decide, a word half over a light patch does.
      std::sort(contrasts.begin(), contrasts.end());
      r.letterPixels = int(contrasts.size());
      r.contrast = contrasts[contrasts.size() / 10];
      out.push_back(r);
    }
    return out;
  }

  void ExpectReadable(const std::string& screen) {
    std::vector<Reading> readings = Read();
    EXPECT_FALSE(readings.empty()) << screen << ": no caption was drawn";
    for (const Reading& r : readings)
      EXPECT_GE(r.contrast, r.needed) << screen << ": \"" << r.caption << "\" reads at " << r.contrast
                                      << ":1 over " << r.letterPixels << " letter pixels";
  }

  static std::unique_ptr<backend::Window> window;
  static std::string skipReason;
};

std::unique_ptr<backend::Window> ScreenContrast::window;
std::string ScreenContrast::skipReason;

struct MenuCase {
  const char* name;
  int money, income, range;
};

class MenuContrast : public ScreenContrast, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuContrast, EveryCaptionReads) {
  UserData d;
  d.tutorial = false;
  d.money = GetParam().money;
  d.upgradeIncome = GetParam().income;
  d.upgradeRange = GetParam().range;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  ExpectReadable(GetParam().name);
}

// One upgrade affordable and one not; both at the top level; none affordable.
INSTANTIATE_TEST_SUITE_P(Upgrades, MenuContrast,
                         ::testing::Values(MenuCase{"OneAffordable", 300, 1, 9}, MenuCase{"BothMaxed", 50, 10, 10},
                                           MenuCase{"NoneAffordable", 0, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenContrast, ShopAndSettingsCaptionsRead) {
  UserData d;
  d.tutorial = false;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  Enter(UISTATE::SHOP);
  Seconds(0.6);
  ExpectReadable("shop");
  Enter(UISTATE::MENU);
  Seconds(0.6);
  Enter(UISTATE::SETTINGS);
  Seconds(0.6);
  ExpectReadable("settings");
}

TEST_F(ScreenContrast, TutorialCaptionsRead) {
  UserData d;
  d.tutorial = true;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  Enter(UISTATE::TUTORIAL);
  Seconds(0.6);
  ExpectReadable("tutorial");
}

// The result screens after a real finish, the win once with the new-boat
// panel over it (a fifth win) and once with every boat owned.
struct ResultCase {
  const char* name;
  bool won;
  int winLevel, skinUnlock;
};

class ResultContrast : public ScreenContrast, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultContrast, EveryCaptionReads) {
  UserData d;
  d.tutorial = false;
  d.winLevel = GetParam().winLevel;
  d.skinUnlock = GetParam().skinUnlock;
  d.level = 3;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  Enter(UISTATE::INGAME);
  gm()->TempMoney = 40;
  gm()->FinishGame(GetParam().won);
  const UISTATE want = GetParam().won ? UISTATE::WIN : UISTATE::LOSE;
  for (int i = 0; i < 300 && ui()->currState != want; ++i) Frames(1);
  ASSERT_EQ(ui()->currState, want);
  Seconds(3);  // the counting is over, the button (and the panel) shows
  ExpectReadable(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Finishes, ResultContrast,
                         ::testing::Values(ResultCase{"FirstWin", true, 0, 0}, ResultCase{"NewBoat", true, 4, 0},
                                           ResultCase{"EveryBoatOwned", true, 4, 5}, ResultCase{"Lose", false, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl
