// What the canvases hand the renderer: order, y-down corners, colours with
// tints and group alpha, the pressed offset, rich text runs.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/internal/ui_gather.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/toggle.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

constexpr float kEps = 1e-3f;

// Each test starts with one canvas at sorting order 0, builds rects on it and inspects the command
// list that Gather returns. Positions go in measured up from the bottom and come out measured down
// from the top, so expected y values are 1920 minus the input.
class UiGatherTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    canvas = MakeCanvas("Canvas", 0);
  }
  // The last argument to Create asks for a RectTransform in place of a plain Transform.
  static Canvas* MakeCanvas(const std::string& name, int order) {
    Canvas* c = GameObject::Create(name, nullptr, true)->AddComponent<Canvas>();
    c->sortingOrder = order;
    return c;
  }
  // A rect with its lower-left corner at `ll` of the parent's lower-left.
  GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 ll, glm::vec2 size) {
    // A null parent means the fixture's canvas. The final true is what makes the unchecked cast on
    // the next line valid.
    GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform(), true);
    auto* r = static_cast<RectTransform*>(go->transform());
    // With both anchors and the pivot at the lower-left, anchoredPosition is the offset between
    // the two lower-left corners and sizeDelta is the plain size. A test that changes the pivot or
    // anchors afterwards has to set the position again.
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = ll;
    r->sizeDelta = size;
    return go;
  }
  // The sprite name doubles as the label by which Names identifies the quad, so a test should give
  // each image its own.
  Image* MakeImage(const std::string& name, Transform* parent, glm::vec2 ll, glm::vec2 size, const char* sprite) {
    auto* img = MakeRect(name, parent, ll, size)->AddComponent<Image>();
    img->sprite = sprite;
    return img;
  }
  // Starts from an empty frame each time, so no commands carry over from an earlier gather. It
  // runs no engine frame, so changes made directly to components show up at once.
  RenderFrame Gather() {
    RenderFrame f;
    GatherUi(f);
    return f;
  }
  // Keeps the draw order. A text command goes by its first run, and at(0) throws if a label was
  // emitted without any.
  static std::vector<std::string> Names(const RenderFrame& f) {
    std::vector<std::string> out;
    for (auto& c : f.ui)
      out.push_back(c.kind == UICommand::Kind::Quad ? c.quad.sprite : "text:" + c.text.runs.at(0).text);
    return out;
  }
  static void ExpectColor(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, kEps);
    EXPECT_NEAR(a.g, b.g, kEps);
    EXPECT_NEAR(a.b, b.b, kEps);
    EXPECT_NEAR(a.a, b.a, kEps);
  }
  // The order is top-left, top-right, bottom-right, bottom-left, with y growing downwards. The
  // rectangle is axis-aligned, so rotated quads need checks of their own.
  static void ExpectCorners(const glm::vec2 (&c)[4], glm::vec2 tl, glm::vec2 br) {
    const glm::vec2 want[4] = {tl, {br.x, tl.y}, br, {tl.x, br.y}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c[i].x, want[i].x, kEps) << "corner " << i;
      EXPECT_NEAR(c[i].y, want[i].y, kEps) << "corner " << i;
    }
  }
  // Turns a point measured from the bottom of the canvas into the top-down position that pointer
  // events carry. The 1920 ties it to the default canvas height, so it does not suit tests that
  // resize the window.
  static glm::vec2 Screen(glm::vec2 c) { return {c.x, 1920 - c.y}; }

  Canvas* canvas = nullptr;
};

using Names_ = std::vector<std::string>;

