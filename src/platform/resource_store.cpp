#include "platform/resource_store.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/json_depth.h"
#include "platform/log.h"
#include "platform/wav.h"

namespace trawl {
namespace fs = std::filesystem;

namespace {
constexpr int kMaxDepth = 64;

bool ReadFile(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

// What the backends can play.
bool Playable(const WavFormat& f) { return f.format == 1 && f.channels != 0 && f.rate != 0 && (f.bits == 8 || f.bits == 16); }

}  // namespace

ResourceStore::ResourceStore() : ResourceStore(Engine::Get().options().contentDir) {
  waitForWorkers = Engine::Get().options().headless;
}
ResourceStore::ResourceStore(fs::path contentDir) : contentDir_(std::move(contentDir)) {}
ResourceStore::~ResourceStore() {
  if (prefetchWorker_.joinable()) prefetchWorker_.join();
}

void ResourceStore::PrefetchAll() {
  if (prefetchWorker_.joinable()) return;
  struct Job {
    fs::path file;
    ResourceKind kind;
    std::string path;
    std::promise<ResourceRequest::Parsed> result;
  };
  std::vector<Job> jobs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path rel = fs::relative(it->path(), contentDir_, ec);
    if (ec || rel.empty()) continue;
    // Sprites and animation sets have readers of their own.
    if (*rel.begin() == "Sprites" || *rel.begin() == "Animations") continue;
    const std::string ext = rel.extension().string();
    if (ext != ".json" && ext != ".wav") continue;
    const ResourceKind kind = ext == ".json" ? ResourceKind::Template : ResourceKind::AudioClip;
    std::string path = (rel.parent_path() / rel.stem()).generic_string();
    if (!IsSafePath(path)) continue;
    Job job{FileFor(path, kind), kind, path, {}};
    prefetched_[{kind, path}] = job.result.get_future().share();
    jobs.push_back(std::move(job));
  }
  prefetchWorker_ = std::thread([jobs = std::move(jobs)]() mutable {
    for (Job& j : jobs) j.result.set_value(ReadAndParse(j.file, j.kind, j.path));
  });
}

bool ResourceStore::IsSafePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  for (const auto& part : fs::path(path))
    if (part == ".." || part == ".") return false;
  return true;
}

fs::path ResourceStore::FileFor(const std::string& path, ResourceKind kind) const {
  return contentDir_ / (path + (kind == ResourceKind::Template ? ".json" : ".wav"));
}

void ResourceStore::Report(const std::vector<std::string>& errs) {
  for (auto& e : errs) {
    Log::Error(e);
    problems_.push_back(e);
  }
}

ResourceRequest::Parsed ResourceStore::ReadAndParse(fs::path file, ResourceKind kind, std::string path) {
  ResourceRequest::Parsed r;
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return r;  // nothing there: not an error
  r.found = true;
  std::string name = file.string();
  if (kind == ResourceKind::AudioClip) {
    r.clip.path = path;
    r.clip.file = name;
    WavFile wav;
    std::string err;
    if (!ReadWav(file, &wav, &err)) r.error = name + ": " + err;
    else if (!Playable(wav.fmt)) r.error = name + ": unsupported WAV format (want 8/16-bit PCM)";
    else r.clip.length = wav.Seconds();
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
    r.json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    r.error = name + ": not valid JSON: " + e.what();
  }
  return r;
}

std::shared_ptr<Template> ResourceStore::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return it->second;
  if (!IsSafePath(path)) {
    Report({"resource path \"" + path + "\" is not a plain relative path"});
    return nullptr;
  }
  auto parsed = ReadAndParse(FileFor(path, ResourceKind::Template), ResourceKind::Template, path);
  return Build(path, parsed);
}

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
  if (cached || !IsSafePath(path)) {
    std::promise<ResourceRequest::Parsed> ready;
    ready.set_value({});
    req->future = ready.get_future().share();
    if (cached) {
      req->tmpl = kind == ResourceKind::Template ? templates_[path] : nullptr;
      req->clip = kind == ResourceKind::AudioClip ? clips_[path] : nullptr;
      req->done = true;
    }
    return req;
  }
  if (auto it = prefetched_.find({kind, path}); it != prefetched_.end()) {
    req->future = it->second;
    req->prefetched = true;
    return req;
  }
  req->future = std::async(std::launch::async, &ResourceStore::ReadAndParse, FileFor(path, kind), kind, path).share();
  return req;
}

bool ResourceRequest::isDone() {
  if (done) return true;
  if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // Headless runs must not depend on how fast the worker happens to be.
    if (!store->waitForWorkers && !prefetched) return false;
    future.wait();
  }
  const Parsed& p = future.get();
  done = true;
  if (!store->IsSafePath(path)) {
    store->Report({"resource path \"" + path + "\" is not a plain relative path"});
    return true;
  }
  if (kind == ResourceKind::Template) {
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

std::shared_ptr<Template> ResourceStore::Build(const std::string& path, const ResourceRequest::Parsed& parsed) {
  if (!parsed.found) return nullptr;
  if (!parsed.error.empty()) {
    Report({parsed.error});
    return nullptr;
  }
  return BuildTemplate(path, parsed.json, FileFor(path, ResourceKind::Template).string());
}

std::shared_ptr<Template> ResourceStore::BuildTemplate(const std::string& path, const Json& json,
                                                       const std::string& file) {
  if (building_.count(path)) {
    Report({file + ": /: the template contains itself through nested instances"});
    return nullptr;
  }
  building_.insert(path);
  auto t = std::make_shared<Template>(path);
  std::vector<std::string> errs;
  LoadContext ctx(file, &errs);
  ctx.loadTemplate = [this](const std::string& p, const std::string&) { return LoadTemplate(p); };
  const bool built = BuildTemplateTree(*t, json, ctx);
  building_.erase(path);
  if (!built) {
    Report(errs);
    return nullptr;
  }
  templates_[path] = t;
  return t;
}

std::vector<std::string> ResourceStore::CheckAll() {
  size_t before = problems_.size();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file()) continue;
    fs::path rel = fs::relative(it->path(), contentDir_);
    std::string ext = rel.extension().string();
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

}  // namespace trawl
