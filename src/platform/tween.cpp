#include "platform/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace trawl {

// What a handle points at. It outlives the tween (and the manager) so a
// handle can still say how its tween ended.
struct TweenTicket {
  TweenManager* manager = nullptr;
  uint32_t index = 0;
  bool active = true;
  bool complete = false;
  float elapsed = 0;
  // The sequence awaiting it, if any. Kept here, off the manager's hot array.
  std::function<void(bool completed)> awaited;
};

enum class TweenKind : uint8_t {
  Value,
  Move,
  MoveX,
  MoveZ,
  LocalMove,
  LocalMoveY,
  BlendableLocalMoveBy,
  Rotate,
  LocalRotate,
  LookAt,
  Scale,
  PunchScale,
  Jump,
  LocalJump,
};

// One tween, kept as plain data with a kind tag: the manager steps thousands
// of these a frame, and a switch beats an indirect call per tween. Values of
// every kind fit a vec4 (positions, scales, colours, quaternions as x,y,z,w).
struct TweenData {
  TweenKind kind = TweenKind::Value;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool started = false;
  bool dead = false;
  bool hasTarget = false;
  int loops = 1;     // -1: forever
  int count = 0;     // vibrato, number of jumps
  float amount = 0;  // elasticity, jump power
  float duration = 0;
  float prevEased = 0;  // blendable moves apply the change since the last step
  // Clocks in double, so a run of 1/60 s float steps never falls a hair short
  // of a whole second and leaves a tween one frame late.
  double delay = 0;  // still to wait
  double elapsed = 0;
  glm::vec4 from{0};
  glm::vec4 to{0};  // look-at: the world point until the start turns it into a rotation
  Ref<Object> target;
  Ref<Transform> subject;
  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;
  std::function<void()> onComplete;
  std::shared_ptr<TweenTicket> ticket;
};

namespace {

bool MovesTransform(TweenKind k) { return k != TweenKind::Value; }

// Exact at both ends (a*0 + b == b), which Lerp-by-difference is not.
inline float Mix(float a, float b, float e) { return a * (1.0f - e) + b * e; }
inline glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float e) { return a * (1.0f - e) + b * e; }
inline Vec3 Mix3(const glm::vec4& a, const glm::vec4& b, float e) { return Vec3(Mix(a, b, e)); }

inline glm::vec4 FromQuat(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const glm::vec4& v) { return Quat(v.w, v.x, v.y, v.z); }

Quat Turn(const glm::vec4& from, const glm::vec4& to, float e) {
  if (e == 1.0f) return ToQuat(to);
  if (e == 0.0f) return ToQuat(from);
  // Slerp clamps; back and elastic eases need to swing past the end.
  if (e > 0.0f && e < 1.0f) return Slerp(ToQuat(from), ToQuat(to), e);
  return glm::normalize(glm::slerp(ToQuat(from), ToQuat(to), e));
}

// A swing that dies away linearly and is exactly zero at both ends.
float PunchWave(float t, int vibrato, float elasticity) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  const float cycles = static_cast<float>(std::max(1, vibrato));
  float s = std::sin(2.0f * std::numbers::pi_v<float> * cycles * t);
  if (s < 0.0f) s *= std::clamp(elasticity, 0.0f, 1.0f);
  return s * (1.0f - t);
}

// Height of the hops as a share of the jump power: one parabola per hop,
// zero where each lands.
float Hop(float t, int jumps) {
  if (t <= 0.0f || t >= 1.0f) return 0.0f;
  const float u = static_cast<float>(std::max(1, jumps)) * t;
  const float f = u - std::floor(u);
  return 4.0f * f * (1.0f - f);
}

// Reads the start values; runs once, at the first step after the delay.
void Start(TweenData& d, Transform* tr) {
  d.started = true;
  switch (d.kind) {
    case TweenKind::Value:
      d.from = d.get ? d.get() : d.to;
      break;
    case TweenKind::Move:
    case TweenKind::MoveX:
    case TweenKind::MoveZ:
    case TweenKind::Jump:
      d.from = glm::vec4(tr->position(), 0);
      break;
    case TweenKind::LocalMove:
    case TweenKind::LocalMoveY:
    case TweenKind::LocalJump:
      d.from = glm::vec4(tr->LocalTranslation(), 0);
      break;
    case TweenKind::BlendableLocalMoveBy:
      d.prevEased = 0;
      break;
    case TweenKind::Rotate:
      d.from = FromQuat(tr->rotation());
      break;
    case TweenKind::LocalRotate:
      d.from = FromQuat(tr->localRotation);
      break;
    case TweenKind::LookAt: {
      const Quat now = tr->rotation();
      const Vec3 dir = Vec3(d.to) - tr->position();
      d.from = FromQuat(now);
      // Already at the point: nowhere to face, so stay as we are.
      d.to = FromQuat(glm::dot(dir, dir) > 1e-12f ? LookRotation(dir) : now);
      break;
    }
    case TweenKind::Scale:
    case TweenKind::PunchScale:
      d.from = glm::vec4(tr->localScale, 0);
      break;
  }
}

