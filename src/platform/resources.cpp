/*
 * Turns resource paths into shared templates and audio clips, caching each one that loads. Reading
 * and parsing a file touches no store state, so it can run on a worker thread, while building
 * objects, filling the caches and recording problems happen in the calling thread, for an
 * asynchronous load when it is polled. A template is built recursively from its JSON, and a nested
 * instance goes back through the normal load, so it shares the cache and the cycle guard. Errors
 * are gathered over the whole tree, and a single one rejects the template.
 */
#include "platform/resources.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/json_depth.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/rect_transform.h"

namespace trawl {
namespace fs = std::filesystem;

namespace {
// The limit is tested before parsing, because parsed objects are built by recursion. Each
// generation of children takes two levels, the array and the object in it, so 64 leaves room for
// about 31 generations below the root. It counts per file; an instanced template starts afresh.
constexpr int kMaxDepth = 64;

// An empty file counts as read and gives empty text, which is left to the parser to reject.
bool ReadFile(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

}  // namespace

// The engine's options must be in place before this constructor runs. Headless runs make polls
// wait for their worker, so results do not depend on timing.
ResourceStore::ResourceStore() : ResourceStore(Engine::Get().options().contentDir) {
  waitForWorkers = Engine::Get().options().headless;
}
ResourceStore::ResourceStore(fs::path contentDir) : contentDir_(std::move(contentDir)) {}
ResourceStore::~ResourceStore() = default;

// Backslashes are refused because they separate directories on some platforms, and a NUL because
// it would cut the name short at the system call.
bool ResourceStore::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  // Whole components are compared, so "UI/../x" is refused while "UI/a..b" passes.
  for (const auto& part : fs::path(path))
    if (part == ".." || part == ".") return false;
  return true;
}

// The extension is appended as text, so "UI/Menu.v2" becomes "UI/Menu.v2.json" and keeps its dot.
// The path is not tested here: joining an absolute path would drop contentDir_, so callers run
// IsSafePath first.
fs::path ResourceStore::FileFor(const std::string& path, ResourceKind kind) const {
  return contentDir_ / (path + (kind == ResourceKind::Template ? ".json" : ".wav"));
}

// Only appends, which CheckAll relies on to pick out its own problems. It takes no lock, so a
// worker must hand its error back in Parsed instead of calling this.
void ResourceStore::Report(const std::vector<std::string>& errs) {
  for (auto& e : errs) {
    Log::Error(e);
    problems_.push_back(e);
  }
}

// Static and given its arguments by value, so it can run on a worker without reaching into the
// store. The result has three outcomes: found is false when there is no regular file, error is set
// when the file is unusable, and otherwise json or clip is filled.
ResourceRequest::Parsed ResourceStore::ReadAndParse(fs::path file, ResourceKind kind, std::string path) {
  ResourceRequest::Parsed r;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return r;  // nothing there: not an error
  r.found = true;
  std::string name = file.string();
  if (kind == ResourceKind::AudioClip) {
    r.clip.path = path;
    r.clip.file = name;
    std::string err;
    if (!ReadWavInfo(file, &r.clip, &err)) r.error = name + ": " + err;
    return r;
  }
  std::string text;
  if (!ReadFile(file, &text)) {
    r.error = name + ": cannot be read: " + std::strerror(errno);
    return r;
  }
  if (JsonNestingTooDeep(text, kMaxDepth)) {
    r.error = name + ": nesting deeper than " + std::to_string(kMaxDepth) + " levels";
    return r;
  }
  try {
    // If this throws, json stays null; Build looks at error first and never uses it.
    r.json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    r.error = name + ": not valid JSON: " + e.what();
  }
  return r;
}

// The cache is consulted before the disk, so a template made by BuildTemplate under some path is
// found here even when no such file exists. A missing file gives null without a report.
std::shared_ptr<Template> ResourceStore::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  if (!IsSafePath(path)) {
    Report({"resource path \"" + path + "\" is not a plain relative path"});
    return nullptr;
  }
  auto parsed = ReadAndParse(FileFor(path, ResourceKind::Template), ResourceKind::Template, path);
  return Build(path, parsed);
}

