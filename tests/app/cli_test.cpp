// The command line: flags parsed in-process, the data dir's defaults, and
// the built binary's exit codes and messages.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/paths.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;

// Puts the program name in front, where argv[0] belongs; without it the first flag would be taken
// for the name. The vector is a copy, so the caller's list stays as it was. No null pointer closes
// the array, so the parser has to go by the count.
bool Parse(std::vector<const char*> args, CommandLine* cl, std::string* error) {
  args.insert(args.begin(), "trawl");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), cl, error);
}

// The options are reset to their defaults before each further parse, so a value left by one
// command line cannot satisfy the checks of the next. The ASSERT ends the test at a refused line,
// since the fields would mean nothing after it.
TEST(CommandLine, GoodFlagsFillTheOptions) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(Parse({}, &cl, &error)) << error;
  EXPECT_EQ(cl.mode, RunMode::Play);
  EXPECT_FALSE(cl.size);

  cl = {};
  ASSERT_TRUE(Parse({"--headless", "--script", "a.trawl", "--seed", "42", "--screen", "720x1280", "--data-dir",
                     "/tmp/d"},
                    &cl, &error))
      << error;
  EXPECT_EQ(cl.mode, RunMode::Headless);
  EXPECT_EQ(cl.script, "a.trawl");
  EXPECT_EQ(cl.seed, 42u);
  EXPECT_EQ(cl.screen, glm::ivec2(720, 1280));
  // Comparing with an optional checks two things at once: that the flag set the field, and to
  // what.
  EXPECT_EQ(cl.dataDir, std::optional<std::string>("/tmp/d"));

  cl = {};
  ASSERT_TRUE(Parse({"--script", "a.trawl", "--seed", "3", "--screen", "540x960"}, &cl, &error)) << error;
  EXPECT_EQ(cl.mode, RunMode::Script) << "a script without --headless runs with a renderer";
  EXPECT_EQ(cl.seed, 3u);
  EXPECT_EQ(cl.screen, glm::ivec2(540, 960));

  cl = {};
  // Covers the --name=value form beside the two-word form, and the defaults of a run that gives
  // neither --seed nor --screen.
  ASSERT_TRUE(Parse({"--headless", "--script=b.trawl"}, &cl, &error)) << error;
  EXPECT_EQ(cl.seed, 1u);  // the default seed
  EXPECT_EQ(cl.screen, glm::ivec2(1080, 1920));

  cl = {};
  // The capital X separates width and height just as the small one does.
  ASSERT_TRUE(Parse({"--fullscreen", "--size", "800X600", "--screenshot", "s.png"}, &cl, &error)) << error;
  EXPECT_TRUE(cl.fullscreen);
  EXPECT_EQ(cl.size, std::optional<glm::ivec2>(glm::ivec2(800, 600)));
  EXPECT_EQ(cl.frames, std::optional<int>(60));  // a screenshot waits 60 frames unless told

  cl = {};
  ASSERT_TRUE(Parse({"--check-content", "--content-dir", "c"}, &cl, &error)) << error;
  EXPECT_EQ(cl.mode, RunMode::CheckContent);
  EXPECT_EQ(cl.contentDir, std::optional<std::string>("c"));

  cl = {};
  // Autoplay with a number of stages takes the place of the script that a headless run otherwise
  // needs. Without --headless, as in the last autoplay case below, the mode stays Play.
  ASSERT_TRUE(Parse({"--headless", "--autoplay", "--stages", "30", "--seed", "4", "--record", "r.jsonl"}, &cl, &error))
      << error;
  EXPECT_EQ(cl.mode, RunMode::Headless);
  EXPECT_TRUE(cl.autoplay);
  EXPECT_EQ(cl.stages, std::optional<int>(30));
  EXPECT_EQ(cl.seed, 4u);
  EXPECT_EQ(cl.record, "r.jsonl");

  cl = {};
  // The replay decides the mode even though --headless comes with it; headless is kept as a flag
  // of its own.
  ASSERT_TRUE(Parse({"--replay", "r.jsonl", "--headless"}, &cl, &error)) << error;
  EXPECT_EQ(cl.mode, RunMode::Replay);
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.replay, "r.jsonl");

  cl = {};
  ASSERT_TRUE(Parse({"--autoplay", "--record", "r.jsonl"}, &cl, &error)) << error;
  EXPECT_EQ(cl.mode, RunMode::Play);

  cl = {};
  // Asking for help is a successful parse, with the text handed back in helpText.
  ASSERT_TRUE(Parse({"--help"}, &cl, &error));
  EXPECT_EQ(cl.mode, RunMode::Help);
  EXPECT_NE(cl.helpText.find("--headless"), std::string::npos);
}

