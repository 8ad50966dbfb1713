#pragma once
// The resource store's insides: what a read hands back, a read in flight and
// the caches and worker the store keeps between loads. Only the store and
// the engine look in here; the game sees resource_store.h.
#include <atomic>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/resource_store.h"

namespace trawl {

// A content file read and parsed off the main thread.
struct ParsedResource {
  bool found = false;
  Json json;
  // A template's text not parsed yet (the background read leaves that to the
  // load that asks for it: a parsed file holds several times its bytes, and a
  // session asks for few of the files read ahead).
  bool unparsed = false;
  std::string text;
  std::string error;
  AudioClip clip;
};

struct PendingRead {
  std::shared_future<ParsedResource> future;
};

struct ResourceStoreState {
  std::map<std::string, std::shared_ptr<Template>> templates;
  // When each cached template was last asked for (a tick of useClock), so
  // that the ones dropped for room are those longest unused.
  std::map<std::string, uint64_t> templateUse;
  uint64_t useClock = 0;
  // Broken templates, kept so that each is built and reported once: content
  // that instances a broken one a hundred times must not rebuild it a hundred times.
  std::set<std::string> brokenTemplates;
  std::set<std::string> brokenClips;
  std::map<std::string, std::shared_ptr<AudioClip>> clips;
  std::set<std::string> building;  // cycle guard for nested instances
  std::vector<std::string> buildStack;  // paths being built, outermost first
  bool chainTooDeep = false;            // a build below passed kMaxTemplateDepth
  std::vector<std::string> chain;       // the paths that led there
  size_t storeObjects = 0;              // objects in every cached template
  std::vector<std::string> problems;
  std::map<std::pair<ResourceKind, std::string>, std::string> firstProblem;
  std::map<std::pair<ResourceKind, std::string>, std::shared_future<ParsedResource>> prefetched;
  std::thread prefetchWorker;
  // Set as the store goes: a program that quits early waits for the file
  // being read, not for the rest of the content.
  std::atomic<bool> stopPrefetch{false};
};

}  // namespace trawl