// A missing file is silent, while an unreadable or unsupported one is reported. Only a successful
// clip enters the cache.
std::shared_ptr<AudioClip> ResourceStore::LoadClip(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (!IsSafePath(path)) {
    Report({"resource path \"" + path + "\" is not a plain relative path"});
    return nullptr;
  }
  auto parsed = ReadAndParse(FileFor(path, ResourceKind::AudioClip), ResourceKind::AudioClip, path);
  if (!parsed.found) return nullptr;
  if (!parsed.error.empty()) {
    Report({parsed.error});
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(parsed.clip);
  clips_[path] = clip;
  return clip;
}

std::shared_ptr<ResourceRequest> ResourceStore::LoadAsync(const std::string& path, ResourceKind kind) {
  auto req = std::make_shared<ResourceRequest>();
  req->store = this;
  req->path = path;
  req->kind = kind;
  bool cached = kind == ResourceKind::Template ? templates_.count(path) > 0 : clips_.count(path) > 0;
  // Neither case needs a worker, so the future is made ready at once. A cached resource also
  // completes the request here; a refused path leaves it open, and the first isDone reports the
  // refusal.
  if (cached || !IsSafePath(path)) {
    std::promise<ResourceRequest::Parsed> ready;
    ready.set_value({});
    req->future = ready.get_future();
    if (cached) {
      req->tmpl = kind == ResourceKind::Template ? templates_[path] : nullptr;
      req->clip = kind == ResourceKind::AudioClip ? clips_[path] : nullptr;
      req->done = true;
    }
    return req;
  }
  // The async policy is required: a deferred task would never show as ready to the zero-length
  // wait in isDone. Dropping the last reference to such a future blocks until the worker ends, so
  // discarding an unfinished request can stall.
  req->future = std::async(std::launch::async, &ResourceStore::ReadAndParse, FileFor(path, kind), kind, path);
  return req;
}

// Poll from the thread that owns the store, since completion builds objects and writes the caches.
// The request keeps a bare pointer to the store, which must outlive any request still being
// polled. True means finished, not successful: after a failure both tmpl and clip are null.
bool ResourceRequest::isDone() {
  if (done) return true;
  if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // Headless runs must not depend on how fast the worker happens to be.
    if (!store->waitForWorkers) return false;
    future.wait();
  }
  Parsed p = future.get();
  // Set before the outcome is known, so a failed load is reported once and later polls return at
  // the top.
  done = true;
  if (!store->IsSafePath(path)) {
    store->Report({"resource path \"" + path + "\" is not a plain relative path"});
    return true;
  }
  if (kind == ResourceKind::Template) {
    // Another load may have built the same path since this request started. Taking the cached
    // template keeps one shared object per path and discards this parse.
    if (auto it = store->templates_.find(path); it != store->templates_.end()) tmpl = it->second;
    else tmpl = store->Build(path, p);
  } else if (p.found) {
    if (!p.error.empty()) store->Report({p.error});
    else {
      clip = std::make_shared<AudioClip>(p.clip);
      store->clips_[path] = clip;
    }
  }
  return true;
}

// Stays silent when the file is missing; for a nested instance, BuildObject adds an error that
// points at the place asking for it.
std::shared_ptr<Template> ResourceStore::Build(const std::string& path, const ResourceRequest::Parsed& parsed) {
  if (!parsed.found) return nullptr;
  if (!parsed.error.empty()) {
    Report({parsed.error});
    return nullptr;
  }
  return BuildTemplate(path, parsed.json, FileFor(path, ResourceKind::Template).string());
}

