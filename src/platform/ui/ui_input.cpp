/*
 * Finds the widget under the pointer and turns pointer input into press, drag, release and click
 * calls. Canvases register here and are searched from the highest sortingOrder down. Once per
 * InputSampled phase Route refreshes layout, delivers events to the pressed widget, then updates
 * the hover state. PointerStateOf only reads what Route left behind, so states hold until the next
 * routing.
 */
#include "platform/internal/ui_input.h"

#include <algorithm>

#include "platform/input.h"
#include "platform/internal/rect_placement.h"
#include "platform/internal/ui_kind.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

namespace trawl {

namespace {

// The sign tells on which side of `a` the vector `b` lies.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Inside the (convex) quad whatever its winding; a collapsed quad holds nothing.
bool InQuad(const glm::vec2 q[4], glm::vec2 p) {
  // The cross product of the diagonals is twice the signed area: for a unit square it is 2 or -2,
  // by winding.
  float area = Cross(q[2] - q[0], q[3] - q[1]);
  if (area == 0) return false;
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    if (c > 0) pos = true;
    if (c < 0) neg = true;
  }
  // An inside point lies on the same side of all four edges. Zero sets neither flag, so points on
  // the border count as inside.
  return !(pos && neg);
}

bool Visible(const Transform* t) {
  const GameObject* go = t->gameObject();
  return go->activeSelf() && !go->IsDestroyed();
}

// Reverse drawing order: later siblings (drawn on top) first, children before
// their parent. `blocks`: every enabled CanvasGroup above lets rays stop here.
Graphic* HitIn(Transform* t, const RectPlacement& place, bool blocks, glm::vec2 p) {
  GameObject* go = t->gameObject();
  auto& comps = go->components();
  for (size_t i = 1; i < comps.size(); ++i)  // 0 is the transform
    if (auto* g = LiveAs<CanvasGroup>(*comps[i], kUiCanvasGroup)) blocks = blocks && g->blocksRaycasts;
  auto& kids = t->children();
  // Counts down with the test before the decrement, as an unsigned index can't go below zero.
  for (size_t i = kids.size(); i-- > 0;)
    if (Visible(kids[i]))
      if (Graphic* g = HitIn(kids[i], RectPlacement::Child(*kids[i], place), blocks, p)) return g;
  // Comes after the children, since an object without a rect may still hold some that can be hit.
  // Once `blocks` is false, no group further down can turn it back on.
  if (!place.isRect || !blocks) return nullptr;
  for (size_t i = comps.size(); i-- > 1;) {
    auto* g = LiveAs<Graphic>(*comps[i], kUiGraphic);
    if (!g || !g->raycastTarget) continue;
    glm::vec2 q[4];
    place.Corners(q);
    if (InQuad(q, p)) return g;
  }
  return nullptr;
}

}  // namespace

void UiInput::AddCanvas(Canvas* c) {
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

void UiInput::RemoveCanvas(Canvas* c) {
  // Also drops references whose canvas is gone.
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return !r || r.get() == c; }),
                  canvases_.end());
}

std::vector<Canvas*> UiInput::ActiveCanvases(bool worldSpace) const {
  std::vector<Canvas*> out;
  for (auto& r : canvases_)
    if (Canvas* c = r.get();
        c && !c->IsDestroyed() && c->isActiveAndEnabled() && c->IsRoot() && c->worldSpace() == worldSpace)
      out.push_back(c);
  // Stable, so canvases with equal sortingOrder keep their registration order and the later one is
  // hit first.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

Graphic* UiInput::RaycastGraphic(glm::vec2 screenPx) {
  auto canvases = ActiveCanvases();
  for (size_t i = canvases.size(); i-- > 0;) {
    Canvas* c = canvases[i];
    c->UpdateLayout();
    Transform* root = c->transform();
    if (!Visible(root)) continue;
    if (Graphic* g = HitIn(root, RectPlacement::Root(*root), true, c->ScreenToCanvas(screenPx))) return g;
  }
  return nullptr;
}

GameObject* UiInput::Raycast(glm::vec2 screenPx) {
  Graphic* g = RaycastGraphic(screenPx);
  return g ? g->gameObject() : nullptr;
}

// Climbs from the hit object to the first enabled widget, so a press on a button's icon reaches
// the button. Interactability is left to SelectableAt: a non-interactable button therefore absorbs
// the press instead of passing it to a widget above it.
Selectable* UiInput::NearestSelectable(GameObject* go) {
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (auto* s : t->gameObject()->GetComponents<Selectable>())
      if (s->enabled()) return s;
  return nullptr;
}

Selectable* UiInput::SelectableAt(glm::vec2 screenPx) {
  Selectable* s = NearestSelectable(Raycast(screenPx));
  return s && s->IsInteractable() ? s : nullptr;
}

SelectionState UiInput::StateOf(const Selectable& s) const {
  return s.IsInteractable() ? PointerStateOf(s) : SelectionState::Disabled;
}

SelectionState UiInput::PointerStateOf(const Selectable& s) const {
  // Dragging off a pressed widget shows it as Normal, and dragging back shows it as Pressed again.
  if (pressed_.get() == &s) return inside_ ? SelectionState::Pressed : SelectionState::Normal;
  if (hovered_.get() == &s) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void UiInput::OnPhase(Phase p) {
  if (p == Phase::InputSampled) Route();
}

void UiInput::Route() {
  // Before anything reads a rect this frame: the window may have changed size.
  for (Canvas* c : ActiveCanvases()) c->UpdateLayout();
  glm::vec2 pos = Input::UiPointerPosition();
  bool down = Input::UiPointerDown(), up = Input::UiPointerUp();
  bool moved = pos != lastPosition_;
  lastPosition_ = pos;
  if (down || up || moved) pointerSeen_ = true;
  // Until the pointer first moves or is pressed, its position means nothing and must not highlight
  // a widget.
  if (!pointerSeen_) return;

  auto canvasPoint = [pos](Selectable* s) {
    Canvas* c = Canvas::Of(s->transform());
    return c ? c->ScreenToCanvas(pos) : glm::vec2(0);
  };

  if (down) {
    // A new press with the last one still held releases the old widget first, keeping its down and
    // up calls paired.
    if (Selectable* old = pressed_.get()) old->OnPointerUp();
    Selectable* s = SelectableAt(pos);
    pressed_ = s;
    if (s) s->OnPointerDown(canvasPoint(s));
  } else if (Selectable* s = pressed_.get(); s && moved) {
    // Drags go to the pressed widget even when the pointer has left it, so a slider keeps
    // following.
    if (s->IsInteractable()) s->OnDrag(canvasPoint(s));
  }

  // Not an else branch: a quick tap may report down and up in the same frame and must still click.
  if (up) {
    Selectable* s = pressed_.get();
    // Cleared before the handlers run, so they no longer see the widget as pressed.
    pressed_ = nullptr;
    if (s) {
      s->OnPointerUp();
      if (s->IsInteractable() && SelectableAt(pos) == s) s->OnClick();
    }
  }

  // Handlers above may have rebuilt the screen: ask again.
  Selectable* under = SelectableAt(pos);
  inside_ = pressed_ && under == pressed_.get();
  // Nothing is hovered during a press, so widgets the pointer is dragged across don't light up.
  hovered_ = pressed_ ? nullptr : under;
}

}  // namespace trawl
