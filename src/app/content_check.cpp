#include "app/content_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "backend/mesh_data.h"
#include "backend/obj_loader.h"
#include "backend/primitives.h"
#include "backend/sprite_atlas.h"
#include "core/const.h"
#include "core/singleton_component.h"
#include "core/ui_manager.h"
#include "effects/audio_manager.h"
#include "gameplay/level_controller.h"
#include "platform/anim/animation_set.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

struct Required {
  std::string what;  // "screen template", "sound", ...
  std::string path;
  ResourceKind kind;
};

// What the boot loads once the scene holds a UIManager: a path missing here
// stops the game on the loading screen or leaves it silent.
std::vector<Required> BootResources() {
  std::vector<Required> r;
  for (const std::string& name : UIManager::ScreenNames())
    r.push_back({"screen template", std::string(Const::UI_PATH) + name, ResourceKind::Template});
  for (int i = 0; i < Const::TOTAL_SFX; ++i)
    if (std::string name = AudioManager::SBSFX(i); !name.empty())
      r.push_back({"sound", std::string(Const::SFX_PATH) + name, ResourceKind::AudioClip});
  for (int i = 0; i < Const::TOTAL_BGM; ++i)
    if (std::string name = AudioManager::BGMName(i); !name.empty())
      r.push_back({"music", std::string(Const::SFX_PATH) + name, ResourceKind::AudioClip});
  for (int n = 1; n <= Const::TOTAL_LEVEL; ++n)
    r.push_back({"stage template", std::string(Const::STAGE_PATH) + std::to_string(n), ResourceKind::Template});
  for (const char* rig : {"CameraShop", "CameraNew"})
    r.push_back({"camera rig template", std::string(Const::RENDER_PATH) + rig, ResourceKind::Template});
  r.push_back({"player template", "Prefabs/Player/Player", ResourceKind::Template});
  return r;
}

bool HoldsType(const GameObject& go, const std::string& type) {
  if (go.GetComponentByName(type)) return true;
  for (Transform* ch : go.transform()->children())
    if (HoldsType(*ch->gameObject(), type)) return true;
  return false;
}

// Names in template fields that point at other files, checked as each
// template loads so that a problem names the file and the JSON pointer.
class NameChecks {
 public:
  NameChecks(fs::path contentDir, AnimationLibrary& anims, ResourceStore& store)
      : dir_(std::move(contentDir)), anims_(anims), store_(store) {
    LoadAtlas();
  }

  void Check(const LoadContext& ctx, const std::string& ptr, std::string_view type, std::string_view field,
             const Json& v) {
    auto at = [&](const std::string& what) { problems.push_back(ctx.file() + ": " + ptr + ": " + what); };
    if (type == "LevelController") {
      stageFields_[ctx.file()][std::string(field)] = ptr;
      if (field == "fishTotal" && v.is_number() &&
          !(v.get<double>() >= 0 && v.get<double>() <= LevelController::kMaxFish))
        at("a stage spawns 0 to " + std::to_string(LevelController::kMaxFish) + " fish, found " + v.dump());
    }
    if (!v.is_string() && !v.is_array()) return;
    if (type == "Animator" && field == "controller" && v.is_string()) {
      const std::string name = v.get<std::string>();
      if (name.empty() || anims_.Load(name)) return;
      std::error_code ec;
      // A broken set is listed under its own file; one that is not there only here.
      if (!fs::is_regular_file(dir_ / (name + ".json"), ec))
        at("the animation set \"" + name + "\" is not there (no file " + (dir_ / (name + ".json")).string() + ")");
    } else if (type == "AudioSource" && field == "clip" && v.is_string()) {
      const std::string name = v.get<std::string>();
      if (name.empty()) return;
      // Asked once: a broken clip is listed under its own file as well.
      std::string why = store_.WhyNot(name, ResourceKind::AudioClip);
      if (why.empty()) {
        if (store_.LoadClip(name)) return;
        why = store_.WhyNot(name, ResourceKind::AudioClip);
      }
      at("the clip \"" + name + "\" does not load" + (why.empty() ? "" : ": " + why));
    } else if (type == "MeshRenderer" && field == "mesh" && v.is_string()) {
      const std::string name = v.get<std::string>();
      if (name.empty()) return;
      if (std::string why = MeshProblem(name); !why.empty()) at(why);
    } else if (field == "sprite" || field == "skinSpr") {
      if (type != "Image" && type != "ParticleRenderer" && type != "UIShop" && type != "UIWin" && type != "UILose")
        return;
      std::vector<std::pair<std::string, std::string>> names;  // pointer, name
      if (v.is_string()) names.push_back({ptr, v.get<std::string>()});
      else
        for (size_t i = 0; i < v.size(); ++i)
          if (v[i].is_string()) names.push_back({ptr + "/" + std::to_string(i), v[i].get<std::string>()});
      for (auto& [p, name] : names) {
        if (name.empty()) continue;
        if (!atlasLoaded_) {
          // A broken atlas is its own problem; without one at all, say so once.
          if (!atlasPresent_ && !toldNoAtlas_)
            problems.push_back(ctx.file() + ": " + p + ": sprite \"" + name + "\" named, but there is no sprite atlas (" +
                               atlasJson_ + ")");
          toldNoAtlas_ = true;
        } else if (!atlas_.Find(name))
          problems.push_back(ctx.file() + ": " + p + ": no sprite \"" + name + "\" in " + atlasJson_);
      }
    }
  }