// Does not look in the cache first, so a direct call with a known path replaces the cached
// template, while holders of the old pointer keep theirs.
std::shared_ptr<Template> ResourceStore::BuildTemplate(const std::string& path, const Json& json,
                                                       const std::string& file) {
  // A template enters the cache only when complete, so a cycle comes back here. If A instances B
  // and B instances A, the second build of A stops at this test, which makes B fail and then the
  // outer A.
  if (building_.count(path)) {
    Report({file + ": /: the template contains itself through nested instances"});
    return nullptr;
  }
  building_.insert(path);
  auto t = std::make_shared<Template>(path);
  std::vector<std::string> errs;
  // Errors collect in errs while building goes on, so one load can list several mistakes. Nested
  // templates have their own context and report before the outer one does.
  LoadContext ctx(file, &errs);
  ctx.loadTemplate = [this](const std::string& p, const std::string&) { return LoadTemplate(p); };
  GameObject* root = BuildObject(*t, json, nullptr, ctx, "");
  // Must be set before the fix-ups run, as they may use the context. A null root means BuildObject
  // stopped before reading any component.
  ctx.root = root;
  // References resolve once the whole tree exists; a fix-up may queue more.
  for (size_t i = 0; i < ctx.fixups.size(); ++i) ctx.fixups[i]();
  // Cleared before the result is tested, so a failed build does not leave the path marked and make
  // the next attempt look like a cycle.
  building_.erase(path);
  if (!root || ctx.failed()) {
    Report(errs);
    return nullptr;
  }
  t->SetRoot(root);
  templates_[path] = t;
  return t;
}

namespace {
// Keys are applied in the order the JSON object yields them, so where two set the same value, such
// as "anchor" and "anchorMin", the later one visited wins. Keys that are absent leave the rect as
// it was, which lets an instance override only part of it.
void LoadRect(RectTransform& r, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + k;
    glm::vec3 v3;
    if (k == "anchorMin") FieldTraits<glm::vec2>::Load(r.anchorMin, *it, ctx, p);
    else if (k == "anchorMax") FieldTraits<glm::vec2>::Load(r.anchorMax, *it, ctx, p);
    else if (k == "anchor") {  // both anchors at once
      FieldTraits<glm::vec2>::Load(r.anchorMin, *it, ctx, p);
      r.anchorMax = r.anchorMin;
    } else if (k == "pivot") FieldTraits<glm::vec2>::Load(r.pivot, *it, ctx, p);
    else if (k == "position") FieldTraits<glm::vec2>::Load(r.anchoredPosition, *it, ctx, p);
    else if (k == "size") FieldTraits<glm::vec2>::Load(r.sizeDelta, *it, ctx, p);
    else if (k == "stretch") {  // fill the parent, with optional insets [left, bottom, right, top]
      // Resets anchors, position and size together, so values left from an instanced template
      // cannot shift the stretched rect.
      r.anchorMin = {0, 0};
      r.anchorMax = {1, 1};
      r.anchoredPosition = {0, 0};
      r.sizeDelta = {0, 0};
      if (it->is_array()) {
        glm::vec4 in{0};
        FieldTraits<glm::vec4>::Load(in, *it, ctx, p);
        // Insets shrink the size by their sum and move the position by half their difference. For
        // [10, 20, 30, 40] the size delta is (-40, -60) and the position (-10, -10).
        r.sizeDelta = {-(in.x + in.z), -(in.y + in.w)};
        r.anchoredPosition = {(in.x - in.z) / 2, (in.y - in.w) / 2};
      } else if (!(it->is_boolean() && it->get<bool>())) {
        ctx.Error(p, "expected true or [left, bottom, right, top]");
      }
    } else if (k == "rotation") {
      FieldTraits<glm::vec3>::Load(v3, *it, ctx, p);
      r.localRotation = Euler(v3);
    } else if (k == "scale") FieldTraits<glm::vec3>::Load(r.localScale, *it, ctx, p);
    else ctx.Error(p, "unknown rect key \"" + k + "\" (anchorMin, anchorMax, anchor, pivot, position, size, stretch, rotation, scale)");
  }
}

void LoadTransform(Transform& t, const Json& j, LoadContext& ctx, const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + k;
    glm::vec3 v3{0};
    if (k == "position") FieldTraits<glm::vec3>::Load(t.localPosition, *it, ctx, p);
    else if (k == "rotation") {
      FieldTraits<glm::vec3>::Load(v3, *it, ctx, p);
      t.localRotation = Euler(v3);
    } else if (k == "scale") {
      // A single number scales all axes alike: 2 gives (2, 2, 2).
      if (it->is_number()) t.localScale = glm::vec3(it->get<float>());
      else FieldTraits<glm::vec3>::Load(t.localScale, *it, ctx, p);
    } else ctx.Error(p, "unknown transform key \"" + k + "\" (position, rotation, scale)");
  }
}
}  // namespace

