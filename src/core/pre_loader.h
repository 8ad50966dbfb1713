#pragma once
// Loads templates and clips without blocking a frame and hands the result to
// a callback. Each operation returns a sequence for the caller to run; even a
// load that completes at once delivers after one physics tick.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/resources.h"
#include "platform/sequence.h"

namespace trawl {

class PreLoader {
 public:
  using ObjectCallback = std::function<void(GameObject*)>;
  using ClipCallback = std::function<void(std::shared_ptr<AudioClip>)>;

  static Sequence Load(std::string path, ObjectCallback callback);
  static Sequence Load(std::string path, ObjectCallback callback, Transform* parent);
  static Sequence Load(std::string path, ObjectCallback callback, bool active);
  static Sequence Load(std::string path, ObjectCallback callback, Transform* parent, bool active);
  static Sequence LoadRaw(std::string path, ObjectCallback callback);
  static Sequence LoadAudio(std::string path, ClipCallback callback);

  template <class T>
  static T* Get(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
  }

 private:
  enum class Mode { Clone, Raw };
  static Sequence LoadTemplate(std::string path, ObjectCallback callback, Mode mode, bool hasParent,
                               Ref<Transform> parent, std::optional<bool> active);
};

}  // namespace trawl
