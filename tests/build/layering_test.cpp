// Which folder of src/ may include which. The build gives each layer an
// include root holding only the folders it may see, but system headers are
// reachable from anywhere and a "../" include walks around any root, so every
// source file (headers and implementation alike) is read here:
//   - platform/ never includes the game, the backend or the program, nor SDL
//     or GL;
//   - the game (core/, screens/, gameplay/, effects/) never includes
//     backend/, app/, SDL, GL or Bullet;
//   - backend/ never includes the game or the program;
//   - Bullet is private to platform/: no file outside it may reach a Bullet
//     header through a platform header;
//   - platform/internal/ is the engine's private side: only the engine's own
//     source files include it. The layers above never do, and neither does a
//     public engine header, which the layers above include.
// tools/ and tests/ include what they need and are not scanned.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace trawl::test {
namespace {

namespace fs = std::filesystem;

enum class Layer { Platform, Game, Backend, App, Outside };

Layer LayerOf(const std::string& path) {
  const std::string top = path.substr(0, path.find('/'));
  if (top == "platform") return Layer::Platform;
  if (top == "core" || top == "screens" || top == "gameplay" || top == "effects") return Layer::Game;
  if (top == "backend") return Layer::Backend;
  if (top == "app") return Layer::App;
  return Layer::Outside;
}

const char* LayerName(Layer layer) {
  switch (layer) {
    case Layer::Platform: return "the engine layer";
    case Layer::Game: return "the game";
    case Layer::Backend: return "the backend";
    case Layer::App: return "the program";
    case Layer::Outside: break;
  }
  return "outside src";
}

bool IsInternal(const std::string& path) { return path.starts_with("platform/internal/"); }
bool IsHeader(const std::string& path) { return path.ends_with(".h"); }

enum class Library { None, Sdl, Gl, Bullet };

Library LibraryOf(const std::string& name) {
  static const std::regex sdl(R"(^(SDL2?/.*|SDL[^/]*\.h)$)");
  static const std::regex gl(R"(^(GL|GLES[0-9]*|EGL|KHR)/.*$)");
  static const std::regex bullet(R"(^(bt[A-Z][^/]*\.h|Bullet[^/]*/.*|LinearMath/.*|bullet/.*)$)");
  if (std::regex_match(name, sdl)) return Library::Sdl;
  if (std::regex_match(name, gl)) return Library::Gl;
  if (std::regex_match(name, bullet)) return Library::Bullet;
  return Library::None;
}

const char* LibraryName(Library library) {
  switch (library) {
    case Library::Sdl: return "SDL";
    case Library::Gl: return "GL";
    case Library::Bullet: return "Bullet";
    case Library::None: break;
  }
  return "";
}

struct Include {
  int line = 0;
  std::string spelled;  // as written between the quotes or brackets
  bool quoted = false;
  std::string source;   // the src/ file it names, normalised; empty for other headers
};

// The #include lines of a file, outside comments.
std::vector<Include> ReadIncludes(const std::string& text) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::istringstream in(text);
  std::string raw;
  bool inBlock = false;
  for (int line = 1; std::getline(in, raw); ++line) {
    std::string code;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (inBlock) {
        if (raw.compare(i, 2, "*/") == 0) {
          inBlock = false;
          ++i;
        }
      } else if (raw.compare(i, 2, "/*") == 0) {
        inBlock = true;
        ++i;
      } else if (raw.compare(i, 2, "//") == 0) {
        break;
      } else {
        code += raw[i];
      }
    }
    std::smatch m;
    if (std::regex_search(code, m, directive)) out.push_back({line, m[2].str(), m[1].str() == "\"", {}});
  }
  return out;
}

struct Violation {
  std::string file;  // relative to src/
  int line;
  std::string what;
  std::string Text() const { return "src/" + file + ":" + std::to_string(line) + ": " + what; }
};

