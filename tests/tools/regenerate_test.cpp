// The committed sprites, icons, sounds, models and stages are generated; these tests rerun the
// generators and hold the committed files to what the code makes, and check
// the files are what the game's loaders and mixer expect.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/obj_loader.h"
#include "platform/wav.h"
#include "../../tools/sound_analysis.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fs = std::filesystem;
using trawl::ReadWav;
using trawl::WavFile;
using trawl::WavFormat;
using trawl::WavRead;
namespace sound = trawl::sound;
using sound::Db;

namespace {

// Committed files are read from below kSource and the generators are run from the top of kBinary.
// The build has to define both macros as strings.
const fs::path kSource = TRAWL_SOURCE_DIR;
const fs::path kBinary = TRAWL_BINARY_DIR;

// Adding or removing a clip means editing this list too: SoundsMatchTheCommittedFiles demands
// exactly these names from the generator and from content. Each entry also becomes a test case's
// name, so it may hold only letters, digits and underscores, and must be unique.
const std::vector<std::string> kClips = {"Accept",         "BuyButton",   "Coin",         "Decline", "Win",
                                         "Lose",           "Random",      "GetSkin",      "Finish_Cheer",
                                         "Finish_Hole_01", "WaterSplash", "Collect_Fish", "Bite",    "Destroy",
                                         "WaterStream_Loop"};
// This one must stay in kClips as well. It gets a longer length range than the rest and is left
// out of the quiet start and end check, since LoopHasNoSeam judges its ends instead.
const std::string kLoop = "WaterStream_Loop";

// Binary mode keeps sizes and offsets true to the disk. A file that can't be opened reads as an
// empty string, not an error, so callers must check for existence or notice the empty result.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A directory of its own for one test, removed with everything in it when the object leaves scope.
// The path stays empty if the directory could not be made, which is why tests assert on it before
// building paths from it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "trawl-regen-XXXXXX").string();
    // mkdtemp overwrites the X's in place with the name it chose, so `pattern` holds the real path
    // only after success.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TempDir() {
    // With an error_code, a failed removal is ignored; the throwing overload would end the whole
    // test program from inside a destructor.
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

// Quotes each path so that spaces survive the shell. The result is the raw status of std::system,
// not the tool's exit code (on Linux an exit code of 1 comes back as 256), so compare it only with
// 0.
int RunTool(const std::string& tool, const std::vector<fs::path>& args) {
  std::string cmd = "\"" + (kBinary / tool).string() + "\"";
  for (const fs::path& a : args) cmd += " \"" + a.string() + "\"";
  return std::system(cmd.c_str());
}

// Byte comparison that says where the files part, rather than dumping them.
void ExpectSameFile(const fs::path& committed, const fs::path& fresh) {
  // ASSERT leaves only this helper, so a caller looping over files still goes on to compare the
  // rest.
  ASSERT_TRUE(fs::exists(committed)) << committed << " is missing; run the generator and commit its output";
  ASSERT_TRUE(fs::exists(fresh)) << fresh << " was not generated";
  const std::string a = ReadAll(committed), b = ReadAll(fresh);
  if (a == b) return;
  // Stops at the first mismatch or at the end of the shorter file: "abc" against "abcd" reports
  // byte 3.
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  ADD_FAILURE() << committed << " differs from a fresh generation (" << a.size() << " vs " << b.size()
                << " bytes, first difference at byte " << at << "); regenerate and commit";
}

// ------------------------------------------------------------------ sprites

TEST(Regenerate, SpritesAndIconsMatchTheCommittedFiles) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  // Sprites go to the first directory and icons to the second. A failed run ends the test here,
  // before the comparisons could bury the cause under reports of files not generated.
  ASSERT_EQ(RunTool("gen_sprites", {tmp.path / "Sprites", tmp.path / "icons"}), 0);
  for (const char* f : {"atlas.png", "atlas.json"}) ExpectSameFile(kSource / "content/Sprites" / f, tmp.path / "Sprites" / f);
  for (int size : {48, 128, 256}) {
    const std::string name = "trawl-" + std::to_string(size) + ".png";
    ExpectSameFile(kSource / "dist/icons" / name, tmp.path / "icons" / name);
  }
}

