#include "platform/resource_store.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/internal/resource_store_state.h"
#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/wav.h"

namespace trawl {
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exactly as stored, with no line-ending translation.
bool ReadFile(const fs::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return static_cast<bool>(in) || in.eof();
}

// Why a content file cannot be read when a link or the file system stands in
// the way (a link to itself, a link to nothing, a folder it may not enter);
// "" when it is simply not there, or is there.
std::string Unreachable(const fs::path& file) {
  std::error_code ec, lec;
  (void)fs::status(file, ec);
  if (!ec) return {};
  const bool link = fs::is_symlink(fs::symlink_status(file, lec));
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
    return link ? "is a link to nothing (" + ec.message() + ")" : "";
  return "cannot be read: " + ec.message();
}

// Where a file the folder walk found sits in the content, by name: a link
// (a copy made of links) counts where it is, not where it points.
fs::path InContent(const fs::path& file, const fs::path& contentDir) { return file.lexically_relative(contentDir); }

// What the backends can play.
bool Playable(const WavFormat& f) { return f.format == 1 && f.channels != 0 && f.rate != 0 && (f.bits == 8 || f.bits == 16); }

// The background read of a file, taken out of the store's keeping: valid
// only when it has finished (a load that would wait behind the rest of the
// content reads the file itself). Either way the store holds it no longer,
// as the load about to be built makes it unneeded.
std::shared_future<ParsedResource> TakePrefetched(ResourceStoreState& state, ResourceKind kind, const std::string& path) {
  auto it = state.prefetched.find({kind, path});
  if (it == state.prefetched.end()) return {};
  std::shared_future<ParsedResource> read = std::move(it->second);
  state.prefetched.erase(it);
  if (read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return {};
  return read;
}

}  // namespace

ResourceStore::ResourceStore() : ResourceStore(Engine::Get().options().contentDir) {
  waitForWorkers = Engine::Get().options().headless;
}
ResourceStore::ResourceStore(fs::path contentDir)
    : contentDir_(std::move(contentDir)), state_(std::make_unique<ResourceStoreState>()) {}
ResourceStore::~ResourceStore() {
  state_->stopPrefetch = true;
  if (state_->prefetchWorker.joinable()) state_->prefetchWorker.join();
}

const std::vector<std::string>& ResourceStore::problems() const { return state_->problems; }

void ResourceStore::PrefetchAll() {
  if (state_->prefetchWorker.joinable()) return;
  struct Job {
    fs::path file;
    ResourceKind kind;
    std::string path;
    std::promise<ParsedResource> result;
  };
  std::vector<Job> jobs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path rel = InContent(it->path(), contentDir_);
    if (rel.empty()) continue;
    // Sprites and animation sets have readers of their own.
    if (*rel.begin() == "Sprites" || *rel.begin() == "Animations") continue;
    const std::string ext = rel.extension().string();
    if (ext != ".json" && ext != ".wav") continue;
    const ResourceKind kind = ext == ".json" ? ResourceKind::Template : ResourceKind::AudioClip;
    std::string path = (rel.parent_path() / rel.stem()).generic_string();
    if (!IsSafePath(path)) continue;
    Job job{FileFor(path, kind), kind, path, {}};
    state_->prefetched[{kind, path}] = job.result.get_future().share();
    jobs.push_back(std::move(job));
  }
  state_->prefetchWorker = std::thread([jobs = std::move(jobs), stop = &state_->stopPrefetch]() mutable {
    for (Job& j : jobs) {
      if (*stop) return;
      j.result.set_value(ReadAndParse(j.file, j.kind, j.path, false));
    }
  });
}

// Compares whole path components, so "a/../b" is refused while "a..b" passes. Empty and absolute
// paths, backslashes and embedded NULs are refused too.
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

void ResourceStore::Report(const std::vector<std::string>& errs, const std::string& path, ResourceKind kind) {
  for (auto& e : errs) {
    Log::Error(e);
    state_->problems.push_back(e);
  }
  if (!errs.empty() && !path.empty()) state_->firstProblem.try_emplace({kind, path}, errs.front());
}

std::string ResourceStore::WhyNot(const std::string& path, ResourceKind kind) const {
  if (auto it = state_->firstProblem.find({kind, path}); it != state_->firstProblem.end()) return it->second;
  if (!IsSafePath(path)) return "resource path \"" + path + "\" is not a plain relative path";
  std::error_code ec;
  fs::path file = FileFor(path, kind);
  if (!fs::exists(file, ec)) return "there is no file " + file.string();
  return {};
}

