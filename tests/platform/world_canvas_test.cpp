// World-space canvases as the renderer gets them: kept out of the screen's UI
// list and its pointer routing, their commands in the canvas' own pixels with
// the matrices that place them in the world, handed to the cameras that see
// their layer.
#include <functional>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/internal/render_gather.h"
#include "platform/internal/ui_gather.h"
#include "platform/internal/ui_input.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "support/canvas_pointer.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

constexpr float kEps = 1e-3f;

class WorldCanvasTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A boat with a 200x30 health bar 3 units above it, a canvas unit being 0.01.
    boat = GameObject::Create("Boat");
    boat->transform()->localPosition = {4, 0, 50};
    GameObject* bar = GameObject::Create("HealthBar", boat->transform(), true);
    canvas = bar->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    rect = static_cast<RectTransform*>(bar->transform());
    rect->sizeDelta = {200, 30};
    rect->pivot = {0.5f, 0};  // the bar's bottom edge sits on its position
    rect->localPosition = {0, 3, 0};
    rect->localScale = {0.01f, 0.01f, 0.01f};
    back = Fill("Back", 1.0f, Color::FromHex(0x202020));
    fill = Fill("Fill", 0.6f, Color::FromHex(0x40D040));
  }
  Image* Fill(const std::string& name, float amount, Color color) {
    GameObject* go = GameObject::Create(name, rect, true);
    auto* r = static_cast<RectTransform*>(go->transform());
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {-8, -8};  // 4 units of border all round
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = amount;
    return img;
  }
  static glm::vec3 Apply(const glm::mat4& m, glm::vec2 p) { return glm::vec3(m * glm::vec4(p, 0, 1)); }

  GameObject* boat = nullptr;
  Canvas* canvas = nullptr;
  RectTransform* rect = nullptr;
  Image *back = nullptr, *fill = nullptr;
};

TEST_F(WorldCanvasTest, ItsCommandsComeInItsOwnPixelsWithTheMatricesThatPlaceThem) {
  std::vector<WorldCanvasDraw> all = GatherWorldCanvases();
  ASSERT_EQ(all.size(), 1u);
  const WorldCanvasDraw& d = all[0];
  EXPECT_EQ(d.size, glm::vec2(200, 30)) << "the rect keeps its own size, whatever the screen";
  ASSERT_EQ(d.ui.size(), 2u);
  const UIQuad& b = d.ui[0].quad;
  const UIQuad& f = d.ui[1].quad;
  // Top-left, top-right, bottom-right, bottom-left, y down from the rect's top-left.
  const glm::vec2 want[4] = {{4, 4}, {196, 4}, {196, 26}, {4, 26}};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(test::Near(glm::vec3(b.corners[i], 0), glm::vec3(want[i], 0), kEps)) << "corner " << i;
  EXPECT_EQ(f.fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(f.fillAmount, 0.6f);
  EXPECT_EQ(f.color, Color::FromHex(0x40D040));

  // Pixels to the world: the rect's top-left is 1 unit left of and 0.3 above
  // the bar's position, which is 3 above the boat.
  const glm::mat4 toWorld = d.localToWorld * d.pixelsToLocal;
  EXPECT_TRUE(test::Near(Apply(toWorld, {0, 0}), glm::vec3(3, 3.3f, 50), kEps));
  EXPECT_TRUE(test::Near(Apply(toWorld, {200, 30}), glm::vec3(5, 3, 50), kEps));
  EXPECT_TRUE(test::Near(d.position, glm::vec3(4, 3, 50), kEps));
  EXPECT_TRUE(test::Near(d.scale, glm::vec3(0.01f), 1e-5f));
  EXPECT_FALSE(d.billboard);

  // The boat turning carries the bar with it.
  boat->transform()->SetEulerAngles({0, 90, 0});
  const WorldCanvasDraw turned = GatherWorldCanvases().at(0);
  EXPECT_TRUE(test::Near(Apply(turned.localToWorld * turned.pixelsToLocal, {0, 0}), glm::vec3(4, 3.3f, 51), kEps));
}

TEST_F(WorldCanvasTest, ItStaysOutOfTheScreensUiAndItsPointer) {
  GameObject* screen = GameObject::Create("Hud", nullptr, true);
  screen->AddComponent<Canvas>();
  auto* label = GameObject::Create("Label", screen->transform(), true)->AddComponent<TextLabel>();
  label->text = "HUD";
  // A button on the bar, right where a screen press would land if the bar
  // were a screen canvas.
  int clicks = 0;
  fill->gameObject()->AddComponent<Button>()->AddListener([&] { ++clicks; });

  RenderFrame f;
  GatherUi(f);
  ASSERT_EQ(f.ui.size(), 1u) << "only the screen canvas' label";
  EXPECT_EQ(f.ui[0].text.runs.at(0).text, "HUD");
  EXPECT_EQ(Canvas::Main(), screen->GetComponent<Canvas>());
  test::TapAt({100, 15});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(engine->Service<UiInput>().Raycast({100, 1905}), nullptr);
  Frames(1);
  EXPECT_EQ(rect->sizeDelta, glm::vec2(200, 30)) << "laying out the screen leaves the bar's size alone";
}

TEST_F(WorldCanvasTest, CamerasThatSeeItsLayerGetItAndBillboardsSayTheyAre) {
  auto* main = GameObject::Create("Main")->AddComponent<Camera>();
  auto* preview = GameObject::Create("Preview")->AddComponent<Camera>();
  preview->cullingMask = LayerMask::Only(5);
  canvas->billboard = true;

  std::vector<CameraView> views = engine->Service<RenderGather>().GatherCameras();
  ASSERT_EQ(views.size(), 2u);
  const CameraView& mainView = views[0].cullingMask == main->cullingMask.bits ? views[0] : views[1];
  const CameraView& previewView = &mainView == &views[0] ? views[1] : views[0];
  ASSERT_EQ(mainView.canvases.size(), 1u);
  EXPECT_TRUE(mainView.canvases[0].billboard);
  EXPECT_TRUE(previewView.canvases.empty()) << "layer 0 is not the preview's";

  canvas->layer = 5;
  views = engine->Service<RenderGather>().GatherCameras();
  for (const CameraView& v : views) EXPECT_EQ(v.canvases.size(), 1u);
}

TEST_F(WorldCanvasTest, AHiddenEmptyOrFlatCanvasGivesNothing) {
  struct Case {
    const char* what;
    std::function<void()> change, undo;
  };
  const Case cases[] = {
      {"object inactive", [&] { canvas->gameObject()->SetActive(false); }, [&] { canvas->gameObject()->SetActive(true); }},
      {"canvas disabled", [&] { canvas->SetEnabled(false); }, [&] { canvas->SetEnabled(true); }},
      {"boat inactive", [&] { boat->SetActive(false); }, [&] { boat->SetActive(true); }},
      {"no size", [&] { rect->sizeDelta = {0, 30}; }, [&] { rect->sizeDelta = {200, 30}; }},
      {"nothing visible",
       [&] {
         back->gameObject()->SetActive(false);
         fill->color.a = 0;
       },
       [&] {
         back->gameObject()->SetActive(true);
         fill->color.a = 1;
       }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_TRUE(GatherWorldCanvases().empty()) << c.what;
    c.undo();
    EXPECT_EQ(GatherWorldCanvases().size(), 1u) << c.what << ", undone";
  }
}

}  // namespace
}  // namespace trawl