  // What a stage needs beyond loading: a LevelController on its root with
  // the kinds of fish it spawns, and a finish to head for.
  void CheckStage(const Template& stage, const std::string& file) {
    const GameObject* root = stage.root();
    if (!root) return;
    const auto& fields = stageFields_[file];
    auto pointer = [&](const char* field) {
      if (auto it = fields.find(field); it != fields.end()) return it->second;
      // Not given: name the component through a field that is, or the root.
      if (!fields.empty()) {
        const std::string& other = fields.begin()->second;
        return other.substr(0, other.rfind('/')) + "/" + field;
      }
      return std::string("/components");
    };
    const auto* lc = root->GetComponent<LevelController>();
    if (!lc) {
      problems.push_back(file + ": /components: a stage needs a LevelController on its root");
      return;
    }
    if (lc->fishTotal > 0 && lc->fishType.empty())
      problems.push_back(file + ": " + pointer("fishType") + ": fishTotal is " + std::to_string(lc->fishTotal) +
                         " but no kind of fish is listed");
    for (size_t i = 0; i < lc->fishType.size(); ++i) {
      const TemplateRef& kind = lc->fishType[i];
      if (!kind.tmpl || !kind.tmpl->root())
        problems.push_back(file + ": " + pointer("fishType") + "/" + std::to_string(i) + ": no fish template" +
                           (kind.path.empty() ? "" : " \"" + kind.path + "\""));
      else if (!HoldsType(*kind.tmpl->root(), "FishMovement"))
        problems.push_back(file + ": " + pointer("fishType") + "/" + std::to_string(i) + ": the template \"" +
                           kind.path + "\" has no FishMovement: it is no fish");
    }
    if (!HoldsType(*root, "Finish")) problems.push_back(file + ": /: a stage needs a Finish; the boat has nowhere to go");
  }

  std::vector<std::string> problems;

 private:
  void LoadAtlas() {
    const fs::path png = dir_ / "Sprites" / "atlas.png", json = dir_ / "Sprites" / "atlas.json";
    atlasJson_ = json.string();
    std::error_code ec;
    atlasPresent_ = fs::exists(png, ec) || fs::exists(json, ec);
    if (!atlasPresent_) return;  // none at all: only named sprites are a problem
    std::string error;
    atlasLoaded_ = atlas_.Load(png.string(), json.string(), &error);
    if (!atlasLoaded_) problems.push_back(error);
  }