class LayerScan {
 public:
  explicit LayerScan(fs::path srcRoot) : root_(std::move(srcRoot)) {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string file = fs::relative(entry.path(), root_).generic_string();
      auto includes = ReadIncludes(text.str());
      for (Include& inc : includes) inc.source = Resolve(file, inc);
      files_.emplace(file, std::move(includes));
    }
  }

  const std::map<std::string, std::vector<Include>>& Files() const { return files_; }

  std::vector<Violation> Violations() {
    std::vector<Violation> out;
    for (const auto& [file, includes] : files_) {
      const Layer from = LayerOf(file);
      for (const Include& inc : includes) {
        if (auto what = Direct(from, inc)) {
          out.push_back({file, inc.line, *what});
        } else if (IsInternal(inc.source) && !IsInternal(file) && (from != Layer::Platform || IsHeader(file))) {
          out.push_back({file, inc.line,
                         (from == Layer::Platform ? std::string("a public engine header") : std::string(LayerName(from))) +
                             " includes " + inc.source + ", which only the engine layer's own source files may"});
        } else if (from != Layer::Platform && LayerOf(inc.source) == Layer::Platform) {
          if (auto where = BulletThrough(inc.source)) {
            out.push_back({file, inc.line,
                           LayerName(from) + std::string(" reaches Bullet through ") + inc.source + " (" + *where +
                               "); Bullet stays inside the engine layer's .cpp files"});
          }
        }
      }
    }
    return out;
  }

 private:
  // The src/ file an include names: next to the including file first, as the
  // compiler looks, then from src/ (every include root maps onto it).
  std::string Resolve(const std::string& from, const Include& inc) const {
    if (inc.quoted) {
      const fs::path beside = (fs::path(from).parent_path() / inc.spelled).lexically_normal();
      const bool explicitlyRelative = inc.spelled.starts_with("./") || inc.spelled.starts_with("../");
      if ((explicitlyRelative || fs::exists(root_ / beside)) && LayerOf(beside.generic_string()) != Layer::Outside) {
        return beside.generic_string();
      }
    }
    const std::string fromRoot = fs::path(inc.spelled).lexically_normal().generic_string();
    return LayerOf(fromRoot) == Layer::Outside ? std::string() : fromRoot;
  }

  static std::optional<std::string> Direct(Layer from, const Include& inc) {
    const Layer to = LayerOf(inc.source);
    const Library library = inc.source.empty() ? LibraryOf(inc.spelled) : Library::None;
    const std::string names = " includes " + (inc.source.empty() ? inc.spelled : inc.source);
    const bool forbidden = [&] {
      switch (from) {
        case Layer::Platform:
          return to == Layer::Game || to == Layer::Backend || to == Layer::App || library == Library::Sdl ||
                 library == Library::Gl;
        case Layer::Game:
          return to == Layer::Backend || to == Layer::App || library != Library::None;
        case Layer::Backend:
          return to == Layer::Game || to == Layer::App;
        case Layer::App:
        case Layer::Outside:
          break;
      }
      return false;
    }();
    if (!forbidden) return std::nullopt;
    const std::string whatIsIt = library != Library::None ? std::string(" (") + LibraryName(library) + ")"
                                                           : std::string(" (") + LayerName(to) + ")";
    return LayerName(from) + names + whatIsIt;
  }

  // "platform/x.h:N includes <bt...>" when `file` brings in Bullet through
  // the src/ files it includes.
  std::optional<std::string> BulletThrough(const std::string& file) {
    if (auto it = bullet_.find(file); it != bullet_.end()) return it->second;
    bullet_[file] = std::nullopt;  // cuts include cycles
    std::optional<std::string> found;
    if (auto it = files_.find(file); it != files_.end()) {
      for (const Include& inc : it->second) {
        if (inc.source.empty() && LibraryOf(inc.spelled) == Library::Bullet) {
          found = file + ":" + std::to_string(inc.line) + " includes <" + inc.spelled + ">";
        } else if (!inc.source.empty()) {
          found = BulletThrough(inc.source);
        }
        if (found) break;
      }
    }
    return bullet_[file] = found;
  }

  fs::path root_;
  std::map<std::string, std::vector<Include>> files_;
  std::map<std::string, std::optional<std::string>> bullet_;
};

std::string Listed(const std::vector<Violation>& violations) {
  std::string text;
  for (const Violation& v : violations) text += v.Text() + "\n";
  return text;
}

TEST(Layering, EverySourceFileKeepsToItsLayer) {
  LayerScan scan(fs::path(TRAWL_SOURCE_DIR) / "src");
  // A scan that found nothing would pass for the wrong reason.
  std::set<Layer> seen;
  for (const auto& [file, includes] : scan.Files()) seen.insert(LayerOf(file));
  for (Layer layer : {Layer::Platform, Layer::Game, Layer::Backend, Layer::App}) {
    EXPECT_TRUE(seen.count(layer)) << "no source files of " << LayerName(layer) << " under src/";
  }
  const auto violations = scan.Violations();
  EXPECT_TRUE(violations.empty()) << Listed(violations);
}

// A small tree with one file per case, so each rule shows it fires (and the
// allowed includes show it stays quiet).
class LayeringRules : public ::testing::Test {
 protected:
  void SetUp() override { root = MakeTempDir("trawl-layering"); }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }
  std::vector<std::string> Found() {
    std::vector<std::string> out;
    for (const Violation& v : LayerScan(root).Violations()) out.push_back(v.file + ":" + std::to_string(v.line));
    return out;
  }

  // One file alone in the tree, and the violations the scan finds in it.
  struct Case {
    const char* file;
    const char* text;
    std::vector<std::string> expected;  // "file:line" of each violation
  };
  void Check(const Case& c) {
    SCOPED_TRACE(c.file);
    fs::remove_all(root);
    fs::create_directories(root);
    Write(c.file, c.text);
    EXPECT_EQ(Found(), c.expected);
  }

  fs::path root;
};

