#pragma once
// The resource store over content/: templates (JSON object trees, built by
// template_builder.h) and audio clips (WAV, read by wav.h), by resource path.
// "Prefabs/UI/MainMenu" is content/Prefabs/UI/MainMenu.json when a template
// is wanted and content/Prefabs/UI/MainMenu.wav when a clip is. A path that
// holds nothing, or only a resource of the other kind, yields nothing. Loads
// are immediate or asynchronous (ResourceRequest).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_backend.h"
#include "platform/engine.h"
#include "platform/field_table.h"
#include "platform/sequence.h"
#include "platform/template_builder.h"

namespace trawl {

struct AudioClip : AudioClipData {};

enum class ResourceKind { Template, AudioClip };

class ResourceStore;
// What the store keeps between loads (caches, the prefetch worker) and a read
// in flight: only the store's own code looks inside.
struct ResourceStoreState;
struct PendingRead;
struct ParsedResource;

// An asynchronous load. The worker thread reads and parses the file; the main
// thread builds the objects the first time it polls a finished request.
class ResourceRequest {
 public:
  bool isDone();
  std::shared_ptr<Template> tmpl;
  std::shared_ptr<AudioClip> clip;

 private:
  friend class ResourceStore;
  ResourceStore* store = nullptr;
  std::string path;
  ResourceKind kind = ResourceKind::Template;
  std::shared_ptr<PendingRead> read;
  bool prefetched = false;  // the background read of PrefetchAll has this file
  bool done = false;
};

// Awaited in a Sequence (`co_await store.LoadAsync(path, kind);`), a load
// that is done already goes on at once; otherwise it is polled after each
// physics tick from the next one on and the sequence resumes in the poll that
// finds it done, in the physics-tick resume. A load that fails is done too:
// the sequence goes on and finds tmpl or clip empty. A null request goes on
// at once.
struct RequestAwaiter {
  std::shared_ptr<ResourceRequest> request;
  bool await_ready() const;
  void await_suspend(Sequence::Handle h);
  void await_resume() const {}
};
RequestAwaiter operator co_await(std::shared_ptr<ResourceRequest> request);

class ResourceStore : public EngineService {
 public:
  // Templates nest (by instances and template fields) at most `depth` deep,
  // one holds at most `templateObjects` objects and the cached ones together
  // at most `objects`: a chain or a fan of instances in broken content fails
  // with a message instead of taking the stack or the memory. The game's own
  // content is 3 deep, 263 objects at most in one template, 8549 in all.
  //
  // Templates stay cached after their load, so the next load of the same path
  // is immediate. Those nothing else holds any longer (a stage played and
  // left) are kept up to `idleObjects` objects in all; past that the longest
  // unused are dropped and read again if asked for, so a session that visits
  // every stage does not end up holding all of them.
  struct Limits {
    int depth = 16;
    size_t templateObjects = 100000;
    size_t objects = 1000000;
    size_t idleObjects = 2048;
  };
  Limits limits;
  // Handed to every template load (see LoadContext::checkField); check-content sets it.
  LoadContext::FieldCheck checkField;

  ResourceStore();
  explicit ResourceStore(std::filesystem::path contentDir);
  ~ResourceStore() override;

  const std::filesystem::path& contentDir() const { return contentDir_; }
  // Polls of an asynchronous load wait for its worker (headless runs, so that
  // a script gives the same result however fast the machine is).
  bool waitForWorkers = false;

  // Immediate loads; null when missing, of the wrong kind or broken (problems
  // are logged, a broken template's once).
  std::shared_ptr<Template> LoadTemplate(const std::string& path);
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);
  std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, ResourceKind kind);
  // Takes a template out of the cache: it lives on while something holds
  // it, and the next load of `path` reads it again. For a template used
  // once per visit, such as a stage, that would otherwise sit in the cache
  // beside the objects made from it until newer ones pushed it out.
  void Release(const std::string& path);
  // Starts reading and parsing every template and clip under content/ on one
  // worker. Content is small, so by the time a boot asks for a file it is
  // usually parsed already; an asynchronous load of a prefetched file then
  // completes at its first poll (waiting the moment it may take if not), as
  // in a run that waits for its workers. What is built, and when a load's
  // result is handed over, is unchanged.
  void PrefetchAll();

  // Builds a template from JSON text (tests, tools). `file` names it in errors.
  std::shared_ptr<Template> BuildTemplate(const std::string& path, const Json& json, const std::string& file);

  // Objects in the templates cached now (nested instances included).
  size_t cachedObjects() const;

  // Every problem found so far, each naming file, JSON pointer and expectation.
  const std::vector<std::string>& problems() const;
  // Why `path` yielded nothing: the first problem its load reported, or that
  // no file is there; empty when it loads (or has not been tried).
  std::string WhyNot(const std::string& path, ResourceKind kind) const;
  // Loads every template and clip under content/ and returns all problems.
  std::vector<std::string> CheckAll();

  // A resource path is relative, without "..", backslashes or a leading '/'.
  static bool IsSafePath(const std::string& path);
  std::filesystem::path FileFor(const std::string& path, ResourceKind kind) const;

 private:
  friend class ResourceRequest;
  // `parseJson` false leaves a template's text unparsed (ParsedResource::unparsed), for FinishParse.
  static ParsedResource ReadAndParse(std::filesystem::path file, ResourceKind kind, std::string path,
                                     bool parseJson = true);
  // A read left unparsed, parsed (errors name `file`).
  static ParsedResource FinishParse(const ParsedResource& read, const std::filesystem::path& file);
  std::shared_ptr<Template> Build(const std::string& path, const ParsedResource& parsed);
  void Report(const std::vector<std::string>& errs, const std::string& path = {},
              ResourceKind kind = ResourceKind::Template);
  std::shared_ptr<Template> Cached(const std::string& path);
  void DropIdleTemplates();

  std::filesystem::path contentDir_;
  std::unique_ptr<ResourceStoreState> state_;
};

}  // namespace trawl