  std::string MeshProblem(const std::string& name) {
    auto [it, fresh] = meshes_.try_emplace(name);
    if (!fresh) return it->second;
    if (name.rfind("prim:", 0) == 0) {
      if (!backend::MakePrimitive(name)) it->second = "unknown primitive mesh \"" + name + "\"";
      return it->second;
    }
    if (!ResourceStore::IsSafePath(name)) return it->second = "model \"" + name + "\" is not a plain relative path";
    backend::MeshData data;
    std::string error;
    if (!backend::LoadObjFile((dir_ / (name + ".obj")).string(), &data, &error)) {
      it->second = "model \"" + name + "\" does not load: " + error;
      return it->second;
    }
    // Its coarser twin for drawing at a distance, when it has one.
    const fs::path far = dir_ / (name + ".far.obj");
    std::error_code ec;
    if (fs::exists(far, ec) && !backend::LoadObjFile(far.string(), &data, &error))
      it->second = "model \"" + name + "\" has a far twin that does not load: " + error;
    return it->second;
  }

  fs::path dir_;
  AnimationLibrary& anims_;
  ResourceStore& store_;
  backend::SpriteAtlas atlas_;
  bool atlasPresent_ = false, atlasLoaded_ = false, toldNoAtlas_ = false;
  std::string atlasJson_;
  std::map<std::string, std::string> meshes_;
  std::map<std::string, std::map<std::string, std::string>> stageFields_;  // file -> field -> pointer
};

// A manager the game reaches through Instance() must be in the content once:
// a second one (on an effect, a stage, a screen) is made at run time beside
// the scene's and is a different record of the game. Each scene is a run of
// its own, so the count is per scene, over the scene and every template that
// is not a scene (any of those may be cloned into it). A nested instance is
// counted in its own file.
std::vector<std::string> SecondInstances(const fs::path& contentDir) {
  struct Place {
    std::string file, pointer;
  };
  std::map<std::string, bool> single;  // type name -> is a single-instance type
  auto isSingle = [&](const std::string& type) {
    auto [it, fresh] = single.try_emplace(type, false);
    if (fresh)
      if (const ComponentType* ct = Registry::Get().Find(type); ct && ct->factory) {
        std::unique_ptr<Component> probe = ct->factory();
        it->second = dynamic_cast<SingleInstanceComponent*>(probe.get()) != nullptr;
      }
    return it->second;
  };
  std::function<void(const Json&, const std::string&, const std::string&, std::map<std::string, std::vector<Place>>&)>
      walk = [&](const Json& node, const std::string& file, const std::string& ptr,
                 std::map<std::string, std::vector<Place>>& out) {
        if (!node.is_object() || node.contains("instance")) return;
        if (auto c = node.find("components"); c != node.end() && c->is_array())
          for (size_t i = 0; i < c->size(); ++i) {
            const Json& comp = (*c)[i];
            if (!comp.is_object() || !comp.contains("type") || !comp["type"].is_string()) continue;
            const std::string type = comp["type"].get<std::string>();
            if (isSingle(type)) out[type].push_back({file, ptr + "/components/" + std::to_string(i)});
          }
        if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
          for (size_t i = 0; i < ch->size(); ++i) walk((*ch)[i], file, ptr + "/children/" + std::to_string(i), out);
      };

  std::map<std::string, std::map<std::string, std::vector<Place>>> scenes;  // file -> type -> places
  std::map<std::string, std::vector<Place>> shared;                          // type -> places outside scenes
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), contentDir, ec);
    if (rel.empty() || *rel.begin() == "Sprites" || *rel.begin() == "Animations") continue;
    if (it->is_regular_file(ec) && rel.extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());  // the same report whatever order the folder lists in
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    // A file that does not parse is reported by the template check.
    Json doc = Json::parse(in, nullptr, false);
    if (doc.is_discarded()) continue;
    const fs::path rel = fs::relative(f, contentDir, ec);
    const bool scene = !rel.empty() && *rel.begin() == "Scenes";
    walk(doc, f.string(), "", scene ? scenes[f.string()] : shared);
  }
  if (scenes.empty()) scenes[""];  // no scene: the templates alone

  std::vector<std::string> problems;
  std::set<std::pair<std::string, std::string>> told;
  for (auto& [sceneFile, own] : scenes) {
    std::map<std::string, std::vector<Place>> all = own;
    for (auto& [type, places] : shared) all[type].insert(all[type].end(), places.begin(), places.end());
    for (auto& [type, places] : all)
      for (size_t i = 1; i < places.size(); ++i) {
        if (!told.insert({places[i].file, places[i].pointer}).second) continue;
        problems.push_back(places[i].file + ": " + places[i].pointer + ": a second " + type +
                           " (there is one per run; the first is in " + places[0].file + " at " +
                           places[0].pointer + ")");
      }
  }
  return problems;
}

}  // namespace