// Writes the value for progress t (0..1 within the current loop).
void Apply(TweenData& d, Transform* tr, float t) {
  const float e = Evaluate(d.ease, t);
  switch (d.kind) {
    case TweenKind::Value:
      d.set(Mix(d.from, d.to, e));
      break;
    case TweenKind::Move:
      tr->SetPosition(Mix3(d.from, d.to, e));
      break;
    case TweenKind::MoveX: {
      Vec3 p = tr->position();
      p.x = Mix(d.from.x, d.to.x, e);
      tr->SetPosition(p);
      break;
    }
    case TweenKind::MoveZ: {
      Vec3 p = tr->position();
      p.z = Mix(d.from.z, d.to.z, e);
      tr->SetPosition(p);
      break;
    }
    case TweenKind::LocalMove:
      tr->SetLocalTranslation(Mix3(d.from, d.to, e));
      break;
    case TweenKind::LocalMoveY: {
      Vec3 p = tr->LocalTranslation();
      p.y = Mix(d.from.y, d.to.y, e);
      tr->SetLocalTranslation(p);
      break;
    }
    case TweenKind::BlendableLocalMoveBy:
      tr->SetLocalTranslation(tr->LocalTranslation() + Vec3(d.to) * (e - d.prevEased));
      d.prevEased = e;
      break;
    case TweenKind::Rotate:
    case TweenKind::LookAt:
      tr->SetRotation(Turn(d.from, d.to, e));
      break;
    case TweenKind::LocalRotate:
      tr->localRotation = Turn(d.from, d.to, e);
      break;
    case TweenKind::Scale:
      tr->localScale = Mix3(d.from, d.to, e);
      break;
    case TweenKind::PunchScale:
      tr->localScale = Vec3(d.from) + Vec3(d.to) * PunchWave(t, d.count, d.amount);
      break;
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
      Vec3 p = Mix3(d.from, d.to, e);
      p.y += d.amount * Hop(t, d.count);
      if (d.kind == TweenKind::Jump)
        tr->SetPosition(p);
      else
        tr->SetLocalTranslation(p);
      break;
    }
  }
}

struct Progress {
  float t;
  bool finished;
};

// Where in its loop a tween is after `elapsed` seconds of play.
Progress Locate(const TweenData& d) {
  double local = 1;
  int64_t cycle = 0;
  bool finished = false;
  if (d.duration <= 0) {
    finished = true;
    cycle = d.loops > 0 ? d.loops - 1 : 0;
  } else {
    const double cycles = d.elapsed / d.duration;
    if (d.loops > 0 && cycles >= d.loops) {
      finished = true;
      cycle = d.loops - 1;
    } else {
      cycle = static_cast<int64_t>(cycles);
      local = cycles - static_cast<double>(cycle);
    }
  }
  float t = static_cast<float>(local);
  if (d.loopType == LoopType::Yoyo && (cycle & 1)) t = 1.0f - t;
  return {t, finished};
}

}  // namespace

// ---------------------------------------------------------------- manager

struct TweenManager::Impl {
  // Tweens live in fixed chunks that never move, so a callback that starts
  // tweens (and grows the pool) cannot pull a tween out from under the step
  // that is calling it.
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;

  std::vector<std::unique_ptr<TweenData[]>> chunks;
  uint32_t slotsUsed = 0;
  std::vector<uint32_t> freeSlots;
  std::vector<uint32_t> order;  // creation order; the walk's list
  std::vector<TweenData> graveyard;
  int live = 0;
  bool walking = false;
  bool needsCompact = false;

  TweenData& Slot(uint32_t i) { return chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }

