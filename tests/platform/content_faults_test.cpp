// Broken content files: every fault comes back as a problem naming the file
// and the JSON pointer, nothing throws out of a loader, and instances that
// nest too deep or multiply too far stop with a message instead of taking
// the stack or the memory.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/animation_set.h"
#include "platform/json_text.h"
#include "platform/resources.h"
#include "support/recorder.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

class ContentFaults : public test::RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    content = test::MakeTempDir("trawl-content");
  }
  void TearDown() override {
    fs::remove_all(content);
    RecorderTest::TearDown();
  }
  fs::path Write(const std::string& rel, const std::string& text) {
    fs::path p = content / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  static bool Has(const std::vector<std::string>& problems, const std::string& text) {
    for (auto& p : problems)
      if (p.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string Join(const std::vector<std::string>& problems) {
    std::string s;
    for (auto& p : problems) s += p.substr(0, 300) + "\n";
    return s;
  }

  fs::path content;
};

struct Fault {
  const char* json;
  const char* where;  // pointer and what, after "T.json: "
};

// Each file is read both ways the game reads templates (at once, and on the
// worker thread), and neither may throw.
TEST_F(ContentFaults, EveryFaultNamesFileAndPointerAndNothingThrows) {
  const Fault faults[] = {
      {R"({"name":"x","transform":{"position":[0,1e400,0]}})", "/transform/position/1: not valid JSON: number overflow"},
      {R"({"name":"x","children":[{"name":"a"},{"transform":{"scale":-1E999}}]})",
       "/children/1/transform/scale: not valid JSON: number overflow"},
      {R"({"name":"x","components":[{"type":"Recorder","add":"yes"}]})", "/components/0/add: expected a boolean"},
      {R"({"name":"x","transform":{"position":[0,0,1e300]}})", "/transform/position/2: number out of range"},
      {R"({"name":"x","components":[{"type":"Recorder","fields":{"tag":"t"}}],"children":[{"name": 1e309}]})",
       "/children/0/name: not valid JSON: number overflow"},
      {R"({"name":"x", "children": [ {"name": "a", } ]})", "/children/0: not valid JSON: parse error"},
      {"{ not json", "/: not valid JSON: parse error"},
      {"", "/: not valid JSON"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.json);
    const std::string file = Write("Prefabs/T.json", f.json).string();
    ResourceStore store(content);
    std::shared_ptr<Template> t;
    ASSERT_NO_THROW(t = store.LoadTemplate("Prefabs/T"));
    EXPECT_EQ(t, nullptr);
    EXPECT_TRUE(Has(store.problems(), file + ": " + f.where)) << Join(store.problems());
    EXPECT_EQ(store.WhyNot("Prefabs/T", ResourceKind::Template).rfind(file + ": ", 0), 0u);

    ResourceStore async(content);
    async.waitForWorkers = true;
    auto req = async.LoadAsync("Prefabs/T", ResourceKind::Template);
    ASSERT_NO_THROW(req->isDone());
    EXPECT_EQ(req->tmpl, nullptr);
    EXPECT_TRUE(Has(async.problems(), file + ": " + f.where)) << Join(async.problems());
  }
}

TEST_F(ContentFaults, NestingPastTheLimitIsNamedWhereItHappens) {
  std::string deep = R"({"name":"x","transform":{"position":)";
  for (int i = 0; i < 200000; ++i) deep += "[";
  const std::string file = Write("Prefabs/Deep.json", deep).string();
  ResourceStore store(content);
  EXPECT_EQ(store.LoadTemplate("Prefabs/Deep"), nullptr);
  EXPECT_TRUE(Has(store.problems(), file + ": /transform/position/0/0/0/")) << Join(store.problems());
  EXPECT_TRUE(Has(store.problems(), "nest deeper than 64 levels")) << Join(store.problems());
}

TEST_F(ContentFaults, AFolderWhereAFileBelongsIsAProblem) {
  fs::create_directories(content / "Prefabs/Folder.json");
  fs::create_directories(content / "Audio/Coin.wav");
  ResourceStore store(content);
  EXPECT_EQ(store.LoadTemplate("Prefabs/Folder"), nullptr);
  EXPECT_EQ(store.LoadClip("Audio/Coin"), nullptr);
  EXPECT_TRUE(Has(store.problems(), (content / "Prefabs/Folder.json").string() + ": is a folder")) << Join(store.problems());
  EXPECT_TRUE(Has(store.problems(), (content / "Audio/Coin.wav").string() + ": is a folder")) << Join(store.problems());
  // Where nothing is there at all, nothing is reported, but the reason can be asked.
  EXPECT_EQ(store.LoadTemplate("Prefabs/Nothing"), nullptr);
  EXPECT_EQ(store.problems().size(), 2u);
  EXPECT_NE(store.WhyNot("Prefabs/Nothing", ResourceKind::Template).find("there is no file"), std::string::npos);
}

TEST_F(ContentFaults, AnimationSetFaultsNameFileAndPointer) {
  const Fault faults[] = {
      {R"({"states":{"Open":{"tracks":[{"property":"alpha","keys":[[0,1e400]]}]}}})",
       "/states/Open/tracks/0/keys/0/1: not valid JSON: number overflow"},
      {R"({"states":{"Open":{"duration":1e300}}})", "/states/Open/duration: expected a duration"},
      {R"({"states":{"Open":{"tracks":[{"property":"alpha","keys":[[1e300,1]]}]}}})",
       "/states/Open/tracks/0/keys/0/0: key time out of range"},
      {R"({"states":{"Open":{"tracks":[{"property":"alpha","keys":[[0,-1e300]]}]}}})",
       "/states/Open/tracks/0/keys/0/1: number out of range"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.json);
    const std::string file = Write("Animations/UI/Dialog.json", f.json).string();
    AnimationLibrary lib(content);
    std::shared_ptr<const AnimationSet> set;
    ASSERT_NO_THROW(set = lib.Load("Animations/UI/Dialog"));
    EXPECT_EQ(set, nullptr);
    EXPECT_TRUE(Has(lib.problems(), file + ": " + f.where)) << Join(lib.problems());
  }
}

// T0 instances T1, which instances T2, ... : past the depth limit the load
// stops with one message naming the chain, before the stack runs out.
TEST_F(ContentFaults, AnInstanceChainPastTheDepthLimitIsRefused) {
  const int kChain = 5000;
  for (int i = 0; i < kChain; ++i) {
    std::string next = i + 1 < kChain ? R"(,"children":[{"instance":"Chain/T)" + std::to_string(i + 1) + "\"}]" : "";
    Write("Chain/T" + std::to_string(i) + ".json", R"({"name":"T)" + std::to_string(i) + "\"" + next + "}");
  }
  ResourceStore store(content);
  EXPECT_EQ(store.LoadTemplate("Chain/T0"), nullptr);
  ASSERT_EQ(store.problems().size(), 1u) << Join(store.problems());
  const std::string& p = store.problems()[0];
  EXPECT_EQ(p.rfind((content / "Chain/T0.json").string() + ": /: templates nest deeper than 16 levels: Chain/T0 -> ", 0),
            0u)
      << p;
  EXPECT_NE(p.find("-> Chain/T17"), std::string::npos) << p;

  // The end of the chain is within the limit and loads; one step further up is not.
  const int top = kChain - 1 - ResourceStore::Limits{}.depth;
  auto ok = store.LoadTemplate("Chain/T" + std::to_string(top));
  ASSERT_NE(ok, nullptr) << Join(store.problems());
  EXPECT_EQ(ok->depth(), ResourceStore::Limits{}.depth);
  EXPECT_EQ(ok->objectCount(), static_cast<size_t>(ResourceStore::Limits{}.depth + 1));
  size_t before = store.problems().size();
  EXPECT_EQ(store.LoadTemplate("Chain/T" + std::to_string(top - 1)), nullptr);
  ASSERT_GT(store.problems().size(), before);
  EXPECT_NE(store.problems()[before].find("nest deeper than 16 levels through \"Chain/T" + std::to_string(top) + "\""),
            std::string::npos)
      << store.problems()[before];
}

