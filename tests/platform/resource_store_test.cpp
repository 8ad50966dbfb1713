// The resource store: paths outside the content folder, or of the wrong kind, yield nothing.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/sequence.h"
#include "support/recorder.h"

namespace trawl {
namespace {

using test::journal;
using test::Recorder;

class ResourceStoreTest : public test::RecorderTest {};

TEST_F(ResourceStoreTest, ResourcePathsThatLeaveTheContentFolderYieldNothing) {
  auto& store = engine->Service<ResourceStore>();
  for (const char* p : {"../etc/passwd", "/etc/passwd", "Prefabs/../../x", "a\\b", ""}) {
    SCOPED_TRACE(p);
    EXPECT_FALSE(ResourceStore::IsSafePath(p));
    EXPECT_EQ(store.LoadTemplate(p), nullptr);
  }
  EXPECT_EQ(store.LoadTemplate("Prefabs/Nothing/Here"), nullptr);
  EXPECT_EQ(store.LoadClip("Scenes/Main"), nullptr);  // a template is not a clip
}

Sequence AwaitLoad(std::shared_ptr<ResourceRequest> request, bool* found) {
  co_await request;
  journal.push_back("loaded");
  *found = request->tmpl || request->clip;
}

// Awaiting a load goes on with its result, found or not, either at once or in
// the resume right after a physics step: where the loaders always polled.
TEST_F(ResourceStoreTest, AnAwaitedLoadGoesOnWithItsResultAfterAPhysicsStep) {
  std::filesystem::path content = test::MakeTempDir("trawl-content");
  std::ofstream(content / "Good.json") << R"({"name":"x","components":[{"type":"Recorder"}]})";
  std::ofstream(content / "Broken.json") << R"({"name":"x",)";
  ResourceStore store(content);
  struct Case {
    const char* path;
    ResourceKind kind;
    bool found;
  };
  const Case cases[] = {
      {"Good", ResourceKind::Template, true},
      {"Broken", ResourceKind::Template, false},
      {"Missing", ResourceKind::Template, false},
      {"Good", ResourceKind::AudioClip, false},  // a template is not a clip
      {"../outside", ResourceKind::Template, false},
  };
  for (bool wait : {true, false}) {
    store.waitForWorkers = wait;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + (wait ? " waiting for workers" : " polled"));
      Recorder* r = Make("r");
      bool found = !c.found;
      SequenceHandle h = StartSequence(r, AwaitLoad(store.LoadAsync(c.path, c.kind), &found));
      // Polled loads finish when the worker does, in real time.
      auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (h.running() && std::chrono::steady_clock::now() < giveUp) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_FALSE(h.running());
      EXPECT_EQ(found, c.found);
      auto at = std::find(journal.begin(), journal.end(), "loaded");
      ASSERT_NE(at, journal.end());
      if (wait) {
        EXPECT_EQ(at, journal.begin());  // done at the first poll
      } else if (at != journal.begin()) {
        EXPECT_EQ(*(at - 1), "r.physics");
      }
      Destroy(r->gameObject());
      Frames(1);
    }
  }
  std::filesystem::remove_all(content);
}

// A file the background read holds is handed to its load once: a second load
// of the same path finds the template built (or the fault already told), not
// a read that has been let go.
TEST_F(ResourceStoreTest, PrefetchedFilesLoadTwiceAlikeAndABrokenOneIsToldOnce) {
  std::filesystem::path content = test::MakeTempDir("trawl-content");
  std::ofstream(content / "Good.json") << R"({"name":"x","components":[{"type":"Recorder"}]})";
  std::ofstream(content / "Broken.json") << R"({"name":"x",)";
  ResourceStore store(content);
  store.waitForWorkers = true;
  store.PrefetchAll();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto good = store.LoadAsync("Good", ResourceKind::Template);
    auto broken = store.LoadAsync("Broken", ResourceKind::Template);
    ASSERT_TRUE(good->isDone());
    ASSERT_TRUE(broken->isDone());
    EXPECT_NE(good->tmpl, nullptr);
    EXPECT_EQ(broken->tmpl, nullptr);
    EXPECT_EQ(store.LoadTemplate("Good"), good->tmpl);
  }
  ASSERT_EQ(store.problems().size(), 1u);
  EXPECT_NE(store.problems()[0].find("Broken.json"), std::string::npos) << store.problems()[0];
}

// Read ahead or not, and loaded either way, a file gives the same template
// and the same report of what is wrong with it.
TEST_F(ResourceStoreTest, AFileReadAheadLoadsAsOneReadWhenAsked) {
  std::filesystem::path content = test::MakeTempDir("trawl-content");
  std::ofstream(content / "Good.json") << R"({"name":"x","components":[{"type":"Recorder"}]})";
  std::ofstream(content / "Broken.json") << R"({"name":"x",)";
  std::ofstream(content / "Odd.json") << R"([1, 2])";
  auto loadAll = [&](bool ahead, bool async) {
    ResourceStore store(content);
    store.waitForWorkers = true;
    if (ahead) {
      store.PrefetchAll();
      // Let the read ahead finish, so the loads below take what it read.
      EXPECT_TRUE(store.LoadAsync("Odd", ResourceKind::Template)->isDone());
    }
    std::vector<std::string> built;
    for (const char* path : {"Good", "Broken", "Odd"}) {
      std::shared_ptr<Template> t;
      if (async) {
        auto r = store.LoadAsync(path, ResourceKind::Template);
        EXPECT_TRUE(r->isDone());
        t = r->tmpl;
      } else {
        t = store.LoadTemplate(path);
      }
      built.push_back(t ? "built" : "none");
    }
    EXPECT_EQ(built, (std::vector<std::string>{"built", "none", "none"}));
    return store.problems();
  };
  const std::vector<std::string> plain = loadAll(false, false);
  ASSERT_EQ(plain.size(), 2u);
  for (bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    std::vector<std::string> ahead = loadAll(true, async);
    std::sort(ahead.begin(), ahead.end());
    std::vector<std::string> expected = plain;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ahead, expected);
  }
}