// Lower sorting orders come first and so end up underneath. Within a canvas a parent precedes its
// children, and its whole subtree precedes the next sibling, which is why A2's text comes before
// B.
TEST_F(UiGatherTest, DrawsCanvasesBySortingOrderAndTreesDepthFirst) {
  Image* a = MakeImage("A", nullptr, {0, 0}, {100, 100}, "a");
  MakeImage("A1", a->transform(), {0, 0}, {10, 10}, "a1");
  auto* label = MakeRect("A2", a->transform(), {0, 0}, {10, 10})->AddComponent<TextLabel>();
  label->text = "hello";
  MakeImage("B", nullptr, {0, 0}, {100, 100}, "b");
  Canvas* under = MakeCanvas("Under", -1);
  MakeImage("U", under->transform(), {0, 0}, {10, 10}, "u");
  Canvas* over = MakeCanvas("Over", 3);
  MakeImage("O", over->transform(), {0, 0}, {10, 10}, "o");
  EXPECT_EQ(Names(Gather()), (Names_{"u", "a", "a1", "text:hello", "b", "o"}));

  // Sibling order decides, not creation order.
  a->transform()->SetAsLastSibling();
  // The whole subtree of A moves behind B, yet stays between the other two canvases.
  EXPECT_EQ(Names(Gather()), (Names_{"u", "b", "a", "a1", "text:hello", "o"}));
}

// Four separate reasons to leave something out: a disabled component, an alpha of 0, an empty text
// and an inactive object.
TEST_F(UiGatherTest, SkipsWhatIsOffOrInvisible) {
  Image* a = MakeImage("A", nullptr, {0, 0}, {100, 100}, "a");
  MakeImage("A1", a->transform(), {0, 0}, {10, 10}, "a1");
  MakeImage("Off", nullptr, {0, 0}, {10, 10}, "off")->SetEnabled(false);
  MakeImage("Clear", nullptr, {0, 0}, {10, 10}, "clear")->color.a = 0;
  auto* empty = MakeRect("Empty", nullptr, {0, 0}, {10, 10})->AddComponent<TextLabel>();
  (void)empty;  // no text, nothing to draw
  EXPECT_EQ(Names(Gather()), (Names_{"a", "a1"}));
  a->gameObject()->SetActive(false);
  // Switching A off also removes its child A1, and the remaining images were invisible already, so
  // the list is empty.
  EXPECT_TRUE(Gather().ui.empty());
  canvas->gameObject()->SetActive(true);
  a->gameObject()->SetActive(true);
  // Disabling only the Canvas component hides its tree as well, although the objects in it stay
  // active.
  canvas->SetEnabled(false);
  EXPECT_TRUE(Gather().ui.empty());
}

// The rect spans 100 to 150 from the bottom, so from the top it runs from 1920 - 150 = 1770 to
// 1920 - 100 = 1820.
TEST_F(UiGatherTest, CornersAreCanvasPixelsFromTheTop) {
  Image* img = MakeImage("Coin", nullptr, {48, 100}, {100, 50}, "coin");
  auto f = Gather();
  ASSERT_EQ(f.ui.size(), 1u);
  EXPECT_EQ(f.canvasSize, glm::vec2(1080, 1920));
  ExpectCorners(f.ui[0].quad.corners, {48, 1770}, {148, 1820});

  // A half-size window changes nothing in canvas pixels.
  engine->SetScreenSize({540, 960});
  f = Gather();
  ExpectCorners(f.ui[0].quad.corners, {48, 1770}, {148, 1820});

  // A square window widens the canvas; a top-anchored rect follows the top.
  engine->SetScreenSize({800, 800});
  auto* r = static_cast<RectTransform*>(img->transform());
  r->anchorMin = r->anchorMax = {0, 1};
  r->pivot = {0, 1};
  // Still y-up, so -48 means 48 below the top edge, and the corners run from 48 to 98 whatever the
  // canvas height.
  r->anchoredPosition = {48, -48};
  f = Gather();
  EXPECT_NEAR(f.canvasSize.x, 1440, kEps);
  EXPECT_NEAR(f.canvasSize.y, 1440, kEps);
  ExpectCorners(f.ui[0].quad.corners, {48, 48}, {148, 98});
}