TEST(Regenerate, ToolsRejectBadArguments) {
  EXPECT_NE(RunTool("gen_sprites", {}), 0);
  EXPECT_NE(RunTool("gen_sounds", {}), 0);
  EXPECT_NE(RunTool("gen_models", {}), 0);
  EXPECT_NE(RunTool("gen_stages", {}), 0);
  // A path under a regular file cannot become a directory.
  TempDir tmp;
  // The unnamed stream is closed at the end of this statement, so the file is on disk before the
  // tools run.
  std::ofstream(tmp.path / "file") << "x";
  EXPECT_NE(RunTool("gen_sprites", {tmp.path / "file" / "sub"}), 0);
  EXPECT_NE(RunTool("gen_sounds", {tmp.path / "file" / "sub"}), 0);
  EXPECT_NE(RunTool("gen_models", {tmp.path / "file" / "sub"}), 0);
  // gen_stages takes its table first; passing the real one leaves the output directory as the only
  // thing wrong.
  EXPECT_NE(RunTool("gen_stages", {kSource / "tools/stages.json", tmp.path / "file" / "sub"}), 0);
}

// The atlas description beside its decoded pixels, four bytes each, row after row. `rgba` is empty
// when the image did not decode, so tests that look at pixels assert on it first.
struct Atlas {
  nlohmann::json doc;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // No bounds check: x and y must lie inside the image. At a width of 256, pixel (3, 2) starts at
  // byte (2 * 256 + 3) * 4 = 2060.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Bad JSON throws out of here and fails the calling test, while a bad image only leaves `rgba`
// empty.
Atlas LoadAtlas() {
  Atlas a;
  a.doc = nlohmann::json::parse(ReadAll(kSource / "content/Sprites/atlas.json"));
  const std::string png = ReadAll(kSource / "content/Sprites/atlas.png");
  int channels = 0;
  // The final 4 asks for RGBA whatever the file holds; `channels` receives the file's own count
  // and is not used.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &a.width,
                                      &a.height, &channels, 4);
  if (px) {
    // Copied because stb owns its buffer, which has to go back through stbi_image_free.
    a.rgba.assign(px, px + static_cast<size_t>(a.width) * a.height * 4);
    stbi_image_free(px);
  }
  return a;
}

TEST(Atlas, DescriptionFitsTheImageAndSpritesDoNotOverlap) {
  const Atlas a = LoadAtlas();
  ASSERT_FALSE(a.rgba.empty());
  EXPECT_EQ(a.doc["width"].get<int>(), a.width);
  EXPECT_EQ(a.doc["height"].get<int>(), a.height);
  // An atlas without a "padding" entry counts as 0 and so fails the next check.
  const int pad = a.doc.value("padding", 0);
  EXPECT_GE(pad, 2);

  struct R {
    std::string name;
    int x, y, w, h;
  };
  std::vector<R> rects;
  for (const auto& [name, s] : a.doc["sprites"].items()) {
    const R r{name, s["x"], s["y"], s["w"], s["h"]};
    EXPECT_GT(r.w, 0) << name;
    EXPECT_GT(r.h, 0) << name;
    // The padding ring is part of the sprite's footprint.
    EXPECT_GE(r.x - pad, 0) << name;
    EXPECT_GE(r.y - pad, 0) << name;
    EXPECT_LE(r.x + r.w + pad, a.width) << name;
    EXPECT_LE(r.y + r.h + pad, a.height) << name;
    const auto& b = s["border"];
    // Has to be an ASSERT, since the lines below index all four entries.
    ASSERT_EQ(b.size(), 4u) << name;
    // Entries 0 and 2 are measured across the width, 1 and 3 down the height. A pair may use up
    // the whole sprite but not more.
    EXPECT_LE(b[0].get<int>() + b[2].get<int>(), r.w) << name;
    EXPECT_LE(b[1].get<int>() + b[3].get<int>(), r.h) << name;
    rects.push_back(r);
  }
  for (size_t i = 0; i < rects.size(); ++i)
    for (size_t j = i + 1; j < rects.size(); ++j) {
      const R &p = rects[i], &q = rects[j];
      // Both sprites bring their own ring, so the gap must be twice the padding, along one axis at
      // least. With a padding of 2, a sprite at x = 10 and 20 wide ends at 32, and its right-hand
      // neighbour may start at 34 or later.
      const bool apart = p.x + p.w + pad <= q.x - pad || q.x + q.w + pad <= p.x - pad || p.y + p.h + pad <= q.y - pad ||
                         q.y + q.h + pad <= p.y - pad;
      EXPECT_TRUE(apart) << p.name << " overlaps " << q.name;
    }
}