// The flag text is looked for anywhere in the message, so a case can give a bare flag name, or a
// whole phrase where the wording matters.
struct BadFlags {
  std::vector<const char*> args;
  const char* flag;  // the message must name it
};

// The cases cover unknown words, flags that need or exclude each other, missing or empty values,
// and malformed or out-of-range numbers. A well-formed value can be refused too: --size 100x100
// fails here, while 800X600 passes in the test above.
TEST(CommandLine, BadFlagsAreNamed) {
  const BadFlags cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--script", "a.trawl", "--size", "800x600"}, "--size is for windowed play and cannot be combined with --script"},
      {{"--script", "a.trawl", "--screenshot", "s.png"}, "--screenshot"},
      {{"--headless"}, "--headless needs --script"},
      {{"--headless", "--script"}, "--script"},
      {{"--headless", "--script", ""}, "--script"},
      {{"--seed", "3"}, "--seed is for --script and --headless runs"},
      {{"--headless", "--script", "a", "--seed", "abc"}, "--seed"},
      {{"--headless", "--script", "a", "--seed", "-1"}, "--seed"},
      {{"--headless", "--script", "a", "--seed", "1.5"}, "--seed"},
      {{"--headless", "--script", "a", "--screen", "1080"}, "--screen"},
      {{"--headless", "--script", "a", "--screen", "0x100"}, "--screen"},
      {{"--headless", "--script", "a", "--screen", "10x20x30"}, "--screen"},
      {{"--headless", "--script", "a", "--screen", "99999x100"}, "--screen"},
      {{"--size", "100x100"}, "--size"},
      {{"--size", "wide"}, "--size"},
      {{"--frames", "-5"}, "--frames"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--screenshot", ""}, "--screenshot"},
      {{"--fullscreen", "--windowed"}, "--fullscreen"},
      {{"--headless", "--script", "a", "--size", "800x600"}, "--size"},
      {{"--check-content", "--headless", "--script", "a"}, "--check-content"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--content-dir", ""}, "--content-dir"},
      {{"--headless", "--autoplay"}, "--headless needs --script FILE, --replay FILE or --autoplay --stages N"},
      {{"--stages", "3"}, "--stages is for --autoplay runs"},
      {{"--autoplay", "--stages", "0"}, "--stages: expected a whole number 1 or more"},
      {{"--autoplay", "--stages", "2", "--script", "a"}, "--stages cannot be combined with --script"},
      {{"--record", ""}, "--record: the file name is empty"},
      {{"--replay", "r", "--seed", "4"}, "--seed cannot be combined with --replay"},
      {{"--replay", "r", "--data-dir", "d"}, "--data-dir cannot be combined with --replay"},
      {{"--replay", "r", "--autoplay"}, "--autoplay cannot be combined with --replay"},
      {{"--replay", ""}, "--replay: the file name is empty"},
      {{"--check-content", "--replay", "r"}, "--replay cannot be combined with --check-content"},
  };
  for (const BadFlags& c : cases) {
    CommandLine cl;
    std::string error;
    std::string joined;
    // Only for the failure output, to show which row of the table went wrong.
    for (const char* a : c.args) joined += std::string(a) + " ";
    EXPECT_FALSE(Parse(c.args, &cl, &error)) << joined;
    EXPECT_NE(error.find(c.flag), std::string::npos) << joined << "-> " << error;
    // The message carries no newline, not even at its end; the line the binary prints, tested
    // further down, ends in exactly one.
    EXPECT_EQ(error.find('\n'), std::string::npos) << joined << "-> " << error;
  }
}

// ---------------------------------------------------------------- data dir

class DataDirTest : public ::testing::Test {
 protected:
  // HOME and XDG_DATA_HOME belong to the whole process, so both are recorded before a test changes
  // them. Otherwise later tests in the same process would resolve paths below a directory that
  // TearDown has deleted.
  void SetUp() override {
    root = test::MakeTempDir("trawl-datadir");
    Save("HOME");
    Save("XDG_DATA_HOME");
  }
  void TearDown() override {
    for (auto& [name, value] : saved) {
      // A variable that was absent is removed again rather than set to an empty string, because
      // getenv tells the two apart.
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    fs::remove_all(root);
  }
  void Save(const std::string& name) {
    // The value is copied at once, since a later setenv may invalidate the pointer getenv
    // returned.
    const char* v = std::getenv(name.c_str());
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  fs::path root;
  // Each name with its earlier value; nullopt means the variable was not set.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// Starts with everything set and takes the sources away in order of precedence. The flag's
// directory is used as given, while the variables get a subdirectory: root/flag stays as it is,
// but root/xdg becomes root/xdg/trawl.
TEST_F(DataDirTest, FlagThenXdgThenHome) {
  std::string error;
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  EXPECT_EQ(ResolveDataDir(std::string((root / "flag").string()), &error), root / "flag");
  EXPECT_EQ(ResolveDataDir(std::nullopt, &error), root / "xdg" / "trawl");
  EXPECT_TRUE(fs::is_directory(root / "xdg" / "trawl"));  // created
  // A relative or empty XDG_DATA_HOME does not count.
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  EXPECT_EQ(ResolveDataDir(std::nullopt, &error), root / "home" / ".local" / "share" / "trawl");
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(ResolveDataDir(std::nullopt, &error), root / "home" / ".local" / "share" / "trawl");
}

// A refusal returns an empty path and puts the reason in error. The string is cleared between
// cases so that an earlier reason cannot satisfy a later search.
TEST_F(DataDirTest, UnusableDirsAreRefusedWithTheReason) {
  std::string error;
  // An empty value differs from no flag at all: nullopt falls back to the environment, an empty
  // string is refused.
  EXPECT_TRUE(ResolveDataDir(std::string(), &error).empty());
  EXPECT_NE(error.find("empty"), std::string::npos);
  // An ordinary file stands where a parent directory is needed, so sub cannot be created below it.
  std::ofstream(root / "file") << "x";
  error.clear();
  EXPECT_TRUE(ResolveDataDir((root / "file" / "sub").string(), &error).empty());
  EXPECT_NE(error.find((root / "file").string()), std::string::npos) << error;
  // A dangling link said only "File exists"; it names the link and its cause.
  fs::create_symlink(root / "nowhere", root / "link");
  // The link is tried as the data dir itself and as its parent; in both cases the message has to
  // name the link and its target.
  for (const fs::path& dir : {root / "link", root / "link" / "sub"}) {
    error.clear();
    EXPECT_TRUE(ResolveDataDir(dir.string(), &error).empty());
    EXPECT_NE(error.find((root / "link").string() + " is a symbolic link to " + (root / "nowhere").string() +
                         ", which does not exist"),
              std::string::npos)
        << error;
  }
  // With neither variable set there is nothing to derive a default from, so the message must point
  // to the flag.
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  error.clear();
  EXPECT_TRUE(ResolveDataDir(std::nullopt, &error).empty());
  EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

// ---------------------------------------------------------------- the binary

struct Result {
  // Stays -1 for a command that did not exit normally, which no real exit code (0 to 255) can
  // equal.
  int code = -1;
  std::string out, err;
};

// Makes the shell read the string as one literal word. Inside single quotes only the quote itself
// is special, so each one closes the quotes, adds an escaped quote and opens them again: it's
// becomes 'it'\''s'. An empty string becomes '', which still counts as an argument; the case with
// an empty --data-dir depends on that.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = test::MakeTempDir("trawl-cli"); }
  void TearDown() override { fs::remove_all(dir); }

  // `env` goes in front of the command (VAR=value words).
  Result Run(const std::vector<std::string>& args, const std::string& env = "") {
    // The env words go in unquoted, so that the shell takes them as assignments and expands
    // variables inside them. Everything else is quoted.
    std::string cmd = env + " " + Quote(std::string(TRAWL_BINARY_DIR) + "/trawl");
    for (const auto& a : args) cmd += " " + Quote(a);
    // Reading standard input gives end of file at once instead of waiting on a terminal. The out
    // and err files are overwritten by the next run, but a Result holds their text and stays
    // valid.
    cmd += " >" + Quote((dir / "out").string()) + " 2>" + Quote((dir / "err").string()) + " </dev/null";
    int status = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, which contains an exit code only when WIFEXITED holds.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Read(dir / "out");
    r.err = Read(dir / "err");
    return r;
  }
  // A file that cannot be opened reads as an empty string. The bytes are copied unchanged, so this
  // also serves for the PNG.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Creates parent directories first, so a name such as content/Prefabs/A.json works. The
  // temporary stream closes at the end of its statement, so the text is in the file before a
  // program is started on it.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  static std::string FixtureContent() { return std::string(TRAWL_SOURCE_DIR) + "/tests/scripts/driver/content"; }

  fs::path dir;
};

TEST_F(BinaryTest, VersionAndHelp) {
  Result r = Run({"--version"});
  EXPECT_EQ(r.code, 0);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(r.out.rfind("trawl ", 0), 0u) << r.out;
  // One line exactly: the first newline is also the last character. Empty output would pass this
  // check, as npos equals size() - 1 when the size is 0, but the prefix test above catches it.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);
  r = Run({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--check-content"), std::string::npos);
}

// A refused command line exits with 2, prints a single prefixed line to stderr and leaves stdout
// empty. The lone --script case is well formed and fails on its absent file, so the hint about
// --help is not asked of it.
TEST_F(BinaryTest, BadFlagsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {"--nope"},
      {"--size", "12"},
      {"--headless", "--script", "x.trawl", "--seed", "many"},
      {"--frames", "-1"},
      {"--script", "x.trawl"},
      {"--headless", "--script", "x.trawl", "--data-dir", ""},
      {"--headless", "--script", "x.trawl", "--content-dir", "/no/such/dir"},
  };
  for (const auto& args : cases) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args[0];
    EXPECT_EQ(r.err.rfind("trawl: ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    if (args[0] != "--script") {  // a flag, not a file
      EXPECT_NE(r.err.find("(try --help)"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// The comparison of stdout is exact, so any logging on that stream would break it. The data dir
// does not exist beforehand; the run has to create it.
TEST_F(BinaryTest, HeadlessRunsAScriptOnTheGivenContent) {
  fs::path script = Write("ok.trawl", "frames 2\nexpect Time.frameCount 2\nget Toggle.isOn\n");
  Result r = Run({"--headless", "--script", script.string(), "--content-dir", FixtureContent(), "--data-dir",
                  (dir / "data").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "{\"path\":\"Toggle.isOn\",\"value\":true}\n");
  EXPECT_TRUE(fs::is_directory(dir / "data"));
}

TEST_F(BinaryTest, ABadScriptLineRunsNothing) {
  fs::path script = Write("bad.trawl", "get Time.frameCount\n\nwait forever\n");
  Result r = Run({"--headless", "--script", script.string(), "--content-dir", FixtureContent(), "--data-dir",
                  (dir / "data").string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find(script.string() + ":3: wait: expected a number of seconds"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

// The exit codes tell two failures apart: a script that cannot be read gives 2 like a bad flag, a
// game that cannot start gives 1.
TEST_F(BinaryTest, AMissingScriptOrSceneIsReported) {
  Result r = Run({"--headless", "--script", (dir / "none.trawl").string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("none.trawl"), std::string::npos) << r.err;

  // Content without the main scene: the game cannot start.
  fs::create_directories(dir / "empty");
  fs::path script = Write("ok.trawl", "frames 1\n");
  r = Run({"--headless", "--script", script.string(), "--content-dir", (dir / "empty").string(), "--data-dir",
           (dir / "data").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Scenes/Main"), std::string::npos) << r.err;
}

// The fixture content passes first, which shows that the command can succeed. Then an unknown
// component type, malformed JSON and a bad sound file must all be named in one run, so the check
// may not stop at the first problem.
TEST_F(BinaryTest, CheckContentListsEveryProblem) {
  Result r = Run({"--check-content", "--content-dir", FixtureContent()});
  EXPECT_EQ(r.code, 0) << r.err;

  Write("content/Prefabs/A.json", "{\"name\": \"A\", \"components\": [{\"type\": \"NoSuchType\"}]}");
  Write("content/Prefabs/B.json", "{ not json");
  Write("content/Audio/C.wav", "not a wave");
  r = Run({"--check-content", "--content-dir", (dir / "content").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("A.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("B.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("C.wav"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("problems in"), std::string::npos) << r.err;
}

// Copies the game's content so that a test can break one file of it.
fs::path CopyContent(const fs::path& dir) {
  // The source content is only read; tests edit the copy, which goes away with the test's
  // directory.
  fs::copy(TRAWL_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
  return dir / "content";
}
// Replaces the first match of from. A missing match fails the test, so that a later change to the
// content cannot leave it breaking nothing. The ASSERT leaves only this function, which must
// return void for it; the caller goes on with the file unchanged.
void Break(const fs::path& file, const std::string& from, const std::string& to) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  auto at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  std::ofstream(file) << text.replace(at, from.size(), to);
}

// The number 1e400 is correct JSON but exceeds the range of a double, about 1.8e308, so the fault
// shows in the conversion and not in the grammar. The content check and a real start must both
// name the file and exit with 1, where an uncaught exception would abort.
TEST_F(BinaryTest, ContentFaultsNeverAbortTheProgram) {
  fs::path content = CopyContent(dir);
  Break(content / "Scenes/Main.json", "\"height\": 40", "\"height\": 1e400");
  Result r = Run({"--check-content", "--content-dir", content.string()});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find((content / "Scenes/Main.json").string() + ": /"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("number overflow"), std::string::npos) << r.err;

  fs::path script = Write("ok.trawl", "frames 1\n");
  r = Run({"--headless", "--script", script.string(), "--content-dir", content.string(), "--data-dir",
           (dir / "data").string()});
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("trawl: the game cannot start: the scene \"Scenes/Main\" is missing or broken: " +
                       (content / "Scenes/Main.json").string() + ": /"),
            std::string::npos)
      << r.err;
}

TEST_F(BinaryTest, AScriptValueNestedTooDeepIsABadLine) {
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  fs::path script = Write("deep.trawl", "frames 1\nexpect GameManager.Money " + deep + "\nuntil GameManager.Money " +
                                            deep + " 5\n");
  Result r = Run({"--headless", "--script", script.string(), "--content-dir", FixtureContent(), "--data-dir",
                  (dir / "data").string()});
  // Cut to 500 characters so that a failure does not flood the test log with the nested value.
  EXPECT_EQ(r.code, 2) << r.err.substr(0, 500);
  EXPECT_NE(r.err.find(script.string() + ":2: "), std::string::npos) << r.err.substr(0, 500);
  EXPECT_NE(r.err.find(script.string() + ":3: "), std::string::npos) << r.err.substr(0, 500);
  EXPECT_LT(r.err.size(), 1000u);
}

// A screen that cannot load stops a windowed game with the file and exit 1,
// instead of leaving the loading screen up for good.
TEST_F(BinaryTest, AWindowedGameThatCannotStartSaysSoAndExitsOne) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs under Xvfb)";
  fs::path content = CopyContent(dir);
  Break(content / "Prefabs/UI/Settings.json", "[0, ", "[1e400, ");
  // Keeps sanitizer options that are already set: the expansion gives the old value and a colon
  // when there is one, and nothing otherwise. An existing verbosity=1 becomes
  // verbosity=1:detect_leaks=0.
  const std::string env = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0";
  Result r = Run({"--frames", "600", "--content-dir", content.string(), "--data-dir", (dir / "data").string()}, env);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("trawl: the game cannot start: screen template \"Prefabs/UI/Settings\" is missing or broken: " +
                       (content / "Prefabs/UI/Settings.json").string() + ": /"),
            std::string::npos)
      << r.err;
}

TEST_F(BinaryTest, ScreenshotRendersFramesThenWritesAPng) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs under Xvfb)";
  fs::path png = dir / "shot.png";
  // Under the leak checker, the system's GL driver and D-Bus libraries keep a
  // few allocations past exit that are not ours to free.
  const std::string env = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0";
  Result r = Run({"--screenshot", png.string(), "--frames", "3", "--content-dir", FixtureContent(), "--data-dir",
                  (dir / "data").string()},
                 env);
  ASSERT_EQ(r.code, 0) << r.err;
  std::string bytes = Read(png);
  // A PNG starts with a signature of eight bytes, of which bytes 1 to 3 spell its name. The ASSERT
  // also keeps substr from throwing on an empty file.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  EXPECT_TRUE(fs::exists(dir / "data" / "window.json"));  // the window size is remembered

  // The command line is valid and only the writing fails, hence exit code 1 rather than 2.
  r = Run({"--screenshot", (dir / "no" / "such" / "dir" / "shot.png").string(), "--frames", "1", "--content-dir",
           FixtureContent(), "--data-dir", (dir / "data").string()},
          env);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace trawl
