/*
 * Runs delayed actions and free-standing sequences on one hidden object, made on demand. Each
 * public entry point calls CheckInit before it uses the shared `instance_`, then starts a
 * coroutine on that component.
 */
#include "core/chronos.h"

#include "core/debug_util.h"

namespace trawl {

Chronos* Chronos::instance() { return instance_.get(); }

void Chronos::OnCreate() {
  // The hook is registered once per process, however many components are created; it clears the
  // statics so that a later use starts afresh.
  static bool resetRegistered = false;
  if (!resetRegistered) {
    resetRegistered = true;
    Engine::OnEngineShutdown([] {
      instance_.reset();
      chronosInit = false;
    });
  }
  // One on its way out (destroyed earlier in this frame) no longer counts:
  // CheckInit has just made this one to replace it.
  if (instance_ && !instance_->IsDestroyed() && instance_.get() != this) {
    // A second component removes its whole object and leaves the live one in place.
    Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void Chronos::CheckInit() {
  if (instance_ && !instance_->IsDestroyed()) return;
  DebugUtil::Log("Chronos usage detected!!");
  DebugUtil::Log("Chronos Init...");
  GameObject* go = GameObject::Create("[UTILITY]Chronos");
  go->hidden = true;
  instance_ = go->AddComponent<Chronos>();
}

// Reached when a wait ends, so chronosInit means a first delay has run out, not that the object
// exists.
void Chronos::IsInitDone() {
  if (chronosInit) return;
  DebugUtil::Log("Chronos Init Done!");
  chronosInit = true;
}

void Chronos::WaitOnSecond(std::function<void()> action, float delay) {
  CheckInit();
  Chronos* c = instance_.get();
  StartSequence(c, c->_WaitOnSecond(std::move(action), delay));
}

void Chronos::WaitOnRealtimeSecond(std::function<void()> action, float delay) {
  CheckInit();
  Chronos* c = instance_.get();
  StartSequence(c, c->_WaitOnRealtimeSecond(std::move(action), delay));
}

SequenceHandle Chronos::Run(Sequence seq) {
  CheckInit();
  return StartSequence(instance_.get(), std::move(seq));
}

// The action is taken by value, so the coroutine keeps its own copy after the caller has returned.
Sequence Chronos::_WaitOnSecond(std::function<void()> action, float delay) {
  co_await WaitForSeconds(delay);
  IsInitDone();
  if (action) action();
}

Sequence Chronos::_WaitOnRealtimeSecond(std::function<void()> action, float delay) {
  co_await WaitForSecondsRealtime(delay);
  IsInitDone();
  if (action) action();
}

}  // namespace trawl
