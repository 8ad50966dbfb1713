/*
 * Turns the active canvases into flat lists of quad and text commands for the renderer. A Gatherer
 * walks one canvas tree twice: the first pass records tints, hidden marks and pressed widgets, and
 * the second appends commands, parents before children. Screen canvases share one list in the main
 * canvas' units. World canvases get a list each, with a matrix that takes its pixels back to the
 * canvas' local space.
 */
#include "platform/internal/ui_gather.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine.h"
#include "platform/internal/rect_placement.h"
#include "platform/internal/ui_input.h"
#include "platform/internal/ui_kind.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"

namespace trawl {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Needed after tinting, as tints may exceed 1: a channel of 0.95 under a 1.1 tint gives 1.045 and
// ends as 1.
Color Clamped(Color c) {
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
          std::clamp(c.a, 0.0f, 1.0f)};
}
// Looks at the object's own flag only. Inactive parents are covered because the walks never
// descend into them.
bool Visible(const Transform* t) {
  const GameObject* go = t->gameObject();
  return go->activeSelf() && !go->IsDestroyed();
}

// Serves one canvas for one run. It keeps references to the output list and the canvas, so both
// must outlive it, and its maps hold raw pointers that are good only while the tree stays
// unchanged.
class Gatherer {
 public:
  // `topLeft`: the canvas-space point that becomes the frame's origin.
  Gatherer(std::vector<UICommand>& out, Canvas& canvas, float toFrame, glm::vec2 topLeft)
      : out_(out), canvas_(canvas), ui_(Engine::Get().FindService<UiInput>()), toFrame_(toFrame), topLeft_(topLeft) {}

  void Run() { Run(RectPlacement::Root(*canvas_.transform())); }
  void Run(const RectPlacement& root) {
    Transform* t = canvas_.transform();
    Collect(t, true);
    Emit(t, root, 1.0f, 0.0f);
  }

 private:
  // Widget states, the tint of each target graphic and which check marks are
  // off. Collected first: a target graphic may sit anywhere in the tree.
  void Collect(Transform* t, bool interactable) {
    GameObject* go = t->gameObject();
    auto& comps = go->components();
    // Groups are folded in before the widgets are looked at, so a CanvasGroup affects a widget on
    // the same object whatever their component order. The flag is passed by value, so siblings
    // don't affect each other.
    for (size_t i = 1; i < comps.size(); ++i)  // 0 is the transform
      if (auto* g = LiveAs<CanvasGroup>(*comps[i], kUiCanvasGroup)) interactable = interactable && g->interactable;
    for (size_t i = 1; i < comps.size(); ++i) {
      auto* s = LiveAs<Selectable>(*comps[i], kUiSelectable);
      if (!s) continue;
      // Asks PointerStateOf rather than StateOf, since interactability was already gathered on the
      // way down and StateOf would work it out again.
      SelectionState st = !(interactable && s->interactable) ? SelectionState::Disabled
                          : ui_                             ? ui_->PointerStateOf(*s)
                                                            : SelectionState::Normal;
      if (st == SelectionState::Pressed) sunk_.insert(go);
      // When two widgets share a target graphic, emplace keeps the tint of the first one reached.
      if (Graphic* g = s->tintTarget()) tint_.emplace(g, s->TintFor(st));
      if (UiKindOf(*s) & kUiToggle)
        if (auto* tg = static_cast<Toggle*>(s); !tg->isOn)
          if (Graphic* mark = tg->graphic.get()) hidden_.insert(mark);
    }
    for (Transform* ch : t->children())
      if (Visible(ch)) Collect(ch, interactable);
  }

