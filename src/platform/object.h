#pragma once
// Scene objects and weak handles. The scene owns objects, objects own
// components; everything else holds Ref<T>, which reads empty once its target
// has really been destroyed (at the end of the frame it was marked in).
// Components are in component.h, transforms in transform.h, objects in
// game_object.h.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace trawl {

class Object;
class Scene;

// A hint that the first `bytes` at p are wanted soon (a walk over thousands
// of objects asks a few entries ahead). Never reads them: p may be anything.
inline void Prefetch(const void* p, size_t bytes = 64) {
  const char* at = static_cast<const char*>(p);
  for (size_t done = 0; done < bytes; done += 64) __builtin_prefetch(at + done);
}

struct ObjectControl {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();
  const std::shared_ptr<ObjectControl>& Control() const { return control_; }
  // Goes up each time some handle starts reading empty. A raw pointer taken
  // from a Ref stays good for as long as this has not moved, so code that
  // visits the same targets every frame can skip resolving its handles.
  static uint64_t EmptiedCount() { return emptied_; }

 protected:
  Object();

 private:
  friend class Scene;  // empties the handles of what a flush takes out, before freeing it
  std::shared_ptr<ObjectControl> control_;
  static inline uint64_t emptied_ = 0;
};

// A weak handle to a scene object or component.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : c_(p ? static_cast<const Object*>(p)->Control() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return c_ && c_->ptr ? static_cast<T*>(c_->ptr) : nullptr; }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { c_.reset(); }

 private:
  std::shared_ptr<ObjectControl> c_;
};

}  // namespace trawl
