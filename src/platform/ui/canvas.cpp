/*
 * Converts between window pixels and canvas units, keeps a screen-space root rect matched to the
 * window, and finds the canvases that draw or take input. Scale and size are worked out from the
 * engine's current screen size on each call, so nothing here goes stale after a resize. Enabling a
 * canvas registers it with UiInput and disabling removes it; the active lists and Main read from
 * that service, while Of climbs the parent chain instead.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/internal/ui_input.h"
#include "platform/space.h"

namespace trawl {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  // A zero-sized window (minimised) or a broken reference would give a zero or
  // infinite scale; keep 1 so positions stay finite.
  if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
  // std::clamp would let a NaN through, so a non-finite match becomes an even blend first.
  float m = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
  // Blending the logarithms gives a geometric mean: a 2160x1920 window against 1080x1920 has lw =
  // 1 and lh = 0, so a match of 0.5 gives 2^0.5, about 1.41.
  float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const {
  return ScaleFor(glm::vec2(Engine::Get().screenSize()), referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::size() const { return glm::vec2(Engine::Get().screenSize()) / scaleFactor(); }

glm::vec2 Canvas::ScreenToCanvas(glm::vec2 px) const {
  float s = scaleFactor();
  float h = static_cast<float>(Engine::Get().screenSize().y);
  // The flip is done in pixels before dividing: in a 960 pixel high window at scale 0.5, pixel y 0
  // becomes canvas y 1920.
  return {px.x / s, (h - px.y) / s};
}

glm::vec2 Canvas::CanvasToScreen(glm::vec2 p) const {
  float s = scaleFactor();
  float h = static_cast<float>(Engine::Get().screenSize().y);
  return {p.x * s, h - p.y * s};
}

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

bool Canvas::IsRoot() const {
  return rectTransform() && !dynamic_cast<const RectTransform*>(transform()->parent());
}

void Canvas::UpdateLayout() {
  RectTransform* rt = rectTransform();
  if (!rt || !IsRoot() || worldSpace()) return;
  glm::vec2 s = size();
  rt->sizeDelta = s;
  rt->pivot = {0.5f, 0.5f};
  // With the pivot centred, half the size puts the lower-left corner on the canvas origin:
  // 1080x1920 is placed at (540, 960). The depth is left as it was.
  rt->localPosition = Vec3(s.x * 0.5f, s.y * 0.5f, rt->localPosition.z);
}

glm::mat4 Canvas::LocalToCanvas(const Transform* t) const {
  const Transform* root = transform();
  glm::mat4 m(1.0f);
  for (const Transform* x = t; x; x = x->parent()) {
    // Parents multiply from the left, and the root's own matrix is included before returning, so
    // the result is relative to the canvas origin and not to the root's pivot.
    m = TRS(x->LocalTranslation(), x->localRotation, x->localScale) * m;
    if (x == root) return m;
  }
  // Not inside this canvas: the best we can say is its world placement.
  return t->localToWorld();
}

void Canvas::GetCanvasCorners(const RectTransform* rt, glm::vec2 out[4]) const {
  Rect r = rt->rect();
  glm::vec4 local[4] = {{r.x, r.y, 0, 1},
                        {r.x, r.y + r.height, 0, 1},
                        {r.x + r.width, r.y + r.height, 0, 1},
                        {r.x + r.width, r.y, 0, 1}};
  glm::mat4 m = LocalToCanvas(rt);
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * local[i]);
}

std::vector<Canvas*> Canvas::ActiveRoots() {
  if (!Engine::Exists()) return {};
  auto* ui = Engine::Get().FindService<UiInput>();
  return ui ? ui->ActiveCanvases() : std::vector<Canvas*>{};
}

std::vector<Canvas*> Canvas::ActiveWorldRoots() {
  if (!Engine::Exists()) return {};
  auto* ui = Engine::Get().FindService<UiInput>();
  return ui ? ui->ActiveCanvases(true) : std::vector<Canvas*>{};
}

// Null when there is no engine, no UiInput or no active screen-space root.
Canvas* Canvas::Main() {
  auto all = ActiveRoots();
  Canvas* best = nullptr;
  for (Canvas* c : all)
    if (!best || c->sortingOrder > best->sortingOrder) best = c;
  return best;
}

Canvas* Canvas::Of(const Transform* t) {
  const Transform* top = nullptr;
  // The climb ends at the first parent that is not a rect, so top is the outermost rect and any
  // nested Canvas on the way is passed over.
  for (const Transform* x = t; x && x->IsRect(); x = x->parent()) top = x;
  if (!top) return nullptr;
  for (auto* c : top->gameObject()->GetComponents<Canvas>())
    if (c->enabled()) return c;
  return nullptr;
}

void Canvas::OnEnable() {
  Engine::Get().Service<UiInput>().AddCanvas(this);
  UpdateLayout();
}

void Canvas::OnDisable() {
  if (auto* ui = Engine::Get().FindService<UiInput>()) ui->RemoveCanvas(this);
}

void Canvas::Fields(FieldTable<Canvas>& t) {
  t.Add("referenceResolution", &Canvas::referenceResolution);
  t.Add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Add("sortingOrder", &Canvas::sortingOrder);
  t.Add("renderMode", &Canvas::renderMode);
  t.Add("billboard", &Canvas::billboard);
  t.Add("layer", &Canvas::layer);
  t.Property("scaleFactor", [](Canvas& c) { return c.scaleFactor(); });
  t.Property("size", [](Canvas& c) { return c.size(); });
}

}  // namespace trawl