// Returns null only when no object could be made, always after recording an error. Bad keys or
// components are recorded and skipped so that the rest is still examined; the recorded error later
// makes BuildTemplate reject the whole tree.
GameObject* ResourceStore::BuildObject(Template& t, const Json& j, Transform* parent, LoadContext& ctx,
                                       const std::string& ptr) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
    return nullptr;
  }
  Scene& scene = t.scene();
  GameObject* go = nullptr;
  if (j.contains("instance")) {
    const Json& inst = j["instance"];
    if (!inst.is_string()) {
      ctx.Error(ptr + "/instance", "expected a template path, found " + JsonTypeName(inst));
      return nullptr;
    }
    auto nested = LoadTemplate(inst.get<std::string>());
    if (!nested) {
      ctx.Error(ptr + "/instance", "template \"" + inst.get<std::string>() + "\" could not be loaded");
      return nullptr;
    }
    // The keys beside "instance" are applied afterwards, so a "name" or "active" there overrides
    // what the nested template set.
    go = scene.Instantiate(*nested->root(), parent);
  } else {
    // UI objects pass their kind on: a child of a rect parent is a rect too unless it has a
    // "transform" key. An explicit "rect" wins over both. An instance skips this choice and keeps
    // the kind of its own root.
    bool rect = j.contains("rect") || (parent && parent->IsRect() && !j.contains("transform"));
    go = scene.CreateObject("GameObject", parent, rect);
  }

  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    std::string p = ptr + "/" + k;
    const Json& v = it.value();
    if (k == "instance") continue;
    if (k == "name") {
      if (v.is_string()) go->name = v.get<std::string>();
      else ctx.Error(p, "expected a string, found " + JsonTypeName(v));
    } else if (k == "tag") {
      if (v.is_string()) go->tag = v.get<std::string>();
      else ctx.Error(p, "expected a string, found " + JsonTypeName(v));
    } else if (k == "active") {
      if (v.is_boolean()) go->SetActive(v.get<bool>());
      else ctx.Error(p, "expected a boolean, found " + JsonTypeName(v));
    } else if (k == "hidden") {
      if (v.is_boolean()) go->hidden = v.get<bool>();
      else ctx.Error(p, "expected a boolean, found " + JsonTypeName(v));
    } else if (k == "transform") {
      LoadTransform(*go->transform(), v, ctx, p);
    } else if (k == "rect") {
      if (auto* r = dynamic_cast<RectTransform*>(go->transform())) LoadRect(*r, v, ctx, p);
      else ctx.Error(p, "\"rect\" on an object that is not a UI object");
    } else if (k == "components") {
      if (!v.is_array()) {
        ctx.Error(p, "expected an array of components, found " + JsonTypeName(v));
        continue;
      }
      for (size_t i = 0; i < v.size(); ++i) {
        std::string cp = p + "/" + std::to_string(i);
        const Json& cj = v[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
          ctx.Error(cp, "expected {\"type\": \"Name\", \"fields\": {...}}");
          continue;
        }
        std::string type = cj["type"].get<std::string>();
        const ComponentType* ct = Registry::Get().Find(type);
        if (!ct || !ct->factory) {
          ctx.Error(cp + "/type", "unknown component type \"" + type + "\"");
          continue;
        }
        // Nested instances may already carry the component: fields then override it.
        Component* c = cj.value("add", false) ? nullptr : go->GetComponentByName(type);
        // The exact class is compared because the field table used below belongs to ct. A second
        // entry of the same type in one array also finds the first and changes it; "add": true is
        // what forces another component.
        if (!c || std::type_index(typeid(*c)) != ct->type) c = go->AddComponent(type);
        for (auto ci = cj.begin(); ci != cj.end(); ++ci) {
          const std::string& ck = ci.key();
          if (ck == "type" || ck == "add") continue;
          if (ck == "fields") LoadTable(*ct->table, c, ci.value(), ctx, cp + "/fields", type);
          else if (ck == "enabled") {
            if (ci->is_boolean()) c->SetEnabled(ci->get<bool>());
            else ctx.Error(cp + "/enabled", "expected a boolean");
          } else ctx.Error(cp + "/" + ck, "unknown key \"" + ck + "\" (type, fields, enabled)");
        }
      }
    } else if (k == "children") {
      if (!v.is_array()) {
        ctx.Error(p, "expected an array of objects, found " + JsonTypeName(v));
        continue;
      }
      // Children are added after any the instance brought; they do not override those by name. The
      // returned pointer can be ignored because a null child has already recorded its error.
      for (size_t i = 0; i < v.size(); ++i) BuildObject(t, v[i], go->transform(), ctx, p + "/" + std::to_string(i));
    } else {
      ctx.Error(p, "unknown key \"" + k + "\" (name, tag, active, hidden, transform, rect, components, children, instance)");
    }
  }
  return go;
}