// Template fields load other templates too, and count for the depth.
TEST_F(ContentFaults, TemplateFieldsCountForTheDepth) {
  const int kChain = 40;
  for (int i = 0; i < kChain; ++i) {
    std::string next = i + 1 < kChain ? R"(,"children":[{"name":"c","components":[{"type":"Holder","fields":{"prefab":{"template":"Refs/T)" +
                                            std::to_string(i + 1) + "\"}}}]}]"
                                      : "";
    Write("Refs/T" + std::to_string(i) + ".json", R"({"name":"T)" + std::to_string(i) + "\"" + next + "}");
  }
  struct Holder : Component {
    TemplateRef prefab;
    static void Fields(FieldTable<Holder>& t) { t.Add("prefab", &Holder::prefab); }
  };
  Registry::Get().Register<Holder>("Holder");
  ResourceStore store(content);
  EXPECT_EQ(store.LoadTemplate("Refs/T0"), nullptr);
  EXPECT_TRUE(Has(store.problems(), "templates nest deeper than 16 levels")) << Join(store.problems());
  EXPECT_NE(store.LoadTemplate("Refs/T" + std::to_string(kChain - 5)), nullptr) << Join(store.problems());
}

// Eight files, each instancing the next ten times: ten million objects at the
// top. The load stops at the object limit, having built only what fits.
TEST_F(ContentFaults, InstancesThatMultiplyPastTheObjectLimitAreRefused) {
  for (int i = 0; i < 8; ++i) {
    std::string kids;
    for (int k = 0; i < 7 && k < 10; ++k)
      kids += std::string(k ? "," : "") + R"({"instance":"Fan/T)" + std::to_string(i + 1) + "\"}";
    Write("Fan/T" + std::to_string(i) + ".json", R"({"name":"T)" + std::to_string(i) + R"(","children":[)" + kids + "]}");
  }
  ResourceStore store(content);
  EXPECT_EQ(store.LoadTemplate("Fan/T0"), nullptr);
  // T3 holds 11111 objects and loads; T2 would hold 111111.
  EXPECT_TRUE(Has(store.problems(), (content / "Fan/T2.json").string() + ": /children/9/instance: too many objects: "
                                                                          "a template may hold at most 100000 objects"))
      << Join(store.problems());
  EXPECT_TRUE(Has(store.problems(), (content / "Fan/T1.json").string() + ": /children/0/instance: template \"Fan/T2\""))
      << Join(store.problems());
  // Each broken template is built and reported once, however often it is instanced.
  size_t tooMany = 0;
  for (auto& p : store.problems()) tooMany += p.find("too many objects") != std::string::npos;
  EXPECT_EQ(tooMany, 1u) << Join(store.problems());
  EXPECT_EQ(store.problems().size(), 21u) << Join(store.problems());  // T2 once, then each instance of it and of T1
  auto t3 = store.LoadTemplate("Fan/T3");
  ASSERT_NE(t3, nullptr);
  EXPECT_EQ(t3->objectCount(), 11111u);
  EXPECT_EQ(t3->depth(), 4);
}