TEST(Atlas, LabelSpritesNameDrawnSpritesAndTwentyTwoIsTheCoin) {
  const Atlas a = LoadAtlas();
  const auto& labels = a.doc["labelSprites"];
  // Twenty-three entries make index 22 valid. The position itself is pinned: a label inserted
  // ahead of the coin moves it and fails the next line.
  ASSERT_GE(labels.size(), 23u);
  EXPECT_EQ(labels[22], "coin");
  std::set<std::string> seen;
  for (const auto& l : labels) {
    EXPECT_TRUE(a.doc["sprites"].contains(l.get<std::string>())) << l;
    EXPECT_TRUE(seen.insert(l.get<std::string>()).second) << l << " is listed twice";
  }
}

TEST(Atlas, EverySpriteHasVisiblePixelsAndExtrudedEdges) {
  const Atlas a = LoadAtlas();
  ASSERT_FALSE(a.rgba.empty());
  const int pad = a.doc.value("padding", 0);
  for (const auto& [name, s] : a.doc["sprites"].items()) {
    const int x0 = s["x"], y0 = s["y"], w = s["w"], h = s["h"];
    int visible = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) visible += a.At(x, y)[3] > 0;
    // More than a twentieth of the pixels must have some alpha. The division rounds down, so a 64
    // by 64 sprite needs at least 205.
    EXPECT_GT(visible, w * h / 20) << name << " is (nearly) empty";
    // Each padding texel repeats the nearest edge texel of its sprite.
    int wrong = 0;
    for (int y = y0 - pad; y < y0 + h + pad; ++y)
      for (int x = x0 - pad; x < x0 + w + pad; ++x) {
        if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) continue;
        // Clamping finds the nearest edge texel. For a sprite at x = 10 and 20 wide, x = 8 maps to
        // 10 and x = 31 to 29; in a corner of the ring both axes clamp, so the corner texel is
        // repeated.
        const int ex = std::clamp(x, x0, x0 + w - 1), ey = std::clamp(y, y0, y0 + h - 1);
        // Compares all four bytes, alpha included. Reading the ring stays inside the image only
        // while the padding fits, which DescriptionFitsTheImageAndSpritesDoNotOverlap checks.
        wrong += !std::equal(a.At(x, y), a.At(x, y) + 4, a.At(ex, ey));
      }
    EXPECT_EQ(wrong, 0) << name << " has padding texels that do not repeat its edge";
  }
}

