#pragma once
// Templates: object trees read from content, kept as prototypes and cloned
// into the live scene. The builder turns a template file's JSON into the
// prototype objects; the resource store (resource_store.h) finds, caches and
// nests them.
//
//   { "name": "Shark", "tag": "Shark", "active": true, "hidden": false,
//     "transform": { "position": [0,0,40], "rotation": [0,90,0], "scale": [1,1,1] },
//     "rect": { "anchor": [0.5,1], "size": [200,80], "stretch": true, ... },   (UI objects)
//     "components": [ { "type": "Predator", "fields": {...}, "enabled": true, "add": false } ],
//     "children": [ { "name": "Body" }, { "instance": "Prefabs/Props/Buoy" } ] }
#include <memory>
#include <string>

#include "platform/field_table.h"
#include "platform/scene.h"

namespace trawl {

// A parsed template: its prototype objects live in a private scene that runs
// no lifecycle. Clones are made with Instantiate(*tmpl->root(), parent).
class Template {
 public:
  Template(std::string path) : path_(std::move(path)), scene_(std::make_unique<Scene>(false)) {}
  GameObject* root() const { return root_; }
  const std::string& path() const { return path_; }
  Scene& scene() { return *scene_; }
  void SetRoot(GameObject* r) { root_ = r; }

  // Objects in the tree, nested instances included: what one clone costs.
  size_t objectCount() const { return objectCount_; }
  void SetObjectCount(size_t n) { objectCount_ = n; }
  // Levels of templates below this one (instances and template fields): 0
  // when it uses no other template.
  int depth() const { return depth_; }
  void SetDepth(int d) { depth_ = d; }

 private:
  std::string path_;
  std::unique_ptr<Scene> scene_;
  GameObject* root_ = nullptr;
  size_t objectCount_ = 0;
  int depth_ = 0;
};

// A nested instance is a copy of the other template's tree, so content that
// instances a template ten times, each instancing the next ten times, grows
// tenfold a level. Past this many objects in one tree the load stops.
struct TemplateBudget {
  size_t maxObjects = 100000;
  std::string why = "a template may hold at most 100000 objects";
};

// Builds `json` into `t`'s scene and resolves its references. Nested
// instances and template fields load through ctx.loadTemplate. Returns false
// (with every problem in ctx's error list, each naming file and JSON pointer)
// when anything was wrong; `t` then has no root. On success t's object count
// is set.
bool BuildTemplateTree(Template& t, const Json& json, LoadContext& ctx, const TemplateBudget& budget = {});

}  // namespace trawl
