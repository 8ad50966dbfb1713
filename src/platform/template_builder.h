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

#include "platform/fields.h"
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

 private:
  std::string path_;
  std::unique_ptr<Scene> scene_;
  GameObject* root_ = nullptr;
};

// Builds `json` into `t`'s scene and resolves its references. Nested
// instances and template fields load through ctx.loadTemplate. Returns false
// (with every problem in ctx's error list, each naming file and JSON pointer)
// when anything was wrong; `t` then has no root.
bool BuildTemplateTree(Template& t, const Json& json, LoadContext& ctx);

}  // namespace trawl