// Tinted sprites only show the tint exactly where they are pure white.
TEST(Atlas, TintableSpritesAreWhiteWithAGreyLip) {
  const Atlas a = LoadAtlas();
  ASSERT_FALSE(a.rgba.empty());
  struct Probe {
    const char* sprite;
    double fx, fy;  // where to look, as a fraction of the sprite
    bool white;     // pure white, or a grey that is clearly darker
  };
  const Probe probes[] = {
      {"white", 0.5, 0.5, true},        {"button", 0.5, 0.4, true},  {"button", 0.5, 0.97, false},
      {"panel", 0.5, 0.5, true},        {"card", 0.5, 0.4, true},    {"card", 0.5, 0.97, false},
      {"pill", 0.5, 0.5, true},         {"bar_fill", 0.5, 0.3, true}, {"toggle_track", 0.5, 0.4, true},
      {"button_round", 0.5, 0.45, true}, {"circle", 0.5, 0.5, true},
  };
  for (const Probe& p : probes) {
    ASSERT_TRUE(a.doc["sprites"].contains(p.sprite)) << p.sprite;
    const auto& s = a.doc["sprites"][p.sprite];
    // Scaling by size - 1 keeps fractions up to 1 inside the sprite: 0.97 of a height of 100 gives
    // row 96.
    const int x = s["x"].get<int>() + static_cast<int>(p.fx * (s["w"].get<int>() - 1));
    const int y = s["y"].get<int>() + static_cast<int>(p.fy * (s["h"].get<int>() - 1));
    const uint8_t* px = a.At(x, y);
    EXPECT_EQ(px[3], 255) << p.sprite << " at " << p.fx << "," << p.fy;
    if (p.white) {
      EXPECT_TRUE(px[0] == 255 && px[1] == 255 && px[2] == 255) << p.sprite << " is not white at " << p.fx << "," << p.fy;
    } else {
      // Grey means three equal channels, here from 101 to 214: clearly below white, yet not near
      // black.
      EXPECT_TRUE(px[0] == px[1] && px[1] == px[2] && px[0] < 215 && px[0] > 100)
          << p.sprite << " has no grey lip at " << p.fx << "," << p.fy;
    }
  }
}

// ------------------------------------------------------------------- models

std::set<std::string> ObjFiles(const fs::path& dir) {
  // Paths relative to `dir`, with forward slashes, so two trees can be compared as sets. Far twins
  // are included, since the extension of "x.far.obj" is ".obj". A directory that does not exist
  // gives an empty set, where the iterator would throw.
  std::set<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".obj") out.insert(fs::relative(e.path(), dir).generic_string());
  return out;
}

TEST(Regenerate, ModelsMatchTheCommittedFiles) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  ASSERT_EQ(RunTool("gen_models", {tmp.path}), 0);
  const std::set<std::string> made = ObjFiles(tmp.path / "Models");
  // Without this, a generator that made nothing would match an empty content/Models.
  ASSERT_FALSE(made.empty());
  // Comparing the sets catches strays and gaps in either tree; the loop below then compares bytes.
  EXPECT_EQ(ObjFiles(kSource / "content/Models"), made)
      << "content/Models holds models the generator does not make, or lacks some";
  for (const std::string& f : made) ExpectSameFile(kSource / "content/Models" / f, tmp.path / "Models" / f);
}

// Every model a template draws exists and reads cleanly with the game's loader.
void CollectModelMeshes(const nlohmann::json& j, std::set<std::string>* out) {
  // Walks the whole document, as a "mesh" may sit at any depth. Names starting with "prim:" are
  // skipped, and plain values, or a document that failed to parse, fall through both branches and
  // add nothing.
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      if (k == "mesh" && v.is_string() && v.get<std::string>().rfind("prim:", 0) != 0) out->insert(v.get<std::string>());
      CollectModelMeshes(v, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) CollectModelMeshes(v, out);
  }
}

TEST(Models, EveryModelATemplateNamesLoadsWithTheGamesReader) {
  std::set<std::string> used;
  for (const auto& e : fs::recursive_directory_iterator(kSource / "content"))
    if (e.is_regular_file() && e.path().extension() == ".json")
      CollectModelMeshes(nlohmann::json::parse(ReadAll(e.path()), nullptr, false), &used);
  // Files that don't parse are passed over silently above, so this floor keeps the test from
  // succeeding with little or nothing to load.
  EXPECT_GE(used.size(), 20u);
  for (const std::string& name : used) {
    trawl::backend::MeshData mesh;
    std::string error;
    // Mesh names are relative to content and carry no extension.
    EXPECT_TRUE(trawl::backend::LoadObjFile((kSource / "content" / (name + ".obj")).string(), &mesh, &error))
        << name << ": " << error;
  }
}