  uint32_t TakeSlot() {
    if (!freeSlots.empty()) {
      uint32_t i = freeSlots.back();
      freeSlots.pop_back();
      return i;
    }
    if (slotsUsed == chunks.size() * kChunkSize) chunks.push_back(std::make_unique<TweenData[]>(kChunkSize));
    return slotsUsed++;
  }

  // Finished and killed tweens leave the list here, outside any walk. Their
  // callbacks and captures are released after the list is whole again, in
  // case a capture's destructor reaches back into the tweens.
  void Compact() {
    if (!needsCompact || walking) return;
    needsCompact = false;
    size_t w = 0;
    for (size_t r = 0; r < order.size(); ++r) {
      const uint32_t i = order[r];
      TweenData& d = Slot(i);
      if (d.dead) {
        graveyard.push_back(std::move(d));
        d = TweenData{};
        freeSlots.push_back(i);
      } else {
        order[w++] = i;
      }
    }
    order.resize(w);
    graveyard.clear();
  }

  void Retire(TweenData& d, bool completed) {
    d.dead = true;
    --live;
    needsCompact = true;
    d.ticket->active = false;
    d.ticket->complete = completed;
    d.ticket->elapsed = static_cast<float>(d.elapsed);
    if (!completed && d.ticket->awaited) std::exchange(d.ticket->awaited, nullptr)(false);
  }

  // Target gone (or the transform it moves): the tween goes quietly.
  static bool Alive(const TweenData& d, Transform*& tr) {
    if (d.hasTarget && !d.target.get()) return false;
    if (MovesTransform(d.kind)) {
      tr = d.subject.get();
      if (!tr) return false;
    }
    return true;
  }

  void Finish(TweenData& d) {
    Retire(d, true);
    std::function<void()> fn = std::exchange(d.onComplete, nullptr);
    std::shared_ptr<TweenTicket> ticket = d.ticket;  // d may be reused by tweens the callback makes
    if (fn) fn();
    if (ticket->awaited) std::exchange(ticket->awaited, nullptr)(true);
  }

  void Step(uint32_t index, float scaledDelta, float unscaledDelta) {
    TweenData& d = Slot(index);
    if (d.dead) return;
    Transform* tr = nullptr;
    if (!Alive(d, tr)) {
      Retire(d, false);
      return;
    }
    double dt = d.unscaled ? unscaledDelta : scaledDelta;
    if (d.delay > 0) {
      d.delay -= dt;
      if (d.delay > 0) return;
      dt = -d.delay;  // what is left of this frame goes to the tween
      d.delay = 0;
    }
    if (!d.started) {
      Start(d, tr);
      if (d.dead) return;  // the getter killed it
    }
    d.elapsed += dt;
    const Progress p = Locate(d);
    Apply(d, tr, p.t);
    if (d.dead) return;  // the setter killed it
    if (p.finished) Finish(d);
  }

  void CompleteNow(uint32_t index) {
    TweenData& d = Slot(index);
    if (d.dead) return;
    Transform* tr = nullptr;
    if (!Alive(d, tr)) {
      Retire(d, false);
      return;
    }
    if (!d.started) {
      d.delay = 0;
      Start(d, tr);
      if (d.dead) return;
    }
    float t = 1;
    if (d.loops > 0) {
      d.elapsed = std::max(d.elapsed, static_cast<double>(d.duration) * d.loops);
      if (d.loopType == LoopType::Yoyo && d.loops % 2 == 0) t = 0;
    }
    Apply(d, tr, t);
    if (d.dead) return;
    Finish(d);
  }

  void KillOne(uint32_t index, bool complete) {
    if (complete) {
      CompleteNow(index);
      return;
    }
    TweenData& d = Slot(index);
    if (!d.dead) Retire(d, false);
  }
};

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}

TweenManager::~TweenManager() {
  // Handles may outlive the engine; cut them loose first. The tweens' own
  // captures are released while the manager is still whole but empty.
  auto chunks = std::move(impl_->chunks);
  for (uint32_t i = 0; i < impl_->slotsUsed; ++i) {
    TweenData& d = chunks[i >> Impl::kChunkBits][i & (Impl::kChunkSize - 1)];
    if (d.ticket) {
      d.ticket->manager = nullptr;
      d.ticket->active = false;
    }
  }
  impl_->chunks.clear();
  impl_->order.clear();
  impl_->freeSlots.clear();
  impl_->slotsUsed = 0;
  impl_->live = 0;
  chunks.clear();
}