// Many templates that each fit, all still in use, cannot together hold more
// than the store keeps.
TEST_F(ContentFaults, TheStoreKeepsABoundedNumberOfObjectsInAll) {
  std::string kids;
  for (int k = 0; k < 9; ++k) kids += std::string(k ? "," : "") + R"({"instance":"Big/Leaf"})";
  std::string leafKids;
  for (int k = 0; k < 9999; ++k) leafKids += std::string(k ? "," : "") + "{}";
  Write("Big/Leaf.json", R"({"name":"Leaf","children":[)" + leafKids + "]}");  // 10000 objects
  const int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) Write("Big/T" + std::to_string(i) + ".json", R"({"children":[)" + kids + "]}");
  ResourceStore store(content);
  store.limits.objects = 500000;
  // Held, so none is dropped as idle (the leaf too: instances are copies of it).
  std::shared_ptr<Template> leaf = store.LoadTemplate("Big/Leaf");
  std::vector<std::shared_ptr<Template>> inUse;
  for (int i = 0; i < kFiles; ++i)
    if (auto t = store.LoadTemplate("Big/T" + std::to_string(i))) inUse.push_back(t);
  EXPECT_EQ(inUse.size(), 5u);  // 10000 in the leaf, then 90001 each
  EXPECT_TRUE(Has(store.problems(), (content / "Big/T5.json").string() + ": /children/3/instance: too many objects: "
                                     "the templates loaded so far hold 460005 objects, and at most 500000 are kept"))
      << Join(store.problems());
}

TEST(JsonText, PointersFollowTheDocument) {
  struct Case {
    const char* text;
    const char* pointer;
  };
  const Case cases[] = {
      {R"({"a~b/c":[1,2,{"d":1e400}]})", "/a~0b~1c/2/d"},
      {R"([[1],[2,1e999]])", "/1/1"},
      {R"({"a":)", "/a"},
      {R"({"a":{)", "/a"},
      {R"({"a":1,})", ""},
      {R"({"a":[1],"b":{"c":2,}})", "/b"},
      {R"({"a":[1,2)", "/a/2"},
      {"1e400", ""},
      // A key given twice parses, but which one counts would be a guess.
      {R"({"a":1,"b":{"c":[{"d":1,"d":2}]}})", "/b/c/0/d"},
      {R"({"a/b":1,"a/b":2})", "/a~1b"},
  };
  for (const Case& c : cases) {
    nlohmann::json j;
    JsonTextError e;
    EXPECT_FALSE(ParseJsonText(c.text, &j, &e)) << c.text;
    EXPECT_EQ(e.pointer, c.pointer) << c.text << ": " << e.what;
    EXPECT_EQ(e.what.find("[json.exception"), std::string::npos) << e.what;
  }
  nlohmann::json j;
  JsonTextError e;
  EXPECT_TRUE(ParseJsonText(R"({"a":[1,"[[["]})", &j, &e));
  EXPECT_EQ(j["a"][1], "[[[");
  // The same key in two objects is no repeat.
  EXPECT_TRUE(ParseJsonText(R"({"a":{"k":1},"b":{"k":2},"c":[{"k":1},{"k":2}]})", &j, &e)) << e.Message();
  EXPECT_FALSE(ParseJsonText(R"({"k":1,"k":1})", &j, &e));
  EXPECT_EQ(e.Message(), "/k: the key \"k\" is given twice in this object");
  EXPECT_FALSE(ParseJsonText(R"({"k":1e400})", &j, &e));
  EXPECT_EQ(e.Message().rfind("/k: not valid JSON: number overflow", 0), 0u) << e.Message();
}

}  // namespace
}  // namespace trawl