// A far twin stands in for its model a few dozen pixels across: it must be
// cheaper, and sit where the model does at about its size (a twin built off
// its origin or shrunk would jump when the renderer swaps it in).
TEST(Models, FarTwinsAreCheaperAndCoverTheirModel) {
  int twins = 0;
  for (const auto& e : fs::recursive_directory_iterator(kSource / "content/Models")) {
    const std::string file = e.path().string();
    const std::string suffix = ".far.obj";
    // The length is checked first because the subtraction after it would wrap round for a shorter
    // path.
    if (file.size() < suffix.size() || file.compare(file.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    ++twins;
    const std::string modelFile = file.substr(0, file.size() - suffix.size()) + ".obj";
    trawl::backend::MeshData model, far;
    std::string error;
    ASSERT_TRUE(trawl::backend::LoadObjFile(modelFile, &model, &error)) << error;
    ASSERT_TRUE(trawl::backend::LoadObjFile(file, &far, &error)) << error;
    EXPECT_LT(far.indices.size(), model.indices.size()) << file << " is no cheaper than its model";
    auto bounds = [](const trawl::backend::MeshData& m) {
      // Starting inside out lets the first vertex set both corners.
      glm::vec3 lo(1e9f), hi(-1e9f);
      for (const auto& v : m.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      return std::pair{lo, hi};
    };
    const auto [lo, hi] = bounds(model);
    const auto [farLo, farHi] = bounds(far);
    // The slack is 12% of the model's diagonal, the same on each axis: a 3 by 4 by 12 box has a
    // diagonal of 13 and so may be off by 1.56.
    const float tolerance = 0.12f * glm::length(hi - lo);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(farLo[axis], lo[axis], tolerance) << file << " axis " << axis;
      EXPECT_NEAR(farHi[axis], hi[axis], tolerance) << file << " axis " << axis;
    }
  }
  // The loop passes when it finds no twins at all, so the count must be checked too.
  EXPECT_GT(twins, 0) << "no far twins were found";
}

// ------------------------------------------------------------------- stages

std::set<std::string> StageFiles(const fs::path& dir) {
  // Bare file names from this one directory, not those below it.
  // StageTableErrorsNameTheRowAndField relies on a nonexistent directory giving an empty set, as
  // that is how it sees that nothing was written.
  std::set<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".json") out.insert(e.path().filename().string());
  return out;
}

TEST(Regenerate, StagesMatchTheCommittedFiles) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  ASSERT_EQ(RunTool("gen_stages", {kSource / "tools/stages.json", tmp.path}), 0);
  const std::set<std::string> made = StageFiles(tmp.path / "Prefabs/Stages");
  ASSERT_EQ(made.size(), 30u);
  EXPECT_EQ(StageFiles(kSource / "content/Prefabs/Stages"), made)
      << "content/Prefabs/Stages holds stages the generator does not make, or lacks some";
  for (const std::string& f : made) ExpectSameFile(kSource / "content/Prefabs/Stages" / f, tmp.path / "Prefabs/Stages" / f);
}