ParsedResource ResourceStore::ReadAndParse(fs::path file, ResourceKind kind, std::string path, bool parseJson) {
  ParsedResource r;
  std::error_code ec;
  std::string name = file.string();
  if (!fs::is_regular_file(file, ec)) {
    // Nothing there is not an error; something that is not a file is.
    if (std::string why = Unreachable(file); !why.empty()) {
      r.found = true;
      r.error = name + ": " + why;
    } else if (fs::exists(file, ec)) {
      r.found = true;
      r.error = name + ": " + (fs::is_directory(file, ec) ? "is a folder" : "is not a regular file") +
                ", where a " + (kind == ResourceKind::AudioClip ? "WAV file" : "template file") + " was wanted";
    }
    return r;
  }
  r.found = true;
  if (kind == ResourceKind::AudioClip) {
    r.clip.path = path;
    r.clip.file = name;
    WavFile wav;
    std::string err;
    if (!ReadWav(file, &wav, &err)) r.error = name + ": " + err;
    else if (!Playable(wav.fmt)) r.error = name + ": unsupported WAV format (want 8/16-bit PCM)";
    else if (wav.truncated)
      // The clip's length comes from the header: a file cut short would
      // claim sound it does not hold.
      r.error = name + ": the data chunk claims " + std::to_string(wav.dataBytes) +
                " bytes, more than the file holds (" + std::to_string(wav.fileSize) + " bytes in all): it was cut short";
    else r.clip.length = wav.Seconds();
    return r;
  }
  std::string text;
  if (!ReadFile(file, &text)) {
    r.error = name + ": cannot be read: " + std::strerror(errno);
    return r;
  }
  if (!parseJson) {
    r.unparsed = true;
    r.text = std::move(text);
    return r;
  }
  JsonTextError bad;
  if (!ParseJsonText(text, &r.json, &bad))
    r.error = name + ": " + bad.Message();
  return r;
}

ParsedResource ResourceStore::FinishParse(const ParsedResource& read, const fs::path& file) {
  ParsedResource r;
  r.found = read.found;
  r.error = read.error;
  JsonTextError bad;
  if (r.error.empty() && !ParseJsonText(read.text, &r.json, &bad)) r.error = file.string() + ": " + bad.Message();
  return r;
}

std::shared_ptr<Template> ResourceStore::Cached(const std::string& path) {
  auto it = state_->templates.find(path);
  if (it == state_->templates.end()) return nullptr;
  state_->templateUse[path] = ++state_->useClock;
  return it->second;
}

size_t ResourceStore::cachedObjects() const { return state_->storeObjects; }

void ResourceStore::DropIdleTemplates() {
  std::vector<std::pair<uint64_t, std::string>> idle;  // last use, path
  size_t idleObjects = 0;
  for (const auto& [path, t] : state_->templates) {
    if (t.use_count() > 1) continue;  // still held: dropping it would free nothing
    idle.emplace_back(state_->templateUse[path], path);
    idleObjects += t->objectCount();
  }
  if (idleObjects <= limits.idleObjects) return;
  std::sort(idle.begin(), idle.end());
  for (const auto& [use, path] : idle) {
    if (idleObjects <= limits.idleObjects) break;
    auto it = state_->templates.find(path);
    const size_t n = it->second->objectCount();
    idleObjects -= n;
    state_->storeObjects -= n;
    state_->templates.erase(it);
    state_->templateUse.erase(path);
  }
}

void ResourceStore::Release(const std::string& path) {
  auto it = state_->templates.find(path);
  if (it == state_->templates.end()) return;
  state_->storeObjects -= it->second->objectCount();
  state_->templates.erase(it);
  state_->templateUse.erase(path);
}

std::shared_ptr<Template> ResourceStore::LoadTemplate(const std::string& path) {
  if (auto t = Cached(path)) return t;
  if (state_->brokenTemplates.count(path)) return nullptr;
  if (!IsSafePath(path)) {
    Report({"resource path \"" + path + "\" is not a plain relative path"});
    return nullptr;
  }
  if (std::shared_future<ParsedResource> read = TakePrefetched(*state_, ResourceKind::Template, path); read.valid()) {
    const ParsedResource& r = read.get();
    return Build(path, r.unparsed ? FinishParse(r, FileFor(path, ResourceKind::Template)) : r);
  }
  return Build(path, ReadAndParse(FileFor(path, ResourceKind::Template), ResourceKind::Template, path));
}

