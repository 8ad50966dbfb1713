// Content files as an attacker would write them. One input is one or more
// files, split at lines holding only "%%": the first is the template
// Prefabs/T0, the next Prefabs/T1 and so on, so that inputs can instance one
// another ({"instance": "Prefabs/T1"}) in chains and fans. Each input is
// loaded with the checks --check-content makes of one template, and read as
// an animation set and as a sprite atlas description. One input in sixteen
// also loads on a worker and goes through the whole content check on a fresh
// engine (every input, when the corpus is replayed): that way is many times
// slower, and the short way is where the loaders are explored. Nothing may crash, hang or throw out of a loader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/content_check.h"
#include "app/game_setup.h"
#include "backend/sprite_atlas.h"
#include "platform/anim/animation_set.h"
#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;
using namespace trawl;

std::vector<std::string_view> SplitFiles(std::string_view text) {
  std::vector<std::string_view> files;
  size_t start = 0;
  while (true) {
    size_t at = text.find("\n%%\n", start);
    if (at == std::string_view::npos) {
      files.push_back(text.substr(start));
      return files;
    }
    files.push_back(text.substr(start, at - start));
    start = at + 4;
  }
}

struct World {
  fs::path content;
  std::unique_ptr<Engine> engine;

  World() {
    char dir[] = "/tmp/trawl-template-fuzz.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    content = fs::path(dir) / "content";
    EngineOptions eo;
    eo.contentDir = content;
    eo.dataDir = fs::path(dir) / "data";
    eo.headless = true;
    engine = std::make_unique<Engine>(eo);
    RegisterGameComponents();
    Log::SetEcho(false);
  }
  ~World() {
    engine.reset();
    std::error_code ec;
    fs::remove_all(content.parent_path(), ec);
  }
};

World& TheWorld() {
  static World w;
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> files = SplitFiles(text);

#ifdef TRAWL_LIBFUZZER
  // Thousands of files an input (the instance-chain seeds) take seconds each;
  // a few hundred reach every limit the loader has.
  if (files.size() > 256) return 0;
#endif

  // A full disk is the machine's fault, not the input's: skip the input.
  std::error_code ec;
  fs::remove_all(w.content / "Prefabs", ec);
  fs::remove_all(w.content / "Animations", ec);
  if (!fs::create_directories(w.content / "Prefabs", ec) || ec) return 0;
  for (size_t i = 0; i < files.size(); ++i) {
    std::ofstream out(w.content / "Prefabs" / ("T" + std::to_string(i) + ".json"), std::ios::binary);
    if (!(out << files[i]) && !files[i].empty()) return 0;
  }

  // The loader with the name checks, on a store of its own.
  TemplateProblems(w.content, "Prefabs/T0");
  if (files.size() > 1) TemplateProblems(w.content, "Prefabs/T" + std::to_string(files.size() - 1));

  // The same text as an animation set and as an atlas description.
  Json j;
  JsonTextError bad;
  if (ParseJsonText(files[0], &j, &bad, 32)) {
    std::vector<std::string> errors;
    LoadContext ctx("T0.json", &errors);
    ParseAnimationSet(j, "Animations/T0", ctx);
  }
  backend::SpriteAtlas atlas;
  std::string error;
  atlas.ParseJson(std::string(files[0]), "atlas.json", &error);

  // And now and then the long way: a worker, and the whole folder as
  // --check-content sees it, with the first file as a scene.
  // Replayed from the corpus (CTest), every input goes both ways.
#ifdef TRAWL_LIBFUZZER
  const bool longWay = size % 16 == 0;
#else
  const bool longWay = true;
#endif
  if (longWay && files.size() <= 64) {
    {
      ResourceStore store(w.content);
      store.waitForWorkers = true;
      store.LoadAsync("Prefabs/T0", ResourceKind::Template)->isDone();
    }
    if (!fs::create_directories(w.content / "Animations", ec) || ec) return 0;
    std::ofstream(w.content / "Animations" / "T0.json", std::ios::binary) << files[0];
    EngineOptions eo = w.engine->options();
    w.engine.reset();
    w.engine = std::make_unique<Engine>(eo);
    RegisterGameComponents();  // each engine has its own types
    ContentProblems(w.content, "Prefabs/T0");
  }
  // The log keeps what the loaders said; an input that leaves more behind
  // than it found makes libFuzzer look for leaks (a scan of the whole heap)
  // after every run.
  Log::Clear();
  return 0;
}