// A broken table stops the generator with the row and field at fault, and
// writes nothing.
TEST(Regenerate, StageTableErrorsNameTheRowAndField) {
  // A complete row that the cases below repeat or alter in one place, so that a single thing is
  // wrong with the table.
  const std::string row = R"({"length": 150, "fish": 10, "species": {"Fish1": 1}, "rocks": 0, "obstacles": 0,
                              "bigRocks": 0, "sharks": 0, "kraken": 0, "theme": "beach"})";
  struct Case {
    std::string table, message;
  };
  // The slash paths count rows from 0 while the "no room for" message counts from 1, so /stages/0
  // and stage 1 are the same row. The lengths given to replace must match the text taken out: 5
  // for Fish1, 10 for the "rocks" entry with its quotes.
  const Case cases[] = {
      {"[]", "expected an object with a \"stages\" array"},
      {"{\"stages\": [" + row + ", " + row + "]}", "/stages/1/theme: \"beach\" again"},
      {R"({"stages": [{"length": 150}]})", "/stages/0: missing \"fish\""},
      {R"({"stages": [{"length": 20, "fish": 1}]})", "/stages/0/length: 20 is outside"},
      {"{\"stages\": [" + std::string(row).replace(row.find("Fish1"), 5, "Fish9") + "]}", "/species/Fish9: no such fish"},
      {"{\"stages\": [" + std::string(row).replace(row.find("\"rocks\": 0"), 10, "\"rocks\": 200") + "]}",
       "stage 1: no room for"},
      {"{\"stages\": [", "not valid JSON"},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::ofstream(tmp.path / "table.json") << c.table;
    const fs::path log = tmp.path / "log.txt";
    // Built by hand because stderr must go to the log; RunTool would quote the redirection and
    // pass it on as an argument.
    const std::string cmd = "\"" + (kBinary / "gen_stages").string() + "\" \"" + (tmp.path / "table.json").string() + "\" \"" +
                            (tmp.path / "out").string() + "\" 2> \"" + log.string() + "\"";
    EXPECT_NE(std::system(cmd.c_str()), 0) << c.table;
    EXPECT_NE(ReadAll(log).find(c.message), std::string::npos) << c.table << "\nsaid: " << ReadAll(log);
    EXPECT_TRUE(StageFiles(tmp.path / "out/Prefabs/Stages").empty()) << c.table;
  }
}

// ------------------------------------------------------------------- sounds

TEST(Regenerate, SoundsMatchTheCommittedFiles) {
  TempDir tmp;
  ASSERT_FALSE(tmp.path.empty());
  ASSERT_EQ(RunTool("gen_sounds", {tmp.path}), 0);
  std::set<std::string> made, committed;
  // Any file the generator writes here counts, whatever its extension, while on the committed side
  // only .wav files do.
  for (const auto& e : fs::directory_iterator(tmp.path / "Audio/SFX")) made.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(kSource / "content/Audio/SFX"))
    if (e.path().extension() == ".wav") committed.insert(e.path().filename().string());
  std::set<std::string> expected;
  for (const std::string& c : kClips) expected.insert(c + ".wav");
  EXPECT_EQ(made, expected);
  EXPECT_EQ(committed, expected) << "content/Audio/SFX holds clips the generator does not make, or lacks some";
  for (const std::string& f : expected) ExpectSameFile(kSource / "content/Audio/SFX" / f, tmp.path / "Audio/SFX" / f);
}

struct Wav {
  WavFormat fmt;
  std::vector<double> samples;  // -1..1
  std::string error;
};

// On a failed read `samples` is empty, but the two checks at the end set `error` with the samples
// already filled in. Callers should therefore look at `error` before trusting the data.
Wav ReadSamples(const fs::path& p) {
  Wav w;
  WavFile f;
  if (!ReadWav(p, &f, &w.error, WavRead::Data)) return w;
  w.fmt = f.fmt;
  w.samples = f.Samples16();
  // The RIFF size leaves out its own eight-byte header, so a file of 88244 bytes states 88236. The
  // ull makes the sum 64-bit, so a huge size can't wrap round and seem to match.
  if (f.riffSize + 8ull != f.fileSize) w.error = "RIFF size does not match the file size";
  else if (f.truncated) w.error = "the data chunk runs past the end";
  return w;
}

class Clip : public ::testing::TestWithParam<std::string> {};

