#pragma once
// Sits on every stage root; prepares the stage once it and the player exist.
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"

namespace trawl {

class Finish : public Component {
 public:
  std::vector<Ref<Transform>> markers;
  static void Fields(FieldTable<Finish>& t);
};

class LevelController : public Component {
 public:
  int fishTotal = 0;
  std::vector<TemplateRef> fishType;
  Ref<trawl::Finish> finish;

  void Init();
  static void Fields(FieldTable<LevelController>& t);
};

}  // namespace trawl
