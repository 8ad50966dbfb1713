/*
 * Plays the states of an animation set on an object and its children. EnsureSet loads the set when
 * the controller path changes, Enter picks a state and binds its tracks to live objects, Advance
 * moves the clock and follows "next", and Pose samples the tracks and writes the results.
 * bindings_ and handles_ run in parallel, one entry per bound track, and point into the loaded
 * set. With poseWhenDrawn, Pose waits until the library's PoseDeferred is called.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/space.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

namespace {

// Alpha belongs to UI widgets, which this layer knows only through their
// field tables: a CanvasGroup first (it fades a whole subtree), otherwise the
// first component with an "alpha" of its own, or failing that a "color".
Node MemberNamed(Component* c, std::string_view name, const TypeOps* ops) {
  const ComponentType* t = Registry::Get().Find(typeid(*c));
  if (!t || !t->table) return {};
  Node n = MemberOfTable(*t->table, c, name);
  // The field must have exactly the type asked for, since callers cast its pointer straight to
  // float or Color.
  return n && n.ops == ops ? n : Node{};
}

bool HasAlpha(Component* c) {
  return MemberNamed(c, "alpha", OpsOf<float>()) || MemberNamed(c, "color", OpsOf<Color>());
}

float GetAlpha(Component* c) {
  if (Node n = MemberNamed(c, "alpha", OpsOf<float>())) return *static_cast<float*>(n.ptr);
  if (Node n = MemberNamed(c, "color", OpsOf<Color>())) return static_cast<Color*>(n.ptr)->a;
  return 1;
}

void SetAlpha(Component* c, float a) {
  if (Node n = MemberNamed(c, "alpha", OpsOf<float>())) {
    if (n.setter) n.setter(Json(a));
    else if (!n.holder) *static_cast<float*>(n.ptr) = a;
    // A component with an alpha field stops here even if the field could not be written; its
    // colour is not tried instead.
    return;
  }
  if (Node n = MemberNamed(c, "color", OpsOf<Color>())) {
    // Starts from the current colour so that red, green and blue are kept.
    Color col = *static_cast<Color*>(n.ptr);
    col.a = a;
    if (n.setter) n.setter(Json::array({col.r, col.g, col.b, col.a}));
    else if (!n.holder) *static_cast<Color*>(n.ptr) = col;
  }
}

Component* AlphaTarget(GameObject* go) {
  if (Component* g = go->GetComponentByName("CanvasGroup"))
    if (HasAlpha(g)) return g;
  // Two passes, so an alpha on a later component wins over a colour on an earlier one.
  for (auto& c : go->components())
    if (!c->IsDestroyed() && c.get() != go->transform() && MemberNamed(c.get(), "alpha", OpsOf<float>()))
      return c.get();
  for (auto& c : go->components())
    if (!c->IsDestroyed() && c.get() != go->transform() && HasAlpha(c.get())) return c.get();
  return nullptr;
}

}  // namespace

// Loads nothing yet; the next EnsureSet compares the path and does the work.
void Animator::SetController(std::string path) {
  controller_ = std::move(path);
  controllerChanged_ = true;
}

// Returns whether a set is ready. A failed load is remembered as well, so the calls that follow
// return false without trying again until the controller is written.
bool Animator::EnsureSet(bool* reloaded) {
  if (loadAttempted_ && !controllerChanged_) return set_ != nullptr;
  controllerChanged_ = false;
  // Set again to the path it has: nothing to start over.
  if (loadAttempted_ && (set_ ? set_->path : loadedController_) == controller_) return set_ != nullptr;
  if (reloaded) *reloaded = true;
  loadAttempted_ = true;
  loadedController_ = controller_;
  // state_ and the bindings' tracks point into the old set, so they must be dropped along with it.
  set_.reset();
  state_ = nullptr;
  stateName_.clear();
  bindings_.clear();
  handles_.clear();
  if (controller_.empty() || !Engine::Exists()) return false;
  set_ = Engine::Get().Service<AnimationLibrary>().Load(controller_);
  return set_ != nullptr;
}

bool Animator::HasState(const std::string& s) { return EnsureSet() && set_->Find(s) != nullptr; }

void Animator::Play(const std::string& s) {
  if (!EnsureSet()) {
    WarnOnce("play:" + s, transform()->Path() + ":Animator: cannot play \"" + s + "\": " +
                              (controller_.empty() ? "no controller set" : "animation set \"" + controller_ + "\" did not load"));
    return;
  }
  const AnimState* st = set_->Find(s);
  if (!st) {
    WarnOnce("state:" + s, transform()->Path() + ":Animator: \"" + controller_ + "\" has no state \"" + s + "\"");
    return;
  }
  // Playing the state that is already running starts it again from 0.
  Enter(st, 0);
  PoseOrDefer();
}

// Sets up the state without posing it; the caller poses afterwards. The time can be above 0 when a
// finished state hands on its surplus.
void Animator::Enter(const AnimState* s, float time) {
  state_ = s;
  stateName_ = s->name;
  time_ = time;
  Bind();
}

// A track whose target is missing or unsuitable is warned about and skipped, and the rest still
// play. Both lists are pushed together, so an index means the same track in each.
void Animator::Bind() {
  bindings_.clear();
  handles_.clear();
  if (!state_) return;
  for (const AnimTrack& tr : state_->tracks) {
    Binding b;
    Handles h;
    b.track = &tr;
    Transform* t = tr.path.empty() ? transform() : transform()->Find(tr.path);
    if (!t) {
      WarnOnce("path:" + tr.path, transform()->Path() + ":Animator: state \"" + state_->name + "\" animates \"" +
                                      tr.path + "\", which is not below this object");
      continue;
    }
    h.target = t;
    b.raw = t;
    if (tr.property == AnimProperty::Alpha) {
      Component* a = AlphaTarget(t->gameObject());
      if (!a) {
        WarnOnce("alpha:" + tr.path, t->Path() + ": the animator's alpha track needs a CanvasGroup or a graphic here");
        continue;
      }
      h.alpha = a;
    } else if (tr.property == AnimProperty::AnchoredPosition && !t->IsRect()) {
      WarnOnce("rect:" + tr.path, t->Path() + ": anchoredPosition is animated on an object without a RectTransform");
      continue;
    }
    bindings_.push_back(b);
    handles_.push_back(std::move(h));
  }
  // Pose compares this count to learn when the raw pointers must be fetched again from the
  // handles.
  bindingsChecked_ = Object::EmptiedCount();
}

glm::vec3 Animator::Read(const Binding& b, const Handles& h) const {
  Transform* t = h.target.get();
  if (!t) return glm::vec3(0);
  switch (b.track->property) {
    case AnimProperty::LocalPosition: return t->localPosition;
    case AnimProperty::LocalEulerAngles: return t->localEulerAngles();
    case AnimProperty::LocalScale: return t->localScale;
    case AnimProperty::AnchoredPosition: return glm::vec3(static_cast<RectTransform*>(t)->anchoredPosition, 0);
    case AnimProperty::Alpha: return glm::vec3(h.alpha ? GetAlpha(h.alpha.get()) : 1.0f);
  }
  return glm::vec3(0);
}

void Animator::Write(const Binding& b, const Handles& h, Transform* t, glm::vec3 v) {
  switch (b.track->property) {
    case AnimProperty::LocalPosition: t->localPosition = v; break;
    case AnimProperty::LocalEulerAngles: t->SetLocalEulerAngles(v); break;
    case AnimProperty::LocalScale: t->localScale = v; break;
    case AnimProperty::AnchoredPosition: static_cast<RectTransform*>(t)->anchoredPosition = glm::vec2(v); break;
    case AnimProperty::Alpha:
      if (Component* c = h.alpha.get()) SetAlpha(c, v.x);
      break;
  }
}

glm::vec3 Animator::RestOf(const Binding& b, const Handles& h) {
  // The pose before this animator first moved that property: replaying a
  // relative clip must not drift from where content put the object.
  Object* target = b.track->property == AnimProperty::Alpha ? static_cast<Object*>(h.alpha.get())
                                                             : static_cast<Object*>(h.target.get());
  rest_.erase(std::remove_if(rest_.begin(), rest_.end(), [](const Rest& r) { return !r.target; }), rest_.end());
  for (auto& r : rest_)
    if (r.target.get() == target && r.property == b.track->property) return r.value;
  // The first reading becomes the rest value for good. If x is 5 and a clip adds 2, the object
  // stands at 7 afterwards, but a replay still finds 5 here.
  glm::vec3 v = Read(b, h);
  rest_.push_back({target, b.track->property, v});
  return v;
}

// Splits the pose into before * turn * after, where the turn is the one part that changes. Needs
// b.rest filled in for a relative track.
void Animator::PrepareTurn(Binding& b) {
  // Angles add component by component, so with one axis changing the others
  // stay at their first key (plus the rest) for the whole track. Rotations
  // compose yaw * pitch * roll, which splits around the changing one.
  const int axis = b.track->turnAxis;
  glm::vec3 fixed = b.track->keys.front().value + (b.track->relative ? b.rest : glm::vec3(0));
  fixed[axis] = 0;
  if (axis == 0) {
    b.before = Euler(0, fixed.y, 0);
    b.after = Euler(0, 0, fixed.z);
  } else if (axis == 1) {
    b.before = Identity();
    b.after = Euler(fixed.x, 0, fixed.z);
  } else {
    b.before = Euler(fixed.x, fixed.y, 0);
    b.after = Identity();
  }
  static const Vec3 kAxes[3] = {kVecRight, kVecUp, kVecForward};
  const float restAngle = b.track->relative ? b.rest[axis] : 0.0f;
  // Turns about one axis add up, so the rest angle can be folded in ahead of time. With a rest yaw
  // of 90 and keys from -10 to 10, this holds the 90 and the turn grid supplies the swing.
  b.beforeRest = b.before * glm::angleAxis(glm::radians(restAngle), kAxes[axis]);
  b.turnKnown = true;
}

// Writes the state's values at time_. It does not move the clock, so posing twice gives the same
// result.
void Animator::Pose() {
  if (!state_) return;
  static const Vec3 kAxes[3] = {kVecRight, kVecUp, kVecForward};
  if (bindingsChecked_ != Object::EmptiedCount()) {
    for (size_t i = 0; i < bindings_.size(); ++i) bindings_[i].raw = handles_[i].target.get();
    bindingsChecked_ = Object::EmptiedCount();
  }
  // Shared by the tracks of this one pose.
  EaseMemo memo;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    Transform* t = b.raw;
    if (!t) continue;
    // turnKnown is false on the first pose after a bind, so that pose takes the longer way below,
    // which finds the rest and calls PrepareTurn.
    if (!b.track->turnGrid.empty() && b.turnKnown) {
      // The swim of every fish: its turn read off the track's worked-out
      // turns, so the frame does no trigonometry for it at all.
      t->localRotation = b.beforeRest * b.track->SampleTurnGrid(time_) * b.after;
      continue;
    }
    glm::vec3 v = b.track->grid.empty() ? b.track->Sample(time_, b.cursor, &memo) : b.track->SampleGrid(time_);
    if (b.track->relative) {
      if (!b.restKnown) {
        b.rest = RestOf(b, handles_[i]);
        b.restKnown = true;
      }
      // A rest scale of 2 and a key of 1.04 give 2.08; other properties add.
      v = b.track->property == AnimProperty::LocalScale ? b.rest * v : b.rest + v;
    }
    if (b.track->property == AnimProperty::LocalEulerAngles && b.track->turnAxis >= 0) {
      // The swim of every fish goes through here each frame: one turn
      // instead of three and a normalise.
      if (!b.turnKnown) PrepareTurn(b);
      const int axis = b.track->turnAxis;
      // v already includes the rest angle, so this uses b.before; b.beforeRest would count it
      // twice.
      t->localRotation = b.before * glm::angleAxis(glm::radians(v[axis]), kAxes[axis]) * b.after;
      continue;
    }
    Write(b, handles_[i], t, v);
  }
}

// Moves the clock and settles which state it falls in. With a duration of 0.25 s, a clock at 0.3 s
// enters the next state at 0.05 s, so no time is lost between them.
void Animator::Advance(float dt) {
  if (!state_) return;
  time_ += dt;
  // A chain of zero-length states must not spin forever.
  for (int hops = 0; hops < 16; ++hops) {
    if (state_->loop) {
      time_ = Repeat(time_, state_->duration);
      break;
    }
    // Reached when a negative speed runs the clock backwards: the state stops at its start.
    if (time_ < 0) {
      time_ = 0;
      break;
    }
    if (time_ < state_->duration || state_->next.empty()) {
      time_ = std::min(time_, state_->duration);
      break;
    }
    // Show the end of this state before moving on: the next one may not
    // touch every property this one did.
    float over = time_ - state_->duration;
    time_ = state_->duration;
    // Posed at once even under poseWhenDrawn, because Enter is about to replace these bindings.
    Pose();
    const AnimState* next = set_->Find(state_->next);
    if (!next) break;
    Enter(next, over);
  }
  PoseOrDefer();
}

void Animator::PoseOrDefer() {
  if (!poseWhenDrawn) {
    Pose();
    return;
  }
  // Several calls before the next draw leave one pose to do, at the latest time.
  posePending_ = true;
  // Listed once and kept: a frame then only raises the flag.
  if (poseListed_ || !Engine::Exists()) return;
  poseListed_ = true;
  Engine::Get().Service<AnimationLibrary>().DeferPose(this);
}

void AnimationLibrary::DeferPose(Animator* a) {
  if (deferred_.size() >= sweepAt_) {
    std::erase_if(deferred_, [](const Ref<Animator>& r) { return !r.get(); });
    // If 200 of 256 are still alive, the next sweep waits for 400 entries, so a long list is not
    // swept at each addition.
    sweepAt_ = std::max<size_t>(256, 2 * deferred_.size());
  }
  deferred_.emplace_back(a);
}

void AnimationLibrary::PoseDeferred() {
  size_t kept = 0;
  for (Ref<Animator>& r : deferred_) {
    Animator* a = r.get();
    if (!a) continue;  // destroyed: off the list
    if (a->posePending_) {
      a->posePending_ = false;
      a->Pose();
    }
    // Closes the gaps left by destroyed animators while keeping the order; an entry already in
    // place is not moved onto itself.
    if (kept != static_cast<size_t>(&r - deferred_.data())) deferred_[kept] = std::move(r);
    ++kept;
  }
  deferred_.resize(kept);
}

float Animator::normalizedTime() const {
  // A zero-length state counts as complete, 1, and no state at all as 0.
  if (!state_ || !(state_->duration > 0)) return state_ ? 1.0f : 0.0f;
  return std::clamp(time_ / state_->duration, 0.0f, 1.0f);
}

bool Animator::stateFinished() const {
  return state_ && !state_->loop && state_->next.empty() && time_ >= state_->duration;
}

void Animator::OnEnable() {
  if (!EnsureSet() || set_->defaultState.empty()) return;
  // Find cannot give null here: a set whose default names no state is rejected when it is parsed.
  Enter(set_->Find(set_->defaultState), 0);
  PoseOrDefer();
}

void Animator::Tick() {
  bool reloaded = false;
  if (!EnsureSet(&reloaded)) return;
  // This frame's time is not added, so the new state shows its start. If Play has already loaded
  // the new set, `reloaded` stays false and the state it chose keeps running.
  if (reloaded && !set_->defaultState.empty()) {
    // The controller was swapped while running: start over as if just enabled.
    Enter(set_->Find(set_->defaultState), 0);
    PoseOrDefer();
    return;
  }
  if (!state_) return;
  float dt = unscaledTime ? Engine::Get().unscaledDeltaTime() : Engine::Get().deltaTime();
  Advance(dt * speed);
}

void Animator::WarnOnce(const std::string& key, const std::string& text) {
  // insert succeeds just once per key. The prefixes, such as "play:" and "path:", keep warnings of
  // different kinds about one name apart.
  if (warned_.insert(key).second) Log::Warning(text);
}

void Animator::Fields(FieldTable<Animator>& t) {
  t.Add("controller", &Animator::controller_).Written(&Animator::ControllerWritten);
  t.Add("speed", &Animator::speed);
  t.Add("unscaledTime", &Animator::unscaledTime);
  t.Add("poseWhenDrawn", &Animator::poseWhenDrawn);
  // Writing this property calls Play, so it restarts the state even when the name is unchanged.
  t.Property("state", [](Animator& a) { return a.state(); }, [](Animator& a, std::string s) { a.Play(s); });
  t.Property("normalizedTime", [](Animator& a) { return a.normalizedTime(); });
  t.Property("stateFinished", [](Animator& a) { return a.stateFinished(); });
}

}  // namespace trawl