  void Emit(Transform* t, const RectPlacement& place, float groupAlpha, float offset) {
    GameObject* go = t->gameObject();
    auto& comps = go->components();
    // Alphas multiply down the tree: a 0.5 group inside a 0.5 group draws at 0.25.
    for (size_t i = 1; i < comps.size(); ++i)
      if (auto* g = LiveAs<CanvasGroup>(*comps[i], kUiCanvasGroup)) groupAlpha *= g->alpha;
    if (groupAlpha <= 0) return;  // nothing below can show
    // The offset is handed on to the children, so a pressed widget's label and icon move with it.
    if (!sunk_.empty() && sunk_.count(go)) offset += kPressedOffset;
    // An object without a rect draws nothing itself, but its children are still visited.
    if (place.isRect) {
      for (size_t i = 1; i < comps.size(); ++i) {
        auto* g = LiveAs<Graphic>(*comps[i], kUiGraphic);
        if (!g || (!hidden_.empty() && hidden_.count(g))) continue;
        Color col = g->color;
        if (!tint_.empty())
          if (auto it = tint_.find(g); it != tint_.end()) col = Multiply(col, it->second);
        col.a *= groupAlpha;
        col = Clamped(col);
        if (col.a <= 0) continue;
        uint8_t kind = UiKindOf(*g);
        // Rich labels carry the kUiText bit as well, so both label types take the second branch
        // and the extra bit selects parsing.
        if (kind & kUiImage) EmitImage(*static_cast<Image*>(g), place, col, offset);
        else if (kind & kUiText) EmitText(*static_cast<TextLabel*>(g), place, col, offset, kind & kUiRichText);
      }
    }
    for (Transform* ch : t->children())
      if (Visible(ch)) Emit(ch, RectPlacement::Child(*ch, place), groupAlpha, offset);
  }

  // Canvas space (y up) to frame pixels (y down), top-left corner first.
  void Corners(const RectPlacement& place, float offset, glm::vec2 out[4]) const {
    glm::vec2 c[4];  // lower-left, upper-left, upper-right, lower-right
    place.Corners(c);
    // Reorders to upper-left, upper-right, lower-right, lower-left.
    const int order[4] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
      glm::vec2 p = c[order[i]];
      // With topLeft_ (0, 1920), toFrame_ 0.5 and no offset, canvas point (100, 1900) becomes (50,
      // 10). The offset is added after the flip, so a positive one moves down.
      out[i] = glm::vec2(p.x - topLeft_.x, topLeft_.y - p.y + offset) * toFrame_;
    }
  }

  void EmitImage(const Image& img, const RectPlacement& place, Color col, float offset) {
    UICommand& cmd = out_.emplace_back();
    cmd.kind = UICommand::Kind::Quad;
    UIQuad& q = cmd.quad;
    Corners(place, offset, q.corners);
    q.sprite = img.sprite;
    q.texture = img.texture;
    q.color = col;
    q.sliced = img.sliced;
    // Slice borders scale with the frame, as everything else does.
    q.pixelsPerUnit = toFrame_ > 0 ? img.pixelsPerUnit / toFrame_ : img.pixelsPerUnit;
    q.fill = img.fillMethod;
    q.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
    q.fillOrigin = img.fillOrigin;
    q.fillClockwise = img.fillClockwise;
  }

  void EmitText(const TextLabel& label, const RectPlacement& place, Color col, float offset, bool rich) {
    if (label.text.empty()) return;
    std::vector<TextRun> runs;
    if (rich) {
      // Tag colours replace the label colour but still fade with it.
      runs = ParseRichText(label.text, Color{col.r, col.g, col.b, 1});
      // The base went in with alpha 1, so a tag's own alpha survives and is scaled once: a tag at
      // 0.5 in a label at 0.5 ends at 0.25.
      for (auto& r : runs) r.color.a *= col.a;
    } else {
      runs.push_back(TextRun{label.text, col, -1});
    }
    // Tested before the command is added, so that no empty one is left in the list.
    if (runs.empty()) return;
    UICommand& cmd = out_.emplace_back();
    cmd.kind = UICommand::Kind::Text;
    UIText& t = cmd.text;
    Corners(place, offset, t.corners);
    t.runs = std::move(runs);
    t.fontSize = label.fontSize * toFrame_;
    t.bold = label.bold;
    t.align = label.align;
    t.autoSize = label.autoSize;
    t.minSize = label.minSize * toFrame_;
    t.wrap = label.wrap;
    t.outlineColor = Clamped(label.outlineColor);
    // col.a already includes tint and group alpha, so the outline fades together with the text.
    t.outlineColor.a *= col.a;
    t.outlineWidth = label.outlineWidth * toFrame_;
  }

  std::vector<UICommand>& out_;
  Canvas& canvas_;
  // May be null; interactable widgets then count as Normal.
  const UiInput* ui_;
  // Canvas units to frame units; lengths such as font size and outline width are scaled by it as
  // well as positions.
  float toFrame_;
  glm::vec2 topLeft_;
  std::unordered_map<const Graphic*, Color> tint_;
  std::unordered_set<const Graphic*> hidden_;
  std::unordered_set<const GameObject*> sunk_;
};

}  // namespace