TEST_F(UiGatherTest, RotatedCornersKeepTheirOrder) {
  Image* img = MakeImage("Needle", nullptr, {490, 910}, {100, 100}, "n");
  auto* r = static_cast<RectTransform*>(img->transform());
  r->pivot = {0.5f, 0.5f};
  // Moving the pivot to the centre changes what anchoredPosition refers to, so the centre is given
  // instead: (490,910) plus half of 100 on each axis.
  r->anchoredPosition = {540, 960};
  img->transform()->SetLocalEulerAngles({0, 0, 90});
  auto f = Gather();
  ASSERT_EQ(f.ui.size(), 1u);
  const auto& c = f.ui[0].quad.corners;
  // A quarter turn moves each corner to a neighbour's place: still a 100 px
  // square about the same centre, no corner where it started.
  glm::vec2 centre = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
  EXPECT_NEAR(centre.x, 540, kEps);
  EXPECT_NEAR(centre.y, 960, kEps);
  EXPECT_NEAR(glm::length(c[1] - c[0]), 100, kEps);
  EXPECT_NEAR(glm::length(c[2] - c[1]), 100, kEps);
  // Before the turn the first corner was at (490,910) from the top, since 1920 - 1010 = 910. A
  // quarter turn puts it a full side, 100 px, away.
  EXPECT_GT(glm::length(c[0] - glm::vec2(490, 910)), 50.0f);
}

TEST_F(UiGatherTest, CornersAgreeWithTheCanvasThroughDeepTransforms) {
  // The walk places rects top-down; the driver and sliders ask the canvas
  // directly. Both must agree through stretch, scale, rotation and a plain
  // transform in between.
  GameObject* panel = MakeRect("Panel", nullptr, {100, 300}, {600, 800});
  panel->transform()->localScale = Vec3(0.8f, 1.2f, 1);
  panel->transform()->SetLocalEulerAngles({0, 0, 20});
  auto* stretch = static_cast<RectTransform*>(MakeRect("Stretch", panel->transform(), {0, 0}, {0, 0})->transform());
  stretch->anchorMin = {0.1f, 0.2f};
  stretch->anchorMax = {0.9f, 0.7f};
  stretch->sizeDelta = {-30, 10};
  stretch->pivot = {0.3f, 0.6f};
  // Created with false, so this link in the chain is a plain Transform without anchors or size,
  // and the rect below has to be placed without a parent rect.
  GameObject* plain = GameObject::Create("Plain", stretch, false);
  plain->transform()->localPosition = Vec3(15, -20, 0);
  plain->transform()->SetLocalEulerAngles({0, 0, -35});
  Image* deep = MakeImage("Deep", plain->transform(), {5, 5}, {40, 60}, "deep");
  Image* mid = stretch->gameObject()->AddComponent<Image>();
  mid->sprite = "mid";
  auto f = Gather();
  // The parent's image comes first although its component was added last: depth in the tree
  // decides.
  ASSERT_EQ(Names(f), (Names_{"mid", "deep"}));
  const Image* imgs[] = {mid, deep};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(imgs[k]->gameObject()->name);
    glm::vec2 c[4];
    canvas->GetCanvasCorners(static_cast<RectTransform*>(imgs[k]->transform()), c);
    // GetCanvasCorners begins at the lower-left and the quad at the top-left, both going
    // clockwise, so quad corner i is canvas corner i + 1, wrapping round to 0. The y flip is
    // applied in the comparison.
    const int order[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(f.ui[k].quad.corners[i].x, c[order[i]].x, 1e-2f);
      EXPECT_NEAR(f.ui[k].quad.corners[i].y, 1920 - c[order[i]].y, 1e-2f);
    }
  }
}