TEST_P(Clip, IsMono16BitAt44100AndAsLoudAsTheRest) {
  const Wav w = ReadSamples(kSource / "content/Audio/SFX" / (GetParam() + ".wav"));
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.fmt.format, 1);
  EXPECT_EQ(w.fmt.channels, 1);
  EXPECT_EQ(w.fmt.rate, 44100u);
  EXPECT_EQ(w.fmt.bits, 16);
  EXPECT_EQ(w.fmt.blockAlign, 2);
  // One channel of 16 bits is 2 bytes a frame, and 44100 frames a second make 88200.
  EXPECT_EQ(w.fmt.byteRate, 88200u);
  ASSERT_FALSE(w.samples.empty());

  const double seconds = w.samples.size() / 44100.0;
  if (GetParam() == kLoop) {
    EXPECT_GE(seconds, 12.0);
    EXPECT_LE(seconds, 20.0);
  } else {
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 4.0);
  }
  double peak = 0;
  for (double s : w.samples) peak = std::max(peak, std::fabs(s));
  // Leaves about 1 dB of headroom: the largest sample may reach roughly 0.89 of full scale.
  EXPECT_LE(Db(peak), -0.99) << "peak " << Db(peak) << " dBFS";
  // Peak alone says little about loudness, so the level as heard must also fall between -19 and
  // -17 dB, which keeps the clips within 2 dB of each other.
  EXPECT_NEAR(sound::HeardDb(w.samples), -18.0, 1.0);
}

// Cases are named after their clip, so a failure reads as the clip's name instead of an index.
INSTANTIATE_TEST_SUITE_P(AllClips, Clip, ::testing::ValuesIn(kClips), [](const auto& info) { return info.param; });

TEST(Effects, StartAndEndQuietly) {
  for (const std::string& c : kClips) {
    if (c == kLoop) continue;
    const Wav w = ReadSamples(kSource / "content/Audio/SFX" / (c + ".wav"));
    // front() and back() are undefined on an empty vector, which is what an unreadable file gives.
    ASSERT_GE(w.samples.size(), 2u) << c;
    EXPECT_LT(std::fabs(w.samples.front()), 0.01) << c << " starts with a click";
    EXPECT_LT(std::fabs(w.samples.back()), 0.01) << c << " ends with a click";
  }
}

// Played on repeat, the end must run into the start like any other pair of
// neighbouring samples there.
TEST(Music, LoopHasNoSeam) {
  const Wav w = ReadSamples(kSource / "content/Audio/SFX" / (kLoop + ".wav"));
  // Over a second of sound, so the windows read at the two ends exist and don't overlap.
  ASSERT_GT(w.samples.size(), 44100u);
  const auto& x = w.samples;
  const size_t near = 441;  // 10 ms each side of the seam
  // The largest step between neighbouring samples within 10 ms of either end, used as the
  // yardstick for the jump across the seam. If it is 0.02, ending on 0.10 and starting on 0.09
  // passes, but starting on 0.05 does not.
  double local = 0;
  for (size_t i = 0; i + 1 < near; ++i) {
    local = std::max(local, std::fabs(x[i + 1] - x[i]));
    local = std::max(local, std::fabs(x[x.size() - 1 - i] - x[x.size() - 2 - i]));
  }
  // Silent ends would give a yardstick of 0 and meet it trivially.
  EXPECT_GT(local, 0.0);
  EXPECT_LE(std::fabs(x.front() - x.back()), local);
  // Nor may the level jump there: the loop point sits in the ring of a
  // note, never on an attack.
  EXPECT_LE(std::fabs(sound::SeamStepDb(x, 0.1)), 1.0) << "the last 0.1 s against the first";
}

// What each effect must be to sit well in play, judged on the committed
// files: hiss (energy above 5 kHz under the whole clip's), length, onset and
// timbre.
struct Shape {
  // The defaults demand next to nothing: a band can't hold more energy than the whole, so 0 dB
  // passes, and so does a minimum of 0. A row thus states only the limits that matter to its clip.
  std::string clip;
  double maxHissDb = 0;     // energy above 5 kHz at most this far under the total
  double maxSeconds = 4;
  double minAttackMs = 0;   // from audible to full level
  double maxOnsetHissDb = 0;  // the same within the first 50 ms
  double minCentroidHz = 0;
  int minPartials = 0;      // spectral peaks within 30 dB of the strongest
};