std::shared_ptr<AudioClip> ResourceStore::LoadClip(const std::string& path) {
  if (auto it = state_->clips.find(path); it != state_->clips.end()) return it->second;
  if (state_->brokenClips.count(path)) return nullptr;
  if (!IsSafePath(path)) {
    Report({"resource path \"" + path + "\" is not a plain relative path"});
    return nullptr;
  }
  std::shared_future<ParsedResource> read = TakePrefetched(*state_, ResourceKind::AudioClip, path);
  ParsedResource own;
  if (!read.valid()) own = ReadAndParse(FileFor(path, ResourceKind::AudioClip), ResourceKind::AudioClip, path);
  const ParsedResource& parsed = read.valid() ? read.get() : own;
  if (!parsed.found) return nullptr;
  if (!parsed.error.empty()) {
    Report({parsed.error}, path, ResourceKind::AudioClip);
    state_->brokenClips.insert(path);
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>(parsed.clip);
  state_->clips[path] = clip;
  return clip;
}

std::shared_ptr<ResourceRequest> ResourceStore::LoadAsync(const std::string& path, ResourceKind kind) {
  auto req = std::make_shared<ResourceRequest>();
  req->store = this;
  req->path = path;
  req->kind = kind;
  bool cached = kind == ResourceKind::Template ? state_->templates.count(path) > 0 || state_->brokenTemplates.count(path) > 0
                                              : state_->clips.count(path) > 0 || state_->brokenClips.count(path) > 0;
  if (cached || !IsSafePath(path)) {
    std::promise<ParsedResource> ready;
    ready.set_value({});
    req->read = std::make_shared<PendingRead>(PendingRead{ready.get_future().share()});
    if (cached) {
      req->tmpl = kind == ResourceKind::Template ? Cached(path) : nullptr;
      req->clip = kind == ResourceKind::AudioClip && state_->clips.count(path) ? state_->clips[path] : nullptr;
      req->done = true;
    }
    return req;
  }
  if (auto it = state_->prefetched.find({kind, path}); it != state_->prefetched.end()) {
    // The request holds the read now; the store keeps only what is built from it.
    req->read = std::make_shared<PendingRead>(PendingRead{std::move(it->second)});
    state_->prefetched.erase(it);
    req->prefetched = true;
    return req;
  }
#ifdef __EMSCRIPTEN__
  // No threads in a page: the load runs when it is first asked after (waitForWorkers).
  constexpr std::launch kWorker = std::launch::deferred;
#else
  constexpr std::launch kWorker = std::launch::async;
#endif
  req->read = std::make_shared<PendingRead>(
      PendingRead{std::async(kWorker, &ResourceStore::ReadAndParse, FileFor(path, kind), kind, path, true).share()});
  return req;
}

RequestAwaiter operator co_await(std::shared_ptr<ResourceRequest> request) { return {std::move(request)}; }

bool RequestAwaiter::await_ready() const { return !request || request->isDone(); }

void RequestAwaiter::await_suspend(Sequence::Handle h) {
  WaitForPhysicsTickUntil([r = request] { return r->isDone(); }).await_suspend(h);
}

bool ResourceRequest::isDone() {
  if (done) return true;
  const std::shared_future<ParsedResource>& future = read->future;
  if (future.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    // Headless runs must not depend on how fast the worker happens to be.
    if (!store->waitForWorkers && !prefetched) return false;
    future.wait();
  }
  const ParsedResource& p = future.get();
  done = true;
  if (!store->IsSafePath(path)) {
    store->Report({"resource path \"" + path + "\" is not a plain relative path"});
    return true;
  }
  if (kind == ResourceKind::Template) {
    if (auto t = store->Cached(path)) tmpl = t;
    else if (!store->state_->brokenTemplates.count(path))
      tmpl = store->Build(path, p.unparsed ? ResourceStore::FinishParse(p, store->FileFor(path, kind)) : p);
  } else if (auto it = store->state_->clips.find(path); it != store->state_->clips.end()) {
    clip = it->second;  // loaded meanwhile
  } else if (p.found && !store->state_->brokenClips.count(path)) {  // a broken clip is reported once
    if (!p.error.empty()) {
      store->Report({p.error}, path, ResourceKind::AudioClip);
      store->state_->brokenClips.insert(path);
    } else {
      clip = std::make_shared<AudioClip>(p.clip);
      store->state_->clips[path] = clip;
    }
  }
  // What was read is built (or reported) now, and a later load finds it in the
  // caches: the parsed text need not outlive this request.
  if (prefetched) store->state_->prefetched.erase({kind, path});
  read.reset();
  return true;
}

std::shared_ptr<Template> ResourceStore::Build(const std::string& path, const ParsedResource& parsed) {
  if (!parsed.found) return nullptr;
  if (!parsed.error.empty()) {
    Report({parsed.error}, path);
    state_->brokenTemplates.insert(path);
    return nullptr;
  }
  return BuildTemplate(path, parsed.json, FileFor(path, ResourceKind::Template).string());
}

std::shared_ptr<Template> ResourceStore::BuildTemplate(const std::string& path, const Json& json,
                                                       const std::string& file) {
  if (state_->building.count(path)) {
    Report({file + ": /: the template contains itself through nested instances"}, path);
    return nullptr;
  }
  if (state_->buildStack.size() > static_cast<size_t>(limits.depth)) {
    // Past the limit whatever lies further down: stop before the stack runs
    // out, and let the outermost build say it once for the whole chain.
    state_->chainTooDeep = true;
    state_->chain = state_->buildStack;
    state_->chain.push_back(path);
    return nullptr;
  }
  state_->building.insert(path);
  state_->buildStack.push_back(path);
  auto t = std::make_shared<Template>(path);
  std::vector<std::string> errs;
  LoadContext ctx(file, &errs);
  ctx.checkField = checkField;
  int depth = 0;
  ctx.loadTemplate = [this, &ctx, &depth, path](const std::string& p, const std::string& ptr) -> std::shared_ptr<Template> {
    auto nested = LoadTemplate(p);
    if (!nested) return nullptr;
    if (nested->depth() + 1 > limits.depth) {
      ctx.Error(ptr, "templates nest deeper than " + std::to_string(limits.depth) + " levels through \"" + p +
                         "\" (" + std::to_string(nested->depth() + 1) + " below \"" + path + "\")");
      return nullptr;
    }
    depth = std::max(depth, nested->depth() + 1);
    return nested;
  };
  TemplateBudget budget;
  budget.maxObjects = limits.templateObjects;
  budget.why = "a template may hold at most " + std::to_string(limits.templateObjects) + " objects";
  const size_t left = limits.objects > state_->storeObjects ? limits.objects - state_->storeObjects : 0;
  if (left < budget.maxObjects) {
    budget.maxObjects = left;
    budget.why = "the templates loaded so far hold " + std::to_string(state_->storeObjects) + " objects, and at most " +
                 std::to_string(limits.objects) + " are kept";
  }
  bool built = BuildTemplateTree(*t, json, ctx, budget);
  state_->building.erase(path);
  state_->buildStack.pop_back();
  if (state_->chainTooDeep) {
    built = false;
    if (state_->buildStack.empty()) {
      // The outermost build: the one template sure to be too deep.
      std::string chain;
      for (auto& c : state_->chain) chain += (chain.empty() ? "" : " -> ") + c;
      errs = {file + ": /: templates nest deeper than " + std::to_string(limits.depth) + " levels: " + chain};
      state_->chainTooDeep = false;
      state_->chain.clear();
    } else {
      return nullptr;  // undecided here; the outermost build reports
    }
  }
  if (!built) {
    Report(errs, path);
    state_->brokenTemplates.insert(path);
    return nullptr;
  }
  t->SetDepth(depth);
  state_->storeObjects += t->objectCount();
  state_->templates[path] = t;
  state_->templateUse[path] = ++state_->useClock;
  // Once the outermost build is done: the templates a build nests are not
  // held by it until it has them all.
  if (state_->buildStack.empty()) DropIdleTemplates();
  return t;
}

std::vector<std::string> ResourceStore::CheckAll() {
  size_t before = state_->problems.size();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir_, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (ec) break;
    // A file that a link hides is a problem to list, not a reason to stop.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc) && Unreachable(it->path()).empty()) continue;
    fs::path rel = InContent(it->path(), contentDir_);
    std::string ext = rel.extension().string();
    std::string path = (rel.parent_path() / rel.stem()).generic_string();
    // Sprites and animation sets have their own readers; only templates and clips are resources here.
    if (rel.begin() != rel.end() && (*rel.begin() == "Sprites" || *rel.begin() == "Animations")) continue;
    if (ext == ".json") {
      if (!LoadTemplate(path) && state_->problems.size() == before)
        state_->problems.push_back(it->path().string() + ": could not be loaded");
    } else if (ext == ".wav") {
      LoadClip(path);
    }
  }
  return {state_->problems.begin() + static_cast<long>(before), state_->problems.end()};
}

}  // namespace trawl