TEST_F(UiGatherTest, CanvasGroupsMultiplyAlphaDownTheTree) {
  GameObject* screen = MakeRect("Screen", nullptr, {0, 0}, {500, 500});
  screen->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* panel = MakeRect("Panel", screen->transform(), {0, 0}, {200, 200});
  // This group sits on the same object as the image, so a group also affects its own object's
  // graphic and not only its children.
  auto* inner = panel->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  Image* img = panel->AddComponent<Image>();
  img->color = Color{1, 0, 0, 0.8f};
  auto* label = MakeRect("Label", panel->transform(), {0, 0}, {100, 50})->AddComponent<TextLabel>();
  label->text = "5";
  label->color = Color{1, 1, 1, 1};
  label->outlineColor = Color{0, 0, 0, 1};
  label->outlineWidth = 4;
  auto f = Gather();
  ASSERT_EQ(f.ui.size(), 2u);
  // The product of both groups and the image's own alpha: 0.5 * 0.5 * 0.8 = 0.2. The label's alpha
  // is 1, so its text and its outline both come out at 0.25.
  ExpectColor(f.ui[0].quad.color, Color{1, 0, 0, 0.2f});
  ExpectColor(f.ui[1].text.runs[0].color, Color{1, 1, 1, 0.25f});
  EXPECT_NEAR(f.ui[1].text.outlineColor.a, 0.25f, kEps);

  inner->SetEnabled(false);  // a disabled group does nothing
  f = Gather();
  ExpectColor(f.ui[0].quad.color, Color{1, 0, 0, 0.4f});

  // A group faded to 0 leaves no commands for its subtree, rather than fully transparent ones.
  screen->GetComponent<CanvasGroup>()->alpha = 0;
  EXPECT_TRUE(Gather().ui.empty());
}

TEST_F(UiGatherTest, WidgetStatesTintAndAPressedButtonSinks) {
  Image* img = MakeImage("Play", nullptr, {440, 900}, {200, 150}, "button");
  auto* b = img->gameObject()->AddComponent<Button>();
  b->normalColor = Color::FromHex(0x2ECC71);
  b->pressedColor = Color::FromHex(0x27AE60);
  b->highlightedColor = Color{1, 1, 1, 1};
  b->disabledColor = Color::FromHex(0x9AA5A8);
  auto* label = MakeRect("Label", img->transform(), {0, 0}, {200, 150})->AddComponent<TextLabel>();
  label->text = "PLAY";
  MakeImage("Other", nullptr, {0, 0}, {10, 10}, "other");

  auto f = Gather();
  ExpectColor(f.ui[0].quad.color, Color::FromHex(0x2ECC71));
  // From 900 to 1050 above the bottom, which is 870 to 1020 from the top.
  ExpectCorners(f.ui[0].quad.corners, {440, 870}, {640, 1020});

  Input::QueuePointer({PointerEvent::Type::Press, Screen({540, 960})});
  // Queued pointer events take effect only when a frame runs, so gathering straight after queueing
  // would still show the old state.
  Frames(1);
  f = Gather();
  ExpectColor(f.ui[0].quad.color, Color::FromHex(0x27AE60));
  ExpectCorners(f.ui[0].quad.corners, {440, 876}, {640, 1026});  // 6 px lower
  ExpectCorners(f.ui[1].text.corners, {440, 876}, {640, 1026});  // and its label with it
  ExpectCorners(f.ui[2].quad.corners, {0, 1910}, {10, 1920});    // nothing else moves
  ExpectColor(f.ui[1].text.runs[0].color, Color{1, 1, 1, 1});    // only the target graphic is tinted

  Input::QueuePointer({PointerEvent::Type::Release, Screen({540, 960})});
  Frames(1);
  f = Gather();
  ExpectCorners(f.ui[0].quad.corners, {440, 870}, {640, 1020});
  // After the release the pointer still rests on the button, so it takes the highlighted colour
  // and not the normal one.
  ExpectColor(f.ui[0].quad.color, Color{1, 1, 1, 1});  // hovered now

  // No frame is needed: the tint is worked out from the current state when gathering, and disabled
  // wins over the pointer still hovering.
  b->interactable = false;
  f = Gather();
  ExpectColor(f.ui[0].quad.color, Color::FromHex(0x9AA5A8));
}

TEST_F(UiGatherTest, HoverCanBrightenPastTheImageColour) {
  Image* img = MakeImage("Play", nullptr, {0, 0}, {200, 150}, "button");
  img->color = Color{0.5f, 0.5f, 0.95f, 1};
  img->gameObject()->AddComponent<Button>();  // default tints; no target set: its own image
  Input::QueuePointer({PointerEvent::Type::Move, Screen({100, 75})});
  Frames(1);
  auto f = Gather();
  // The default highlight multiplies the image's colour by 1.1: 0.5 becomes 0.55, and 0.95 would
  // become 1.045 but is held at 1.
  ExpectColor(f.ui[0].quad.color, Color{0.55f, 0.55f, 1, 1});  // clamped to 1
}