void TweenManager::OnPhase(Phase p) {
  if (p == Phase::Tweens) Update();
}

void TweenManager::Update() {
  const Engine& e = Engine::Get();
  Update(e.deltaTime(), e.unscaledDeltaTime());
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  Impl& m = *impl_;
  if (m.walking) return;
  m.Compact();
  m.walking = true;
  // Tweens added by callbacks land past `n` and wait for the next walk.
  const size_t n = m.order.size();
  for (size_t i = 0; i < n; ++i) m.Step(m.order[i], scaledDelta, unscaledDelta);
  m.walking = false;
  m.Compact();
}

int TweenManager::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  Impl& m = *impl_;
  int killed = 0;
  // Tweens that completion callbacks start on the same target survive.
  const size_t n = m.order.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t index = m.order[i];
    TweenData& d = m.Slot(index);
    if (d.dead || !d.hasTarget || d.target.get() != target) continue;
    ++killed;
    m.KillOne(index, complete);
  }
  return killed;
}

int TweenManager::activeCount() const { return impl_->live; }

Tween TweenManager::Add(TweenData&& data) {
  Impl& m = *impl_;
  const uint32_t index = m.TakeSlot();
  auto ticket = std::make_shared<TweenTicket>();
  ticket->manager = this;
  ticket->index = index;
  data.ticket = ticket;
  m.Slot(index) = std::move(data);
  m.order.push_back(index);
  ++m.live;
  return Tween(std::move(ticket));
}

// ---------------------------------------------------------------- handle

TweenData* Tween::Data() const {
  if (!ticket_ || !ticket_->active || !ticket_->manager) return nullptr;
  return &ticket_->manager->impl_->Slot(ticket_->index);
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenData* d = Data(); d && !d->started) d->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease e) {
  if (TweenData* d = Data()) d->ease = e;
  return *this;
}

Tween& Tween::SetUpdate(UpdateMode m) {
  if (TweenData* d = Data()) d->unscaled = m == UpdateMode::Unscaled;
  return *this;
}

Tween& Tween::SetUpdate(bool independentOfTimeScale) {
  return SetUpdate(independentOfTimeScale ? UpdateMode::Unscaled : UpdateMode::Scaled);
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenData* d = Data()) d->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (TweenData* d = Data()) {
    d->target = Ref<Object>(target);
    d->hasTarget = target != nullptr;
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (TweenData* d = Data()) {
    d->loops = loops < 0 ? -1 : std::max(1, loops);
    d->loopType = type;
  }
  return *this;
}

void Tween::Kill(bool complete) {
  if (Data()) ticket_->manager->impl_->KillOne(ticket_->index, complete);
}

TweenAwaiter Tween::operator co_await() const { return TweenAwaiter{*this}; }

// An ended tween decides at once: on if it completed, stop if not.
bool TweenAwaiter::await_ready() const { return !tween.IsActive() && tween.IsComplete(); }

void TweenAwaiter::await_suspend(Sequence::Handle h) {
  SequenceWake wake = SuspendForWake(h);
  if (!tween.Data()) {
    wake.Stop();
    return;
  }
  // Sequences awaiting the same tween go on in the order they began to wait.
  tween.ticket_->awaited = [earlier = std::move(tween.ticket_->awaited), wake](bool completed) mutable {
    if (earlier) earlier(completed);
    if (completed) wake.Resume();
    else wake.Stop();
  };
}

bool Tween::IsActive() const { return Data() != nullptr; }

bool Tween::IsComplete() const { return ticket_ && ticket_->complete; }

float Tween::Elapsed() const {
  if (const TweenData* d = Data()) return static_cast<float>(d->elapsed);
  return ticket_ ? ticket_->elapsed : 0.0f;
}

// ---------------------------------------------------------------- makers

Tween AddTween(TweenData&& d) {
  if (!Engine::Exists()) return {};
  d.duration = std::max(0.0f, d.duration);
  return Engine::Get().Service<TweenManager>().Add(std::move(d));
}