// A template of `objects` objects: a root and its children.
void WriteTemplate(const std::filesystem::path& file, const std::string& name, int objects) {
  std::string children;
  for (int i = 1; i < objects; ++i) children += std::string(i > 1 ? "," : "") + R"({"name":"c)" + std::to_string(i) + "\"}";
  std::ofstream(file) << R"({"name":")" << name << R"(","children":[)" << children << "]}";
}

// A long session asks for one large template after another (a stage each),
// each left once played: the cache keeps the idle ones to its bound, drops the
// longest unused first, and never drops one still held or used since.
TEST_F(ResourceStoreTest, TemplatesNoLongerHeldAreKeptOnlyToTheirBound) {
  std::filesystem::path content = test::MakeTempDir("trawl-content");
  constexpr int kStages = 12, kObjects = 10;
  for (int i = 0; i < kStages; ++i) WriteTemplate(content / ("Stage" + std::to_string(i) + ".json"), "S", kObjects);
  WriteTemplate(content / "Held.json", "H", kObjects);
  WriteTemplate(content / "Often.json", "O", kObjects);
  ResourceStore store(content);
  store.limits.idleObjects = 3 * kObjects;

  std::shared_ptr<Template> held = store.LoadTemplate("Held");
  ASSERT_TRUE(held);
  ASSERT_EQ(held->objectCount(), static_cast<size_t>(kObjects));
  std::weak_ptr<Template> often = store.LoadTemplate("Often");
  std::vector<std::weak_ptr<Template>> stages;
  for (int i = 0; i < kStages; ++i) {
    SCOPED_TRACE("stage " + std::to_string(i));
    stages.push_back(store.LoadTemplate("Stage" + std::to_string(i)));
    ASSERT_FALSE(stages.back().expired());  // the cache holds the newest
    // Asked for every stage, in turn at once and in the background: a cached
    // template's request is done when made.
    if (i % 2) {
      ASSERT_TRUE(store.LoadTemplate("Often"));
    } else {
      auto request = store.LoadAsync("Often", ResourceKind::Template);
      EXPECT_TRUE(request->isDone());
      EXPECT_EQ(request->tmpl, often.lock());
    }
    // The held one, the newest (held while it was built) and the bound's
    // worth of idle ones, and nothing more.
    EXPECT_LE(store.cachedObjects(), 2 * static_cast<size_t>(kObjects) + store.limits.idleObjects);
  }
  EXPECT_FALSE(often.expired());
  EXPECT_EQ(store.LoadTemplate("Held"), held);
  EXPECT_FALSE(stages[kStages - 1].expired());
  EXPECT_FALSE(stages[kStages - 2].expired());
  EXPECT_TRUE(stages[0].expired());

  // A dropped template is read again when asked for, whole.
  std::shared_ptr<Template> again = store.LoadTemplate("Stage0");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->objectCount(), static_cast<size_t>(kObjects));
  EXPECT_EQ(again->root()->name, "S");
  EXPECT_TRUE(store.problems().empty());
  std::filesystem::remove_all(content);
}

// A template released from the cache lives on while held, counts no longer
// among the cached, and is read again (from the file as it is now) when next asked for.
TEST_F(ResourceStoreTest, AReleasedTemplateIsHeldOnlyByItsHoldersAndReadAgainWhenAsked) {
  std::filesystem::path content = test::MakeTempDir("trawl-content");
  WriteTemplate(content / "Stage.json", "S", 10);
  WriteTemplate(content / "Kept.json", "K", 4);
  ResourceStore store(content);
  std::shared_ptr<Template> kept = store.LoadTemplate("Kept");
  std::shared_ptr<Template> stage = store.LoadTemplate("Stage");
  ASSERT_TRUE(kept && stage);
  EXPECT_EQ(store.cachedObjects(), 14u);

  store.Release("Stage");
  EXPECT_EQ(store.cachedObjects(), 4u);
  EXPECT_EQ(stage->objectCount(), 10u);  // still whole for whoever holds it
  std::weak_ptr<Template> gone = stage;
  stage.reset();
  EXPECT_TRUE(gone.expired());

  // Released twice, or never cached at all: nothing changes.
  store.Release("Stage");
  store.Release("Nothing/Here");
  EXPECT_EQ(store.cachedObjects(), 4u);

  WriteTemplate(content / "Stage.json", "S2", 6);
  std::shared_ptr<Template> again = store.LoadTemplate("Stage");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->root()->name, "S2");
  EXPECT_EQ(store.cachedObjects(), 10u);
  // The cache's own bookkeeping stays right: dropping every idle template
  // brings the count to zero, not below.
  store.limits.idleObjects = 0;
  kept.reset();
  again.reset();
  WriteTemplate(content / "Other.json", "O", 3);
  ASSERT_TRUE(store.LoadTemplate("Other"));  // a build: the idle ones are dropped
  EXPECT_EQ(store.cachedObjects(), 3u);
  EXPECT_TRUE(store.problems().empty());
  std::filesystem::remove_all(content);
}

}  // namespace
}  // namespace trawl