TEST(Effects, HaveTheShapeTheirUseNeeds) {
  // Values fill the fields in order, so a row needs zeros to reach a later one: "Lose" sets 2.5 s,
  // 400 Hz and 10 partials and leaves hiss, attack and onset open.
  const Shape shapes[] = {
      {"WaterSplash", -20, 0.8},  // a splash, not a hiss
      {"Random", -20},
      {"BuyButton", -20, 0.5},  // sounded once per fish sold, 0.15 s apart
      {"Destroy", -20, 1.0, 8, -25},  // felt as a bump, no crack at the start
      {"Lose", 0, 2.5, 0, 0, 400, 10},  // a phrase with some colour, not a dull pure tone
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.clip);
    const Wav w = ReadSamples(kSource / "content/Audio/SFX" / (s.clip + ".wav"));
    ASSERT_EQ(w.error, "");
    EXPECT_LE(sound::BandBelowTotalDb(w.samples, 5000), s.maxHissDb);
    EXPECT_LE(sound::Seconds(w.samples), s.maxSeconds);
    EXPECT_GE(sound::AttackMs(w.samples), s.minAttackMs);
    // 2205 samples are the first 50 ms at 44.1 kHz.
    EXPECT_LE(sound::BandBelowTotalDb(w.samples, 5000, 0, 2205), s.maxOnsetHissDb);
    EXPECT_GE(sound::CentroidHz(w.samples), s.minCentroidHz);
    EXPECT_GE(sound::StrongPeaks(w.samples), s.minPartials);
    EXPECT_EQ(sound::Clipped(w.samples), 0);
  }
}

// The measures themselves, on signals whose answer is known.
TEST(SoundAnalysis, MeasuresKnownSignals) {
  // One second, in which both 440 Hz and 8000 Hz complete whole cycles.
  const size_t n = 44100;
  std::vector<double> low(n), high(n), pure(n), ramp(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = i / 44100.0;
    low[i] = 0.5 * std::sin(2 * M_PI * 440 * t);
    high[i] = 0.5 * std::sin(2 * M_PI * 440 * t) + 0.05 * std::sin(2 * M_PI * 8000 * t);  // 20 dB under
    pure[i] = low[i];
    ramp[i] = low[i] * std::min(1.0, t / 0.05);  // 50 ms fade-in
  }
  EXPECT_LT(sound::BandBelowTotalDb(low), -60);
  EXPECT_NEAR(sound::BandBelowTotalDb(high), -20, 0.5);
  EXPECT_NEAR(sound::CentroidHz(pure), 440, 25);
  EXPECT_EQ(sound::StrongPeaks(pure), 1);
  // The 8 kHz tone has a tenth of the amplitude, 20 dB down, so it falls within the 30 dB that
  // counts as strong.
  EXPECT_EQ(sound::StrongPeaks(high), 2);
  EXPECT_LT(sound::AttackMs(low), 2);
  EXPECT_NEAR(sound::AttackMs(ramp), 50, 6);  // audible at -40 dB (0.5 ms), full within 1 dB (44.6 ms)
  // A sine's RMS is its amplitude over the square root of 2, here 0.354 or about -9.03 dB.
  EXPECT_NEAR(sound::HeardDb(low), Db(0.5 / std::sqrt(2.0)), 0.1);
  EXPECT_EQ(sound::Clipped(low), 0);
  std::vector<double> loud = low;
  // One sample at each extreme, so both polarities must be counted.
  loud[100] = 1.0, loud[200] = -1.0;
  EXPECT_EQ(sound::Clipped(loud), 2);
  std::vector<double> step = low;
  for (size_t i = n / 2; i < n; ++i) step[i] *= 2;  // +6 dB halfway
  // The step is the start's level less the end's, so a louder end comes out negative; doubling the
  // amplitude is 6.02 dB.
  EXPECT_NEAR(sound::SeamStepDb(step), -6.02, 0.05) << "the end is louder than the start";
}

}  // namespace