namespace {

TweenData TransformData(Transform* t, TweenKind kind, glm::vec4 to, float duration) {
  TweenData d;
  d.kind = kind;
  d.subject = t;
  d.target = Ref<Object>(t);
  d.hasTarget = true;
  d.to = to;
  d.duration = duration;
  return d;
}

Tween TransformTween(Transform* t, TweenKind kind, glm::vec4 to, float duration, int count = 0, float amount = 0) {
  if (!t) return {};
  TweenData d = TransformData(t, kind, to, duration);
  d.count = count;
  d.amount = amount;
  return AddTween(std::move(d));
}

Tween ValueTween(std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set, glm::vec4 end,
                 float duration) {
  TweenData d;
  d.kind = TweenKind::Value;
  d.get = std::move(get);
  d.set = std::move(set);
  d.to = end;
  d.duration = duration;
  return AddTween(std::move(d));
}

glm::vec4 V4(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Tween DoValue(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  assert(get && set && "a value tween needs a getter and a setter");
  if (!set) return {};
  std::function<glm::vec4()> g;
  if (get) g = [get = std::move(get)] { return glm::vec4(get(), 0, 0, 0); };
  return ValueTween(std::move(g), [set = std::move(set)](const glm::vec4& v) { set(v.x); }, {end, 0, 0, 0},
                    duration);
}

Tween DoValue(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  assert(get && set && "a value tween needs a getter and a setter");
  if (!set) return {};
  std::function<glm::vec4()> g;
  if (get) g = [get = std::move(get)] { return glm::vec4(get(), 0); };
  return ValueTween(std::move(g), [set = std::move(set)](const glm::vec4& v) { set(Vec3(v)); }, {end, 0},
                    duration);
}

Tween DoValue(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  assert(get && set && "a value tween needs a getter and a setter");
  if (!set) return {};
  std::function<glm::vec4()> g;
  if (get) g = [get = std::move(get)] { return V4(get()); };
  return ValueTween(std::move(g), [set = std::move(set)](const glm::vec4& v) { set(Color{v.x, v.y, v.z, v.w}); },
                    V4(end), duration);
}

Tween DoMove(Transform* t, Vec3 end, float duration) {
  return TransformTween(t, TweenKind::Move, glm::vec4(end, 0), duration);
}
Tween DoMoveX(Transform* t, float endX, float duration) {
  return TransformTween(t, TweenKind::MoveX, {endX, 0, 0, 0}, duration);
}
Tween DoMoveZ(Transform* t, float endZ, float duration) {
  return TransformTween(t, TweenKind::MoveZ, {0, 0, endZ, 0}, duration);
}
Tween DoLocalMove(Transform* t, Vec3 end, float duration) {
  return TransformTween(t, TweenKind::LocalMove, glm::vec4(end, 0), duration);
}
Tween DoLocalMoveY(Transform* t, float endY, float duration) {
  return TransformTween(t, TweenKind::LocalMoveY, {0, endY, 0, 0}, duration);
}
Tween DoBlendableLocalMoveBy(Transform* t, Vec3 by, float duration) {
  return TransformTween(t, TweenKind::BlendableLocalMoveBy, glm::vec4(by, 0), duration);
}
Tween DoRotate(Transform* t, Vec3 euler, float duration) {
  return TransformTween(t, TweenKind::Rotate, FromQuat(Euler(euler)), duration);
}
Tween DoLocalRotate(Transform* t, Vec3 euler, float duration) {
  return TransformTween(t, TweenKind::LocalRotate, FromQuat(Euler(euler)), duration);
}
Tween DoLookAt(Transform* t, Vec3 worldTarget, float duration) {
  return TransformTween(t, TweenKind::LookAt, glm::vec4(worldTarget, 0), duration);
}
Tween DoScale(Transform* t, Vec3 end, float duration) {
  return TransformTween(t, TweenKind::Scale, glm::vec4(end, 0), duration);
}
Tween DoScale(Transform* t, float uniform, float duration) { return DoScale(t, Vec3(uniform), duration); }

Tween DoPunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  return TransformTween(t, TweenKind::PunchScale, glm::vec4(punch, 0), duration, vibrato, elasticity);
}
Tween DoJump(Transform* t, Vec3 end, float jumpPower, int numJumps, float duration) {
  return TransformTween(t, TweenKind::Jump, glm::vec4(end, 0), duration, numJumps, jumpPower);
}
Tween DoLocalJump(Transform* t, Vec3 end, float jumpPower, int numJumps, float duration) {
  return TransformTween(t, TweenKind::LocalJump, glm::vec4(end, 0), duration, numJumps, jumpPower);
}

int KillTweens(const Object* target, bool complete) {
  if (!Engine::Exists()) return 0;
  TweenManager* m = Engine::Get().FindService<TweenManager>();
  return m ? m->Kill(target, complete) : 0;
}

}  // namespace trawl
