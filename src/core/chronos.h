#pragma once
// Deferred calls: run an action once after some scaled or real seconds. The
// first use creates a hidden utility object whose component runs the waits.
#include <functional>

#include "platform/sequence.h"

namespace trawl {

class Chronos : public Component {
 public:
  static Chronos* instance();
  static inline bool chronosInit = false;

  static void WaitOnSecond(std::function<void()> action, float delay);
  static void WaitOnRealtimeSecond(std::function<void()> action, float delay);
  // Runs `seq` on the utility object, for helpers that belong to no scene
  // object: it goes on whatever is switched off around it.
  static SequenceHandle Run(Sequence seq);
  static void CheckInit();
  void IsInitDone();

  void OnCreate() override;

 private:
  Sequence _WaitOnSecond(std::function<void()> action, float delay);
  Sequence _WaitOnRealtimeSecond(std::function<void()> action, float delay);
  static inline Ref<Chronos> instance_;
};

}  // namespace trawl