// Remembers how many problems existed at the start, so only those found during this call are
// returned.
std::vector<std::string> ResourceStore::CheckAll() {
  size_t before = problems_.size();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file()) continue;
    fs::path rel = fs::relative(it->path(), contentDir_);
    std::string ext = rel.extension().string();
    // Undoes FileFor: Prefabs/UI/MainMenu.json becomes "Prefabs/UI/MainMenu". The generic form has
    // forward slashes on every platform, as IsSafePath refuses backslashes.
    std::string path = (rel.parent_path() / rel.stem()).generic_string();
    // Sprites and animation sets have their own readers; only templates and clips are resources here.
    if (rel.begin() != rel.end() && (*rel.begin() == "Sprites" || *rel.begin() == "Animations")) continue;
    if (ext == ".json") {
      if (!LoadTemplate(path) && problems_.size() == before)
        problems_.push_back(it->path().string() + ": could not be loaded");
    } else if (ext == ".wav") {
      LoadClip(path);
    }
  }
  return {problems_.begin() + static_cast<long>(before), problems_.end()};
}

// Reads chunk headers only, never the samples, to work out the clip's length. On failure it fills
// error and leaves out untouched.
bool ReadWavInfo(const fs::path& file, AudioClipData* out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return false;
  }
  // Assembles little-endian bytes whatever the host's order: 44 AC 00 00 in hex gives 68 + 172 *
  // 256 = 44100. The top byte is widened to unsigned first, so the shift cannot reach a sign bit.
  auto u32 = [&](uint32_t& v) {
    unsigned char b[4];
    if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return true;
  };
  char tag[4];
  uint32_t size = 0;
  if (!in.read(tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 || !u32(size) || !in.read(tag, 4) ||
      std::memcmp(tag, "WAVE", 4) != 0) {
    *error = "not a RIFF/WAVE file";
    return false;
  }
  uint16_t channels = 0, bits = 0, format = 0;
  uint32_t rate = 0, dataBytes = 0;
  bool haveFmt = false, haveData = false;
  while (in.read(tag, 4) && u32(size)) {
    if (std::memcmp(tag, "fmt ", 4) == 0) {
      unsigned char f[16];
      // A format chunk that is too short ends the scan with haveFmt still false, so it is reported
      // below.
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), 16)) break;
      format = static_cast<uint16_t>(f[0] | (f[1] << 8));
      channels = static_cast<uint16_t>(f[2] | (f[3] << 8));
      rate = f[4] | (f[5] << 8) | (f[6] << 16) | (static_cast<uint32_t>(f[7]) << 24);
      bits = static_cast<uint16_t>(f[14] | (f[15] << 8));
      // Skips any format extension plus the pad byte that keeps chunks at even offsets: a size of
      // 18 skips 2 bytes, and so does 17.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
      haveFmt = true;
    } else if (std::memcmp(tag, "data", 4) == 0) {
      dataBytes = size;
      haveData = true;
      // The scan stops at the sample data, so the format chunk has to come before it.
      break;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  if (!haveFmt || !haveData) {
    *error = "WAV without fmt or data chunk";
    return false;
  }
  // These tests also keep the divisor below from being built out of a zero channel count, rate or
  // sample width.
  if (format != 1 || channels == 0 || rate == 0 || (bits != 8 && bits != 16)) {
    *error = "unsupported WAV format (want 8/16-bit PCM)";
    return false;
  }
  // Data bytes over bytes per second: 44100 Hz, 2 channels and 16 bits make 176400 per second, so
  // 352800 bytes last 2 seconds.
  out->length = static_cast<float>(dataBytes) / static_cast<float>(rate * channels * (bits / 8));
  return true;
}

}  // namespace trawl