// The rich label is split at its tags into a coloured run, the space between and a sprite run. A
// plain label with the same kind of markup stays a single run with the tags as literal text.
TEST_F(UiGatherTest, TextRunsComeFromRichLabelsOnly) {
  auto* rich = MakeRect("Reward", nullptr, {0, 0}, {400, 100})->AddComponent<RichTextLabel>();
  rich->text = "<color=#FBDA13>+25</color> <sprite=22>";
  rich->color = Color{1, 1, 1, 0.5f};
  rich->fontSize = 72;
  rich->bold = true;
  rich->align = TextAlign::MiddleLeft;
  auto* plain = MakeRect("Name", nullptr, {0, 0}, {400, 100})->AddComponent<TextLabel>();
  plain->text = "<color=#FBDA13>raw</color>";
  auto f = Gather();
  ASSERT_EQ(f.ui.size(), 2u);
  const UIText& t = f.ui[0].text;
  ASSERT_EQ(t.runs.size(), 3u);
  EXPECT_EQ(t.runs[0].text, "+25");
  // The tag replaces the label's colour but not its alpha, so fading a label fades its tagged
  // parts too.
  Color gold = Color::FromHex(0xFBDA13, 0.5f);  // the tag's colour, faded with the label
  ExpectColor(t.runs[0].color, gold);
  EXPECT_EQ(t.runs[1].text, " ");
  EXPECT_EQ(t.runs[2].sprite, 22);
  EXPECT_NEAR(t.runs[2].color.a, 0.5f, kEps);
  EXPECT_EQ(t.fontSize, 72);
  EXPECT_TRUE(t.bold);
  EXPECT_EQ(t.align, TextAlign::MiddleLeft);
  ASSERT_EQ(f.ui[1].text.runs.size(), 1u);
  EXPECT_EQ(f.ui[1].text.runs[0].text, "<color=#FBDA13>raw</color>");
}

TEST_F(UiGatherTest, ImagesPassTheirDrawingFieldsThrough) {
  Image* img = MakeImage("View", nullptr, {0, 0}, {300, 300}, "frame");
  img->texture = "AquariumView";
  img->sliced = true;
  img->pixelsPerUnit = 2;
  img->fillMethod = FillMethod::Radial360;
  // Deliberately out of range: the amount must reach the renderer clamped to 1, while the other
  // fields pass unchanged.
  img->fillAmount = 1.7f;
  img->fillOrigin = 2;
  img->fillClockwise = false;
  auto f = Gather();
  const UIQuad& q = f.ui.at(0).quad;
  EXPECT_EQ(q.texture, "AquariumView");
  EXPECT_EQ(q.sprite, "frame");
  EXPECT_TRUE(q.sliced);
  EXPECT_EQ(q.pixelsPerUnit, 2);
  EXPECT_EQ(q.fill, FillMethod::Radial360);
  EXPECT_EQ(q.fillAmount, 1);
  EXPECT_EQ(q.fillOrigin, 2);
  EXPECT_FALSE(q.fillClockwise);
}

// The mark's own Image stays enabled throughout, so it is the toggle that keeps it out of the list
// while off. A new toggle starts off, and SetIsOn shows in the next gather without a frame in
// between.
TEST_F(UiGatherTest, AToggleShowsItsMarkOnlyWhileOn) {
  Image* box = MakeImage("Sound", nullptr, {0, 0}, {100, 100}, "box");
  Image* mark = MakeImage("Check", box->transform(), {0, 0}, {100, 100}, "check");
  auto* t = box->gameObject()->AddComponent<Toggle>();
  t->graphic = mark;
  EXPECT_EQ(Names(Gather()), Names_{"box"});
  t->SetIsOn(true);
  EXPECT_EQ(Names(Gather()), (Names_{"box", "check"}));
}

}  // namespace
}  // namespace trawl