TEST_F(LayeringRules, EachForbiddenIncludeIsNamedWithFileAndLine) {
  const Case cases[] = {
      // The engine layer.
      {"platform/a.cpp", "#include \"platform/b.h\"\n#include \"core/const.h\"\n", {"platform/a.cpp:2"}},
      {"platform/ui/b.h", "#pragma once\n#include \"screens/ui_menu.h\"\n", {"platform/ui/b.h:2"}},
      {"platform/c.cpp", "#include \"backend/window.h\"\n#include \"app/driver.h\"\n",
       {"platform/c.cpp:1", "platform/c.cpp:2"}},
      {"platform/d.cpp", "#include <SDL.h>\n#include <GL/gl.h>\n", {"platform/d.cpp:1", "platform/d.cpp:2"}},
      {"platform/physics/world.cpp", "#include <btBulletDynamicsCommon.h>\n#include <BulletSoftBody/btSoftBody.h>\n",
       {}},
      // The game, in each of its folders, headers and sources alike.
      {"core/a.cpp", "#include \"backend/window.h\"\n", {"core/a.cpp:1"}},
      {"screens/b.h", "#pragma once\n\n#include \"app/program.h\"\n", {"screens/b.h:3"}},
      {"gameplay/c.cpp", "#include <SDL_mixer.h>\n#include <SDL2/SDL.h>\n", {"gameplay/c.cpp:1", "gameplay/c.cpp:2"}},
      {"effects/d.cpp", "#include <GL/glcorearb.h>\n", {"effects/d.cpp:1"}},
      {"gameplay/e.cpp", "#include <btBulletDynamicsCommon.h>\n#include <LinearMath/btVector3.h>\n",
       {"gameplay/e.cpp:1", "gameplay/e.cpp:2"}},
      {"core/f.cpp", "#include \"../backend/gl.h\"\n", {"core/f.cpp:1"}},
      {"core/g.cpp", "#include \"platform/engine.h\"\n#include \"screens/ui_menu.h\"\n#include <glm/glm.hpp>\n", {}},
      // The backend.
      {"backend/a.cpp", "#include \"core/game_manager.h\"\n#include <SDL.h>\n", {"backend/a.cpp:1"}},
      {"backend/b.cpp", "#include \"app/driver.h\"\n#include \"platform/engine.h\"\n", {"backend/b.cpp:1"}},
      // The program may use everything.
      {"app/a.cpp", "#include \"backend/window.h\"\n#include \"core/game.h\"\n#include <SDL.h>\n", {}},
      // Commented-out includes and odd spacing.
      {"core/h.cpp", "// #include \"backend/window.h\"\n/* #include <SDL.h>\n#include <SDL.h> */\n  #  include<SDL.h>\n",
       {"core/h.cpp:4"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LayeringRules, BulletMustNotLeakThroughAPlatformHeader) {
  Write("platform/physics/bullet_world.h", "#pragma once\n#include <btBulletDynamicsCommon.h>\n");
  Write("platform/physics/world.h", "#pragma once\n#include \"platform/physics/bullet_world.h\"\n");
  Write("platform/physics/world.cpp", "#include \"platform/physics/world.h\"\n");
  Write("platform/physics/rope.h", "#pragma once\n#include <glm/glm.hpp>\n");
  Write("gameplay/net.cpp", "#include \"platform/physics/rope.h\"\n\n#include \"platform/physics/world.h\"\n");
  Write("backend/debug_draw.cpp", "#include \"platform/physics/bullet_world.h\"\n");
  EXPECT_EQ(Found(), (std::vector<std::string>{"backend/debug_draw.cpp:1", "gameplay/net.cpp:3"}));
  const auto violations = LayerScan(root).Violations();
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_NE(violations[1].what.find("platform/physics/bullet_world.h:2 includes <btBulletDynamicsCommon.h>"),
            std::string::npos)
      << violations[1].what;
}

TEST_F(LayeringRules, TheEnginesPrivateHeadersStayInsideIt) {
  const Case cases[] = {
      // The engine's own sources and its private headers use them freely.
      {"platform/sequence.cpp", "#include \"platform/internal/scheduler.h\"\n", {}},
      {"platform/internal/a.h", "#pragma once\n#include \"platform/internal/scheduler.h\"\n", {}},
      {"platform/render/gather.cpp", "#include \"../internal/render_gather.h\"\n", {}},
      // A public header would hand them to everyone who includes it.
      {"platform/resource_store.h", "#pragma once\n#include \"platform/internal/resource_store_state.h\"\n",
       {"platform/resource_store.h:2"}},
      // Nothing above the engine reaches inside, however it spells the path.
      {"gameplay/a.cpp", "#include \"platform/engine.h\"\n#include \"platform/internal/scheduler.h\"\n",
       {"gameplay/a.cpp:2"}},
      {"screens/b.h", "#pragma once\n#include \"../platform/internal/ui_gather.h\"\n", {"screens/b.h:2"}},
      {"app/c.cpp", "#include \"platform/internal/render_gather.h\"\n", {"app/c.cpp:1"}},
      {"backend/d.cpp", "#include \"platform/./internal/ui_input.h\"\n", {"backend/d.cpp:1"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(LayeringRules, IncludeCyclesEndTheSearch) {
  Write("platform/a.h", "#pragma once\n#include \"platform/b.h\"\n");
  Write("platform/b.h", "#pragma once\n#include \"platform/a.h\"\n");
  Write("core/c.cpp", "#include \"platform/a.h\"\n");
  EXPECT_TRUE(Found().empty());
}

}  // namespace
}  // namespace trawl::test