std::vector<std::string> ContentProblems(const fs::path& contentDir, const std::string& scene) {
  Engine& engine = Engine::Get();
  ResourceStore& store = engine.Service<ResourceStore>();
  AnimationLibrary& anims = engine.Service<AnimationLibrary>();

  std::vector<std::string> problems = anims.CheckAll();
  // The check reads every template and asks for many again by name: keeping
  // them all checks (and lists the problems of) each once.
  store.limits.idleObjects = store.limits.objects;
  NameChecks names(contentDir, anims, store);
  store.checkField = [&names](const LoadContext& ctx, const std::string& ptr, std::string_view type,
                              std::string_view field, const Json& v) { names.Check(ctx, ptr, type, field, v); };
  // Everything the store reports from here on is listed: what CheckAll finds,
  // and what only loading by name finds (a folder where a WAV belongs).
  const size_t mark = store.problems().size();
  store.CheckAll();

  // What the game itself asks for, by name: a file deleted from the content
  // is no broken file, so only this finds it.
  std::vector<std::string> missing;
  auto require = [&](const Required& r) {
    const bool ok = r.kind == ResourceKind::Template ? store.LoadTemplate(r.path) != nullptr
                                                     : store.LoadClip(r.path) != nullptr;
    if (ok) return;
    std::error_code ec;
    const fs::path file = store.FileFor(r.path, r.kind);
    // A file that is there but broken has been listed under its own name already.
    if (!fs::exists(file, ec))
      missing.push_back(file.string() + ": missing: the game loads it as its " + r.what + " \"" + r.path + "\"");
  };
  require({"scene", scene, ResourceKind::Template});
  auto main = store.LoadTemplate(scene);
  if (main && main->root() && HoldsType(*main->root(), "UIManager")) {
    for (const Required& r : BootResources()) require(r);
    for (int n = 1; n <= Const::TOTAL_LEVEL; ++n) {
      const std::string path = std::string(Const::STAGE_PATH) + std::to_string(n);
      if (auto stage = store.LoadTemplate(path))
        names.CheckStage(*stage, store.FileFor(path, ResourceKind::Template).string());
    }
  }

  store.checkField = nullptr;
  problems.insert(problems.end(), store.problems().begin() + static_cast<long>(mark), store.problems().end());
  problems.insert(problems.end(), missing.begin(), missing.end());
  for (std::string& p : names.problems) problems.push_back(std::move(p));
  for (std::string& p : SecondInstances(contentDir)) problems.push_back(std::move(p));
  return problems;
}

std::vector<std::string> TemplateProblems(const fs::path& contentDir, const std::string& path) {
  ResourceStore store(contentDir);
  store.waitForWorkers = true;
  AnimationLibrary anims(contentDir);
  NameChecks names(contentDir, anims, store);
  store.checkField = [&names](const LoadContext& ctx, const std::string& ptr, std::string_view type,
                              std::string_view field, const Json& v) { names.Check(ctx, ptr, type, field, v); };
  store.LoadTemplate(path);
  store.checkField = nullptr;
  std::vector<std::string> problems = store.problems();
  for (std::string& p : names.problems) problems.push_back(std::move(p));
  return problems;
}

int CheckContent(const fs::path& contentDir, const std::string& scene) {
  Engine engine(SessionOptions(contentDir, {}));
  RegisterGameComponents();
  // Every problem is printed once below, not echoed again by the log.
  Log::SetEcho(false);
  std::vector<std::string> problems = ContentProblems(contentDir, scene);
  Log::SetEcho(true);
  for (const std::string& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
  if (!problems.empty()) {
    std::fprintf(stderr, "trawl: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                 contentDir.string().c_str());
    return 1;
  }
  std::printf("content in %s: no problems\n", contentDir.string().c_str());
  return 0;
}

}  // namespace trawl