void GatherUi(RenderFrame& f) {
  auto canvases = Canvas::ActiveRoots();
  glm::vec2 screen(Engine::Get().screenSize());
  // One frame space for all canvases: the main canvas' units. A canvas with
  // another reference resolution is mapped through the screen into it.
  Canvas* main = canvases.empty() ? nullptr : Canvas::Main();
  // With no main canvas a default reference size still gives a scale, so canvasSize is set even
  // when nothing is drawn.
  float mainScale = main ? main->scaleFactor() : Canvas::ScaleFor(screen, {1080, 1920}, 0.5f);
  f.canvasSize = screen / mainScale;
  for (Canvas* c : canvases) {
    // Layout comes first, because the size and the rects are read right after.
    c->UpdateLayout();
    // A canvas at scale 3 beside a main canvas at scale 2 draws each of its units as 1.5 frame
    // units. Its top-left corner, at its full height, becomes the frame origin.
    Gatherer(f.ui, *c, c->scaleFactor() / mainScale, {0, c->size().y}).Run();
  }
}

// Canvases that are hidden, have no area or produce no commands are skipped. `layers`, when given,
// receives one entry per returned draw in the same order, so the two line up if it starts out
// empty.
std::vector<WorldCanvasDraw> GatherWorldCanvases(std::vector<int>* layers) {
  std::vector<WorldCanvasDraw> out;
  for (Canvas* c : Canvas::ActiveWorldRoots()) {
    Transform* t = c->transform();
    RectTransform* rt = c->rectTransform();
    if (!rt || !Visible(t)) continue;
    // Canvas space is the root rect's own local space here: the world
    // placement is the renderer's, so that a billboard can turn it per camera.
    RectPlacement root;
    root.rect = rt->rect();
    root.isRect = true;
    const Rect& r = root.rect;
    // Written as a negation so that a NaN size is rejected too.
    if (!(r.width > 0 && r.height > 0)) continue;
    WorldCanvasDraw d;
    d.localToWorld = t->localToWorld();
    d.position = t->position();
    d.scale = t->lossyScale();
    d.billboard = c->billboard;
    d.size = {r.width, r.height};
    // Frame pixels run right and down from the rect's top-left corner.
    d.pixelsToLocal = glm::mat4(1.0f);
    d.pixelsToLocal[1][1] = -1.0f;
    // For a rect at (-50, -25) sized 100 by 50, pixel (0, 0) maps to (-50, 25) and pixel (100, 50)
    // to (50, -25).
    d.pixelsToLocal[3] = glm::vec4(r.x, r.y + r.height, 0, 1);
    // Scale 1 and the same corner as in the matrix above; the two must agree or the drawing shifts
    // against the canvas.
    Gatherer(d.ui, *c, 1.0f, {r.x, r.y + r.height}).Run(root);
    if (d.ui.empty()) continue;
    out.push_back(std::move(d));
    if (layers) layers->push_back(c->layer);
  }
  return out;
}

}  // namespace trawl
