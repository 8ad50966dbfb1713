/*
 * Tests a store of ints and strings that is kept in prefs.json, with the file it last replaced
 * beside it as prefs.json.bak. The fixture gives a test its own temporary directory and builds
 * stores that share one captured log and a frozen clock; a second store on the real disk then
 * reads back what the first one left. Failures come from a file system handed to the store, so an
 * error can be placed at a chosen path or a chosen call. A store has to be loaded before it can
 * save, and reloading is what clears a refusal to save. The outcomes checked are the new contents,
 * the old contents, or a reported fallback to the backup with the damaged bytes kept under a
 * .corrupt- name.
 */
#include "platform/prefs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/faulty_file_system.h"

namespace trawl {
namespace {

namespace fs = std::filesystem;
using Entries = Prefs::Entries;
using Fault = FaultyFileSystem::Fault;
using Mode = FaultyFileSystem::Mode;
using Op = FaultyFileSystem::Op;
using Level = LogLevel;

// A missing file reads as an empty string, so comparing the result with non-empty text also shows
// that the file exists.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The length comes from the view and not from a terminator, so bytes after an embedded NUL are
// written too. The parent directory has to exist first, since an ofstream creates only the file.
void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Matches entries of any kind, directories and links included, because whatever was moved aside
// counts.
std::vector<fs::path> CorruptFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  // With an error code a directory that does not exist gives an empty list instead of throwing.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path());
  // Directory order is unspecified; sorting makes an index into the result mean the same entry on
  // each run.
  std::sort(out.begin(), out.end());
  return out;
}

// Each line starts on a new, indented row below the gtest message, and an empty list adds nothing.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

// Changes memory only; the caller still has to save. Clearing first makes keys absent from
// `entries` disappear, as "gone" must when kNew replaces kOld.
void Fill(Prefs& p, const Entries& entries) {
  p.DeleteAll();
  for (const auto& [key, value] : entries) {
    // get_if gives null when the value holds the other type, which leaves the string for the else
    // branch.
    if (const int* i = std::get_if<int>(&value))
      p.SetInt(key, *i);
    else
      p.SetString(key, std::get<std::string>(value));
  }
}

// What a flat object of ints and strings parses to, or nothing when the text
// is not one. An oracle independent of the store's own reader (it cannot see
// duplicate keys, which the DOM silently merges).
std::optional<Entries> DomStore(const std::string& text) {
  // The last argument turns exceptions off: bad text comes back as a discarded value, which the
  // next line tests.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  Entries out;
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      out.emplace(key, value.get<std::string>());
    } else if (value.is_number_integer()) {
      // is_number_integer() is true for unsigned values as well, so this test must come before the
      // signed read below. 18446744073709551615 read as int64 would wrap to -1 and slip through
      // the clamp as a plausible value.
      if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return std::nullopt;
      // Clamps as the store does: 2147483648 becomes 2147483647.
      out.emplace(key, static_cast<int>(std::clamp<std::int64_t>(value.get<std::int64_t>(), INT_MIN, INT_MAX)));
    } else {
      // One float, boolean, null or nested value rules out the whole text; no partial result is
      // given.
      return std::nullopt;
    }
  }
  return out;
}

// Owns one temporary root per test. The data directory lies one level below it, which leaves room
// beside it for scratch files and link targets that must stay out of the store's reach.
class PrefsTest : public ::testing::Test {
 protected:
  // Holds copies of what a store reported, so the result can be used after the store that loaded
  // it is gone.
  struct Loaded {
    Entries entries;
    std::vector<std::string> problems;
    bool poisoned = false;
  };

  void SetUp() override {
    // mkdtemp needs the six trailing X characters and overwrites them in place, so the template
    // must be a modifiable string and holds the final name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "trawl-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    // The data directory is only named here, not created, so a test starts as a first run would.
    dir_ = root_ / "data";
  }
  // remove_all deletes a symbolic link itself and does not follow it, so tests may leave links to
  // /dev/zero or to missing targets behind.
  void TearDown() override { fs::remove_all(root_); }

  // An empty `dir` stands for the default data directory. The logger captures the fixture, so a
  // store must not outlive the test, and messages from every store made here land in the same
  // log_.
  Prefs Make(FileSystem& fsys = RealFileSystem(), fs::path dir = {}) {
    Prefs p(dir.empty() ? dir_ : dir, fsys);
    p.SetLogger([this](Level level, std::string message) { log_.emplace_back(level, std::move(message)); });
    // The frozen clock makes .corrupt- names predictable and puts all damage found in a test into
    // the same second, which forces the handling of name clashes.
    p.SetClock([] { return std::chrono::system_clock::from_time_t(1700000000); });  // 20231114T221320Z
    return p;
  }

  // Counts Error entries only; a warning with the same text does not match. It searches the
  // messages of all stores since the test began or log_ was last cleared.
  bool LoggedError(const std::string& fragment) const {
    return std::any_of(log_.begin(), log_.end(), [&](const auto& l) {
      return l.first == Level::Error && l.second.find(fragment) != std::string::npos;
    });
  }

  // A fresh store reading `dir` from the real disk, as the next run would.
  Loaded LoadDir(const fs::path& dir) {
    Prefs p = Make(RealFileSystem(), dir);
    // Loading also acts on the directory: a damaged file is moved aside by this call, so tests
    // look for .corrupt- files after it.
    p.Load();
    return {p.All(), p.LoadProblems(), p.Poisoned()};
  }

  // How `bytes` load as the only file in an otherwise empty data dir.
  Loaded LoadAlone(const std::string& bytes) {
    fs::path scratch = root_ / "scratch";
    // Starting from nothing keeps a file set aside by an earlier call, or a backup, from affecting
    // this one. Using a separate directory also leaves the files in dir_ untouched while their
    // bytes are being judged.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    WriteBytes(scratch / "prefs.json", bytes);
    return LoadDir(scratch);
  }

  // Goes through Load() because Save() refuses without it. Each call rotates the files, so two
  // calls in a row leave the first store in the backup and the second in prefs.json.
  void SaveStore(const Entries& entries) {
    Prefs p = Make();
    p.Load();
    Fill(p, entries);
    // A failed assertion returns from this helper only; the test is marked as failed but its body
    // goes on.
    ASSERT_TRUE(p.Save());
  }

  fs::path Main() const { return dir_ / "prefs.json"; }
  fs::path Bak() const { return dir_ / "prefs.json.bak"; }

  fs::path root_, dir_;
  std::vector<std::pair<Level, std::string>> log_;
};

// ---- the store ----

TEST_F(PrefsTest, RoundTripsIntsAndStrings) {
  // Covers both ends of the int range, the empty key, the empty string and text that needs
  // escaping. The unicode entry has sequences of two, four and three bytes, and "nul" is given a
  // length because a plain literal would stop at its NUL.
  const Entries stored{
      {"zero", 0},
      {"neg", -1},
      {"max", INT_MAX},
      {"min", INT_MIN},
      {"quotes", std::string("say \"hi\" \\ back\\slash\n\ttab")},
      {"unicode", std::string("caf\xC3\xA9 \xF0\x9F\x90\x9F \xE6\xBC\x81")},
      {"nul", std::string("a\0b", 3)},
      {"empty", std::string()},
      {"", 7},
      {"_data", std::string(R"({"sound":true,"music":false,"name":"a \"q\""})")},
      {"SaveSkinBought0", 1},
  };
  SaveStore(stored);

  Loaded back = LoadDir(dir_);
  EXPECT_TRUE(back.problems.empty()) << Joined(back.problems);
  EXPECT_EQ(back.entries, stored);

  // The file is one object, keys sorted, ints as integers, strings as strings.
  std::string text = ReadBytes(Main());
  auto doc = nlohmann::json::parse(text);
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["SaveSkinBought0"].is_number_integer());
  EXPECT_TRUE(doc["_data"].is_string());
  // The stored string is itself JSON, so its quotes are escaped once more in the file. Parsing
  // twice shows that both layers survive.
  EXPECT_EQ(nlohmann::json::parse(doc["_data"].get<std::string>())["name"], "a \"q\"");
  // Keys sort by byte value: 'S' is 0x53, '_' is 0x5F and 'z' is 0x7A, hence capitals before the
  // underscore and lower case last.
  EXPECT_LT(text.find("\"SaveSkinBought0\""), text.find("\"_data\""));
  EXPECT_LT(text.find("\"_data\""), text.find("\"zero\""));
  // Saving the same store again makes the same bytes.
  SaveStore(stored);
  EXPECT_EQ(ReadBytes(Main()), text);
}

TEST_F(PrefsTest, KeysTypesAndDeletion) {
  Prefs p = Make();
  // No directory and no files is a first run, not a problem, so Load() reports success with an
  // empty store.
  EXPECT_TRUE(p.Load());
  EXPECT_TRUE(p.All().empty());
  EXPECT_FALSE(p.HasKey("coins"));
  EXPECT_EQ(p.GetInt("coins", 5), 5);

  p.SetInt("coins", 12);
  p.SetString("name", "Ann");
  EXPECT_TRUE(p.HasKey("coins"));
  EXPECT_EQ(p.GetInt("coins"), 12);
  // The other type reads as absent.
  EXPECT_EQ(p.GetString("coins", "none"), "none");
  EXPECT_EQ(p.GetInt("name", -3), -3);
  // Setting the other type replaces the value.
  p.SetString("coins", "many");
  EXPECT_EQ(p.GetString("coins"), "many");
  EXPECT_EQ(p.GetInt("coins", 9), 9);

  p.DeleteKey("coins");
  // Deleting a key that does not exist has no effect and needs no check by the caller.
  p.DeleteKey("never-there");
  EXPECT_FALSE(p.HasKey("coins"));
  EXPECT_TRUE(p.HasKey("name"));
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"name", std::string("Ann")}}));

  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("name"));
  ASSERT_TRUE(p.Save());
  // The backup still holds "name" at this point. An empty main file must win over it, or deleted
  // data would come back.
  Loaded back = LoadDir(dir_);
  EXPECT_TRUE(back.entries.empty());
  EXPECT_TRUE(back.problems.empty()) << "an emptied store is a valid store, not damage";
}

TEST_F(PrefsTest, InvalidUtf8IsReplacedSoMemoryMatchesDisk) {
  Prefs p = Make();
  p.Load();
  // \xC3 opens a two-byte sequence, but "(" cannot continue it, so only \xC3 is replaced and the
  // bracket stays. \xFF can start nothing. Each bad byte turns into U+FFFD, the bytes EF BF BD.
  p.SetString("name", "ab\xC3(\xFF");
  p.SetInt("k\xE9y", 3);
  const std::string replaced = "ab\xEF\xBF\xBD(\xEF\xBF\xBD";
  EXPECT_EQ(p.GetString("name"), replaced);
  EXPECT_EQ(p.GetInt("k\xEF\xBF\xBDy"), 3);
  EXPECT_TRUE(std::any_of(log_.begin(), log_.end(), [](const auto& l) { return l.first == Level::Warning; }));
  ASSERT_TRUE(p.Save());
  // Replacing on set and not on save is what makes this hold: the running game sees the same text
  // as the next run.
  EXPECT_EQ(LoadDir(dir_).entries, p.All());
}

TEST_F(PrefsTest, SaveBeforeLoadRefuses) {
  SaveStore({{"coins", 40}});
  const std::string before = ReadBytes(Main());
  Prefs p = Make();
  p.SetInt("coins", 1);
  // Had this save gone ahead, a store that knows only coins = 1 would have replaced the file
  // holding 40.
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(LoggedError("Load()"));
  EXPECT_EQ(ReadBytes(Main()), before);
}

// ---- the files ----

TEST_F(PrefsTest, FirstSaveCreatesNestedPrivateDataDir) {
  // Three levels are missing here, so the save has to create the parents as well as the data
  // directory.
  const fs::path dir = root_ / "home" / "share" / "trawl";
  Prefs p = Make(RealFileSystem(), dir);
  EXPECT_TRUE(p.Load());
  p.SetInt("a", 1);
  ASSERT_TRUE(p.Save());
  struct stat st {};
  for (const fs::path& d : {root_ / "home", root_ / "home" / "share", dir}) {
    ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
    // The mask drops the file type bits. Parents made on the way must be as private as the data
    // directory itself.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
  ASSERT_EQ(::stat((dir / "prefs.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(LoadDir(dir).entries, (Entries{{"a", 1}}));
}

TEST_F(PrefsTest, EachSaveKeepsThePreviousFileAsBackup) {
  SaveStore({{"v", 1}});
  // The first save had nothing to replace, so there is nothing to back up.
  EXPECT_FALSE(fs::exists(Bak()));
  const std::string first = ReadBytes(Main());
  SaveStore({{"v", 2}});
  EXPECT_EQ(ReadBytes(Bak()), first);
  SaveStore({{"v", 3}});
  // After saves of 1, 2 and 3 the main file holds 3 and the backup 2; only one earlier version is
  // kept. The backup's bytes are loaded elsewhere to show that they form a valid store by
  // themselves.
  EXPECT_EQ(LoadAlone(ReadBytes(Bak())).entries, (Entries{{"v", 2}}));
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 3}}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "prefs.json.bak"})) << "no temp files left behind";
}

TEST_F(PrefsTest, BackupIsCopiedWhereHardLinksAreUnsupported) {
  SaveStore({{"v", 1}});
  FaultyFileSystem ffs;
  // EPERM is what link() reports on Linux for a file system without hard links. The store has to
  // take it as a cue to copy, not as a failed save.
  ffs.FailEvery(Op::Link, EPERM);
  Prefs p = Make(ffs);
  p.Load();
  p.SetInt("v", 2);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(LoadAlone(ReadBytes(Bak())).entries, (Entries{{"v", 1}}));
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 2}}));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.bak.tmp"));
}

TEST_F(PrefsTest, MissingMainFileFallsBackToBackup) {
  SaveStore({{"v", 1}});
  SaveStore({{"v", 2}});
  fs::remove(Main());
  Prefs p = Make();
  // Falling back counts as a problem even though usable entries were found, so false does not mean
  // an empty store.
  EXPECT_FALSE(p.Load());
  EXPECT_EQ(p.All(), (Entries{{"v", 1}}));
  ASSERT_EQ(p.LoadProblems().size(), 1u);
  EXPECT_NE(p.LoadProblems()[0].find("prefs.json is missing"), std::string::npos);
  // A missing file has no unknown contents to protect, so saving stays allowed, unlike with a file
  // that exists but cannot be read.
  EXPECT_FALSE(p.Poisoned());
  // Saving brings the main file back and leaves the backup alone.
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(LoadAlone(ReadBytes(Bak())).entries, (Entries{{"v", 1}}));
}

TEST_F(PrefsTest, DamagedFilesAreMovedAsideUnderUniqueNames) {
  fs::create_directories(dir_);
  WriteBytes(Main(), "{\"v\": 1");
  WriteBytes(Bak(), "garbage");
  // A file from an earlier damage in the same second is not overwritten.
  WriteBytes(dir_ / "prefs.json.corrupt-20231114T221320Z", "older");
  Prefs p = Make();
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.All().empty());
  EXPECT_FALSE(p.Poisoned());
  // Problems are listed in the order the files are tried, the main file first and then the backup.
  ASSERT_EQ(p.LoadProblems().size(), 2u) << Joined(p.LoadProblems());
  EXPECT_NE(p.LoadProblems()[0].find(Main().string() + ": "), std::string::npos);
  // The clock gives the same second as the older file, so the plain name is taken and the new one
  // gets the suffix -1.
  EXPECT_NE(p.LoadProblems()[0].find("prefs.json.corrupt-20231114T221320Z-1"), std::string::npos);
  EXPECT_NE(p.LoadProblems()[1].find(Bak().string() + ": "), std::string::npos);
  EXPECT_EQ(ReadBytes(dir_ / "prefs.json.corrupt-20231114T221320Z"), "older");
  EXPECT_EQ(ReadBytes(dir_ / "prefs.json.corrupt-20231114T221320Z-1"), "{\"v\": 1");
  EXPECT_EQ(ReadBytes(dir_ / "prefs.json.bak.corrupt-20231114T221320Z"), "garbage");
  EXPECT_FALSE(fs::exists(Main()));
  EXPECT_FALSE(fs::exists(Bak()));

  p.SetInt("v", 5);
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 5}}));
  // The older file, the main file and the backup: a later save and load leave what was set aside
  // alone.
  EXPECT_EQ(CorruptFiles(dir_).size(), 3u);
}

// ---- unreadable files are never overwritten ----

struct UnreadableCase {
  const char* name;
  int err;
};

// gtest finds this overload by argument lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class PrefsUnreadableTest : public PrefsTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrefsUnreadableTest, MainFileIsKeptAndSavingRefused) {
  SaveStore({{"v", 1}});
  // The extra key "s" exists in the main file only, which later shows which of the two files a
  // load has used.
  SaveStore({{"v", 2}, {"s", std::string("newest")}});
  const std::string mainBytes = ReadBytes(Main());
  const std::string bakBytes = ReadBytes(Bak());
  const std::string why = std::generic_category().message(GetParam().err);

  FaultyFileSystem ffs;
  // The fault is tied to the main path, so the backup beside it can still be read.
  ffs.FailEvery(Op::ReadFile, GetParam().err, Main());
  Prefs p = Make(ffs);
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.Poisoned());
  ASSERT_FALSE(p.LoadProblems().empty());
  EXPECT_NE(p.LoadProblems()[0].find(Main().string()), std::string::npos);
  EXPECT_NE(p.LoadProblems()[0].find(why), std::string::npos) << p.LoadProblems()[0];
  // The game runs on the backup meanwhile...
  EXPECT_EQ(p.All(), (Entries{{"v", 1}}));
  // ...but nothing it saves may replace a file whose contents are unknown.
  p.SetInt("v", 99);
  EXPECT_FALSE(p.Save());
  // A second try shows that the refusal lasts; the first refused save must not clear the state
  // that caused it.
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(LoggedError("refusing to save"));
  EXPECT_EQ(ReadBytes(Main()), mainBytes);
  EXPECT_EQ(ReadBytes(Bak()), bakBytes);
  EXPECT_TRUE(CorruptFiles(dir_).empty());

  // Once the file reads again, a new Load takes it and saving works.
  ffs.Heal();
  EXPECT_TRUE(p.Load());
  EXPECT_FALSE(p.Poisoned());
  // "s" is back, so the new Load() took the main file and dropped both the backup's entries and
  // the unsaved 99.
  EXPECT_EQ(p.GetString("s"), "newest");
  p.SetInt("v", 3);
  EXPECT_TRUE(p.Save());
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 3}, {"s", std::string("newest")}}));
}

TEST_P(PrefsUnreadableTest, BackupBehindADamagedMainFileIsKept) {
  if (GetParam().err == EISDIR) GTEST_SKIP() << "a directory in place of the backup is moved aside (StrayDirectories)";
  fs::create_directories(dir_);
  // The damaged main file can be read and is moved aside, which leaves the unreadable backup as
  // the last copy of the player's data.
  WriteBytes(Main(), "{\"v\":");
  WriteBytes(Bak(), "{\"v\": 1}");
  FaultyFileSystem ffs;
  ffs.FailEvery(Op::ReadFile, GetParam().err, Bak());
  Prefs p = Make(ffs);
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.Poisoned());
  // One problem for the damaged main file and one for the backup that could not be read; only the
  // former was moved.
  EXPECT_EQ(p.LoadProblems().size(), 2u) << Joined(p.LoadProblems());
  EXPECT_EQ(CorruptFiles(dir_).size(), 1u);
  // Two saves would otherwise rotate a fresh file over the backup.
  p.SetInt("v", 2);
  EXPECT_FALSE(p.Save());
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(ReadBytes(Bak()), "{\"v\": 1}");
}

INSTANTIATE_TEST_SUITE_P(Errors, PrefsUnreadableTest,
                         ::testing::Values(UnreadableCase{"PermissionDenied", EACCES}, UnreadableCase{"IoError", EIO},
                                           UnreadableCase{"IsADirectory", EISDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, DirectoryInPlaceOfTheFileIsNeverReplaced) {
  // Makes prefs.json itself a directory on the real disk, without an injected error. At this path
  // a directory blocks saving, while one at the backup's path is moved aside.
  fs::create_directories(Main());
  WriteBytes(Main() / "keep", "x");
  Prefs p = Make();
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.Poisoned());
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(ReadBytes(Main() / "keep"), "x");
}

TEST_F(PrefsTest, DamagedFileThatCannotBeMovedAsidePoisons) {
  fs::create_directories(dir_);
  WriteBytes(Main(), "{broken");
  WriteBytes(Bak(), "{\"v\": 1}");
  FaultyFileSystem ffs;
  // With renames failing, the damaged file has to stay where it is, and the next save would treat
  // it as the version to back up.
  ffs.FailEvery(Op::Rename, EIO);
  Prefs p = Make(ffs);
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.Poisoned());
  EXPECT_EQ(p.All(), (Entries{{"v", 1}}));
  EXPECT_NE(p.LoadProblems()[0].find("could not move it aside"), std::string::npos) << p.LoadProblems()[0];
  // The disk works again, yet the refusal stands: the state was settled by Load() and Save() does
  // not look again.
  ffs.Heal();
  EXPECT_FALSE(p.Save()) << "a save would back the damaged file up over the good backup";
  EXPECT_EQ(ReadBytes(Main()), "{broken");
  EXPECT_EQ(ReadBytes(Bak()), "{\"v\": 1}");
}

// ---- the fault matrix: every step of a save x every fault x once / for good ----

const Entries kOlder{{"coins", 1}, {"name", std::string("older")}};
const Entries kOld{{"coins", 10}, {"name", std::string("old")}, {"gone", 5}};
// Compared with kOld this changes two values, drops "gone" and adds "level", so a mixture of old
// and new entries equals neither store and is noticed.
const Entries kNew{{"coins", 11}, {"name", std::string("new \"one\"")}, {"level", 2}};

struct Scenario {
  const char* name;
  bool existing;     // prefs.json (kOld) and prefs.json.bak (kOlder) are there
  bool noHardLinks;  // the backup has to be copied
};
const Scenario kScenarios[] = {
    {"replacing a saved file", true, false},
    {"first save, no data dir yet", false, false},
    {"replacing a saved file without hard links", true, true},
};

// Failed means that Save() returned false; Crashed means that a simulated crash left it as an
// exception, with none of its later steps run.
enum class Outcome { Saved, Failed, Crashed };

// Catches the simulated crash alone. Another exception passes through and fails the test.
Outcome TrySave(Prefs& p) {
  try {
    return p.Save() ? Outcome::Saved : Outcome::Failed;
  } catch (const SimulatedCrash&) {
    return Outcome::Crashed;
  }
}

class PrefsFaultTest : public PrefsTest, public ::testing::WithParamInterface<std::tuple<Fault, Mode>> {
 protected:
  // Resets the directory before each run. For an existing store the two saves put kOlder into the
  // backup and kOld into prefs.json; otherwise the directory is left absent.
  void Prepare(const Scenario& s) {
    fs::remove_all(dir_);
    if (s.existing) {
      SaveStore(kOlder);
      SaveStore(kOld);
    }
  }
  std::unique_ptr<FaultyFileSystem> Disk(const Scenario& s) {
    auto ffs = std::make_unique<FaultyFileSystem>();
    // This error stands for the whole run and belongs to the scenario, apart from the fault under
    // test. Heal() removes it too, so it has to be set again after healing.
    if (s.noHardLinks) ffs->FailEvery(Op::Link, EPERM);
    return ffs;
  }
  // What the next run would find: the old contents or the new, never damage.
  void ExpectOldOrNew(const Scenario& s) {
    Loaded now = LoadDir(dir_);
    EXPECT_TRUE(now.problems.empty()) << Joined(now.problems);
    // Before a first save the old state is an empty store, so loading nothing is a correct result
    // there.
    const Entries old = s.existing ? kOld : Entries{};
    EXPECT_TRUE(now.entries == old || now.entries == kNew);
    if (fs::exists(Bak())) {
      Loaded bak = LoadAlone(ReadBytes(Bak()));
      EXPECT_TRUE(bak.problems.empty()) << "backup: " << Joined(bak.problems);
      // Which of the two it is depends on whether the save had rotated the backup before the
      // fault. The new entries must not appear there, since the backup is a version already
      // replaced.
      EXPECT_TRUE(bak.entries == kOlder || bak.entries == kOld) << "backup holds an unexpected store";
    }
  }
};

TEST_P(PrefsFaultTest, EveryStepOfASave) {
  const auto [fault, mode] = GetParam();
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.name);
    // The calls one save makes, each then failed in turn.
    Prepare(s);
    // Filled by a run without the added fault. Its length sets the number of rounds below, so a
    // step added to Save() is covered without changing the test.
    std::vector<FaultyFileSystem::Call> steps;
    {
      auto ffs = Disk(s);
      Prefs p = Make(*ffs);
      ASSERT_TRUE(p.Load());
      Fill(p, kNew);
      // Drops the calls made by Load(), so index 0 is the first call of the save. The faulted runs
      // clear at the same point to keep the indexes equal.
      ffs->ClearCalls();
      ASSERT_TRUE(p.Save());
      steps = ffs->Calls();
    }
    // Guards the matrix itself: if the recording lacked one of these kinds, the loop below would
    // pass without having tried it.
    for (Op op : {Op::OpenForWrite, Op::WriteAll, Op::Sync, Op::Close, Op::Rename, Op::SyncDir})
      EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [op](const auto& c) { return c.op == op; }))
          << FaultyFileSystem::OpName(op);

    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].text);
      Prepare(s);
      // Declared before the store that uses it, so it is destroyed after it.
      auto ffs = Disk(s);
      Prefs p = Make(*ffs);
      ASSERT_TRUE(p.Load());
      Fill(p, kNew);
      ffs->ClearCalls();
      ffs->FailAt(i, fault, mode);
      // Loading may have logged already; clearing makes the error found below one that this save
      // reported.
      log_.clear();

      Outcome first = TrySave(p);
      ASSERT_TRUE(ffs->Fired());
      // Both runs must make the same call at index i, otherwise the fault would have hit a step
      // other than the one named in the trace.
      ASSERT_EQ(ffs->Calls()[i].text, steps[i].text);
      if (fault == Fault::Crash) {
        EXPECT_EQ(first, Outcome::Crashed);
      } else {
        EXPECT_EQ(first, Outcome::Failed);
        // The log has to carry the system's text for the injected error: ENOSPC for a full disk,
        // EIO for an I/O error.
        EXPECT_TRUE(LoggedError(std::generic_category().message(fault == Fault::DiskFull ? ENOSPC : EIO)));
      }
      // Checked before any retry, because this is the state the next run would meet if the game
      // ended here.
      ExpectOldOrNew(s);

      if (mode == Mode::Once) {
        EXPECT_EQ(TrySave(p), Outcome::Saved) << "the data stays in memory for a retry";
      } else {
        // The fault is still in force, so a second try ends the same way and must not wear down
        // the files that survived the first.
        EXPECT_EQ(TrySave(p), first);
        ExpectOldOrNew(s);
        ffs->Heal();
        if (s.noHardLinks) ffs->FailEvery(Op::Link, EPERM);
        if (fault == Fault::Crash) {
          // The process died with the disk; the next run starts over.
          Prefs next = Make(*ffs);
          EXPECT_TRUE(next.Load()) << Joined(next.LoadProblems());
          Fill(next, kNew);
          EXPECT_EQ(TrySave(next), Outcome::Saved);
        } else {
          EXPECT_EQ(TrySave(p), Outcome::Saved);
        }
      }
      Loaded after = LoadDir(dir_);
      EXPECT_TRUE(after.problems.empty()) << Joined(after.problems);
      // Whatever step failed, one good save afterwards has to arrive at the complete new store.
      EXPECT_EQ(after.entries, kNew);
      EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
      EXPECT_FALSE(fs::exists(dir_ / "prefs.json.bak.tmp"));
      // Fatal assertions in helpers do not end this function by themselves; this stops the matrix
      // at the first broken step.
      if (HasFatalFailure()) return;
    }
  }
}

// Three faults times two modes give six tests, and each runs the three scenarios step by step.
INSTANTIATE_TEST_SUITE_P(
    Matrix, PrefsFaultTest,
    ::testing::Combine(::testing::Values(Fault::DiskFull, Fault::IoError, Fault::Crash),
                       ::testing::Values(Mode::Once, Mode::FromThenOn)),
    [](const auto& info) {
      return std::string(FaultyFileSystem::FaultName(std::get<0>(info.param))) +
             (std::get<1>(info.param) == Mode::Once ? "_Once" : "_FromThenOn");
    });

// ---- damaged files: truncation and bit flips ----

class PrefsDamageTest : public PrefsTest {
 protected:
  void SetUp() override {
    // The base has to run first, since SaveStore needs the temporary directory it sets up.
    PrefsTest::SetUp();
    SaveStore(kGood);
    good_ = ReadBytes(Main());
    SaveStore(kBackup);
    // Taken from prefs.json and not from the backup, which holds kGood's bytes after this second
    // save.
    backup_ = ReadBytes(Main());
  }

  // Loads `damaged` as prefs.json with a known good backup beside it.
  Loaded LoadDamaged(const std::string& damaged) {
    // Each round starts afresh, so a file set aside in the previous round does not add to the one
    // that ExpectFellBack counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteBytes(Main(), damaged);
    WriteBytes(Bak(), backup_);
    return LoadDir(dir_);
  }

  // Rejected: the backup's contents, and the damaged bytes kept aside.
  void ExpectFellBack(const Loaded& got, const std::string& damaged) {
    EXPECT_EQ(got.entries, kBackup);
    // The damage was read and kept aside, so nothing unknown is at risk and saving remains
    // allowed.
    EXPECT_FALSE(got.poisoned);
    auto aside = CorruptFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), damaged);
    EXPECT_EQ(ReadBytes(Bak()), backup_);
  }

  // Mixes nested JSON, escaped quotes, a two-byte character and a negative number, so that cuts
  // and flips land inside different kinds of token.
  const Entries kGood{{"_data", std::string(R"({"sound":true,"music":false,"vibrate":true})")},
                      {"SaveSkinBought0", 1},
                      {"coins", 123456},
                      {"level", 7},
                      {"name", std::string("Fisher \"Jo\" \xC3\xA9")},
                      {"neg", -42},
                      {"TotalLevel", 30}};
  const Entries kBackup{{"coins", 100}, {"level", 3}};
  std::string good_, backup_;
};

TEST_F(PrefsDamageTest, TruncatedAtEveryOffset) {
  // A short file would offer too few offsets to prove much, so its size is checked before the
  // loop.
  ASSERT_GT(good_.size(), 150u);
  for (std::size_t n = 0; n < good_.size(); ++n) {
    SCOPED_TRACE("truncated to " + std::to_string(n) + " bytes");
    const std::string damaged = good_.substr(0, n);
    Loaded got = LoadDamaged(damaged);
    if (got.problems.empty()) {
      // Only the trailing newline may go without changing anything.
      EXPECT_EQ(n, good_.size() - 1);
      EXPECT_EQ(got.entries, kGood);
    } else {
      ExpectFellBack(got, damaged);
    }
    // Stops at the first bad offset; otherwise one fault could be reported once for each remaining
    // length.
    if (HasFailure()) return;
  }
}

TEST_F(PrefsDamageTest, SeededBitFlips) {
  // The fixed seed repeats the same flips on each run with a given standard library. Another
  // library may map the generator's output to other positions.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pos(0, good_.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  int rejected = 0, accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::string damaged = good_;
    const std::size_t at = pos(rng);
    // XOR with a single set bit flips exactly that bit: for '4' (0x34) and bit 0 the result is '5'
    // (0x35).
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit(rng)));
    SCOPED_TRACE("flip at " + std::to_string(at) + ": " + damaged.substr(at > 10 ? at - 10 : 0, 20));
    Loaded got = LoadDamaged(damaged);
    if (got.problems.empty()) {
      // A flip inside a string, a digit or a key name still parses; the
      // checksum must catch it, so what loads is exactly what was saved.
      ++accepted;
      EXPECT_EQ(got.entries, kGood) << "a flipped file changed the store without a word";
      EXPECT_TRUE(CorruptFiles(dir_).empty());
    } else {
      ++rejected;
      ExpectFellBack(got, damaged);
      // The reason is checked only when the independent parser takes the text too; for broken
      // syntax the store may word its rejection in many ways.
      if (DomStore(damaged)) {
        // What still parses as a flat store is caught by the checksum (or,
        // for a key flipped into its neighbour's name, the duplicate).
        EXPECT_TRUE(got.problems[0].find("checksum") != std::string::npos ||
                    got.problems[0].find("appears twice") != std::string::npos)
            << got.problems[0];
      }
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(rejected, 0);
  // Whitespace offers no way out either: no single flipped bit turns a space (0x20) or a newline
  // (0x0A) into another character that JSON accepts as whitespace.
  EXPECT_EQ(accepted, 0) << "no single-bit flip of a saved file leaves it valid";
}

// ---- the bad-input table: each row's decided outcome ----

struct InputCase {
  const char* name;
  std::string bytes;
  std::optional<Entries> accepted;  // nothing: rejected as damaged
  const char* why;                  // a fragment of the problem reported; with `accepted`, a partial load
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A row's fields select one of three outcomes: entries with an empty reason load cleanly, entries
// with a reason load in part, and no entries means that the file is rejected. The table is a
// static local, so it is built at first use and the returned reference stays valid.
const std::vector<InputCase>& InputCases() {
  // Clamp rows sit on either side of each limit: 2147483647 is taken silently, 2147483648 becomes
  // 2147483647 with a report. The text {"a": 1} is 8 bytes long, so a NUL after it is at offset 8,
  // and that row passes the length 9 to keep it. The 200000-level rows demand a decided result
  // where recursion could exhaust the stack.
  static const std::vector<InputCase> cases = {
      {"EmptyFile", "", std::nullopt, "the file is empty"},
      {"OnlyWhitespace", " \n\t\r\n", std::nullopt, "only whitespace"},
      {"Utf8BomBeforeObject", "\xEF\xBB\xBF{\"a\": 1}", Entries{{"a", 1}}, ""},
      {"BrokenBom", "\xEF\xBB{\"a\": 1}", std::nullopt, "BOM"},
      {"NaN", "{\"a\": NaN}", std::nullopt, "invalid literal"},
      {"Infinity", "{\"a\": Infinity}", std::nullopt, "invalid literal"},
      {"MinusInfinity", "{\"a\": -Infinity}", std::nullopt, "invalid number"},
      {"IntegerBeyond64BitsClamps", "{\"a\": 123456789012345678901234567890, \"k\": 1}", Entries{{"a", INT_MAX}, {"k", 1}},
       "(123456789012345678901234567890) is out of the int range; using 2147483647"},
      {"NegativeBeyond64BitsClamps", "{\"a\": -123456789012345678901234567890}", Entries{{"a", INT_MIN}},
       "using -2147483648"},
      {"Uint64MaxClamps", "{\"a\": 18446744073709551615, \"k\": 1}", Entries{{"a", INT_MAX}, {"k", 1}},
       "(18446744073709551615) is out of the int range"},
      {"JustAboveInt64Clamps", "{\"a\": 9223372036854775808}", Entries{{"a", INT_MAX}}, "out of the int range"},
      {"Int64MaxClamps", "{\"a\": 9223372036854775807}", Entries{{"a", INT_MAX}}, "out of the int range"},
      {"Int64MinClamps", "{\"a\": -9223372036854775808}", Entries{{"a", INT_MIN}}, "out of the int range"},
      {"JustAboveIntClamps", "{\"a\": 2147483648, \"b\": -2147483649}", Entries{{"a", INT_MAX}, {"b", INT_MIN}},
       "(-2147483649) is out of the int range"},
      {"IntLimitsAreTakenAsTheyAre", "{\"a\": 2147483647, \"b\": -2147483648}", Entries{{"a", INT_MAX}, {"b", INT_MIN}},
       ""},
      {"MinusZero", "{\"a\": -0}", Entries{{"a", 0}}, ""},
      // A value of the wrong kind costs its own key only.
      {"Float", "{\"a\": 1.5, \"k\": 1}", Entries{{"k", 1}}, "the value of \"a\" is the non-integer number 1.5"},
      {"WholeFloat", "{\"SaveSkinBought0\": 1.0, \"k\": 1}", Entries{{"k", 1}}, "non-integer number 1.0, expected an integer or a string; left out"},
      {"Exponent", "{\"a\": 1e3, \"k\": \"s\"}", Entries{{"k", std::string("s")}}, "non-integer number 1e3"},
      {"Boolean", "{\"k\": 2, \"SaveSkinBought0\": true}", Entries{{"k", 2}},
       "the value of \"SaveSkinBought0\" is the boolean true, expected an integer or a string; left out"},
      {"Null", "{\"a\": null, \"k\": 1}", Entries{{"k", 1}}, "is null"},
      {"ArrayValue", "{\"a\": [1, {\"b\": [2]}], \"k\": 1}", Entries{{"k", 1}}, "is an array"},
      {"ObjectValue", "{\"a\": {\"b\": 1, \"k\": 5}, \"k\": 1}", Entries{{"k", 1}}, "is an object"},
      {"SeveralOddValues", "{\"a\": true, \"b\": 0.5, \"k\": 1}", Entries{{"k", 1}}, "\"b\" is the non-integer number 0.5"},
      {"DuplicateKey", "{\"a\": 1, \"a\": 2}", std::nullopt, "\"a\" appears twice"},
      {"DuplicateOfALeftOutKey", "{\"a\": true, \"a\": 2}", std::nullopt, "\"a\" appears twice"},
      {"DeepArraysClosed", "{\"a\": " + Repeat("[", 200000) + Repeat("]", 200000) + ", \"k\": 1}", Entries{{"k", 1}},
       "is an array"},
      {"DeepArrays", "{\"a\": " + Repeat("[", 200000), std::nullopt, "not valid JSON"},
      {"DeepObjects", Repeat("{\"a\": ", 200000), std::nullopt, "not valid JSON"},
      {"DeepTopLevel", Repeat("[", 200000), std::nullopt, "the top level is an array"},
      {"InvalidUtf8InValue", "{\"a\": \"x\xC3(\"}", std::nullopt, "UTF-8"},
      {"InvalidUtf8InKey", "{\"\xFF\": 1}", std::nullopt, "UTF-8"},
      {"OverlongUtf8", "{\"a\": \"\xC0\xAF\"}", std::nullopt, "UTF-8"},
      {"LoneSurrogate", "{\"a\": \"\\ud800\"}", std::nullopt, "surrogate"},
      {"TrailingGarbage", "{\"a\": 1} x", std::nullopt, "expected end of input"},
      {"TwoObjects", "{\"a\": 1}{\"b\": 2}", std::nullopt, "expected end of input"},
      {"TrailingNul", std::string("{\"a\": 1}\0", 9), std::nullopt, "a NUL byte at offset 8"},
      {"ZeroFilledTail", "{\"a\": 1}" + std::string(64, '\0'), std::nullopt, "a NUL byte at offset 8"},
      {"TrailingWhitespace", "{\"a\": 1}\n\r\n  \t", Entries{{"a", 1}}, ""},
      {"TopLevelArray", "[{\"a\": 1}]", std::nullopt, "the top level is an array"},
      {"TopLevelString", "\"a\"", std::nullopt, "the top level is a string"},
      {"TopLevelNumber", "5", std::nullopt, "the top level is a number"},
      {"Comment", "{\"a\": 1 // coins\n}", std::nullopt, "invalid literal"},
      {"SingleQuotes", "{'a': 1}", std::nullopt, "invalid literal"},
      {"RawControlCharInString", "{\"a\": \"x\x01y\"}", std::nullopt, "control character"},
      {"EscapedNulInString", "{\"a\": \"x\\u0000y\"}", Entries{{"a", std::string("x\0y", 3)}}, ""},
      {"EmptyObject", "{}", Entries{}, ""},
  };
  return cases;
}

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class PrefsInputTest : public PrefsTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(PrefsInputTest, DecidedOutcome) {
  const InputCase& c = GetParam();
  // No row uses this key, so finding it shows that the backup was read, and its absence that the
  // main file was.
  const std::string backup = "{\"fromBackup\": 1}";
  fs::create_directories(dir_);
  WriteBytes(Main(), c.bytes);
  WriteBytes(Bak(), backup);
  Prefs p = Make();
  bool clean = p.Load();
  if (c.accepted && !*c.why) {
    EXPECT_TRUE(clean) << Joined(p.LoadProblems());
    EXPECT_EQ(p.All(), *c.accepted);
    // A clean load must leave the file as it was, including a BOM or trailing whitespace that a
    // save would not write that way.
    EXPECT_EQ(ReadBytes(Main()), c.bytes);
    EXPECT_TRUE(CorruptFiles(dir_).empty());
    EXPECT_FALSE(p.Dirty());
  } else if (c.accepted) {
    // Partial: the rest is used, the file stays, a copy of it as it was is
    // kept, and the next save writes a clean file.
    EXPECT_FALSE(clean);
    ASSERT_EQ(p.LoadProblems().size(), 1u) << Joined(p.LoadProblems());
    const std::string& problem = p.LoadProblems()[0];
    // rfind with position 0 looks at the start only, so this is a test for a prefix.
    EXPECT_EQ(problem.rfind(Main().string() + ": ", 0), 0u) << problem;
    EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    EXPECT_EQ(p.All(), *c.accepted);
    // A partial load keeps the file in place and sets a copy aside, whereas a rejected file is
    // itself moved.
    EXPECT_EQ(ReadBytes(Main()), c.bytes);
    auto aside = CorruptFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
    EXPECT_NE(problem.find("kept as " + aside[0].string()), std::string::npos) << problem;
    // Memory now differs from the file, by a key left out or a number clamped, so the store counts
    // as changed before anything is set.
    EXPECT_TRUE(p.Dirty());
    EXPECT_TRUE(p.Save());
    Loaded again = LoadDir(dir_);
    // The save wrote the reduced entries with a matching checksum, so the problem is reported once
    // and not at each start.
    EXPECT_TRUE(again.problems.empty()) << Joined(again.problems);
    EXPECT_EQ(again.entries, *c.accepted);
  } else {
    EXPECT_FALSE(clean);
    ASSERT_FALSE(p.LoadProblems().empty());
    const std::string& problem = p.LoadProblems()[0];
    EXPECT_NE(problem.find(Main().string() + ": "), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.why), std::string::npos) << problem;
    EXPECT_EQ(p.All(), (Entries{{"fromBackup", 1}}));
    auto aside = CorruptFiles(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), c.bytes);
  }
  // Holds for all three outcomes: the bytes could be read and a copy was kept, so no row blocks
  // saving.
  EXPECT_FALSE(p.Poisoned());
}

INSTANTIATE_TEST_SUITE_P(Rows, PrefsInputTest, ::testing::ValuesIn(InputCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the checksum ----

TEST_F(PrefsTest, ChecksumIsStoredButNeverShown) {
  SaveStore({{"coins", 5}, {"_data", std::string("{\"money\":100}")}});
  auto doc = nlohmann::json::parse(ReadBytes(Main()));
  ASSERT_TRUE(doc.contains(Prefs::kChecksumKey)) << doc.dump();
  // The expected text is computed from the entries alone, so the checksum does not cover its own
  // key.
  EXPECT_EQ(doc[Prefs::kChecksumKey], Prefs::ChecksumText({{"coins", 5}, {"_data", std::string("{\"money\":100}")}}));
  EXPECT_EQ(doc[Prefs::kChecksumKey].get<std::string>().rfind("crc32:", 0), 0u);

  Prefs p = Make();
  EXPECT_TRUE(p.Load()) << Joined(p.LoadProblems());
  // The key is taken out while loading. If it stayed, the entries would differ from what was saved
  // and the game could see it.
  EXPECT_FALSE(p.HasKey(Prefs::kChecksumKey));
  EXPECT_EQ(p.All(), (Entries{{"coins", 5}, {"_data", std::string("{\"money\":100}")}}));
  // The reserved key cannot be set: it would clash with the file's own.
  p.SetInt(Prefs::kChecksumKey, 1);
  p.SetString(Prefs::kChecksumKey, "x");
  EXPECT_FALSE(p.HasKey(Prefs::kChecksumKey));
  EXPECT_TRUE(LoggedError("reserved"));
}

TEST_F(PrefsTest, FileWithoutChecksumStillLoadsAndGainsOneOnSave) {
  fs::create_directories(dir_);
  const std::string before = "{\n  \"SaveSkinBought0\": 1,\n  \"_data\": \"{\\\"money\\\":7}\"\n}\n";
  WriteBytes(Main(), before);
  Prefs p = Make();
  EXPECT_TRUE(p.Load()) << Joined(p.LoadProblems());
  EXPECT_EQ(p.All(), (Entries{{"SaveSkinBought0", 1}, {"_data", std::string("{\"money\":7}")}}));
  // Lacking a checksum is not treated as a change, so loading such a file does not by itself call
  // for a save.
  EXPECT_FALSE(p.Dirty());
  ASSERT_TRUE(p.Save());
  EXPECT_NE(ReadBytes(Main()).find(Prefs::kChecksumKey), std::string::npos);
  // The backup is the earlier file byte for byte, not a version written anew with a checksum.
  EXPECT_EQ(ReadBytes(Bak()), before);
  EXPECT_EQ(LoadDir(dir_).entries, p.All());
}

// Edits that keep the file valid JSON of ints and strings: without the
// checksum each would load as different progress with no word.
TEST_F(PrefsTest, DamageThatStillParsesIsCaughtByTheChecksum) {
  const Entries kept{{"_data", std::string(R"({"money":4242,"level":3})")}, {"SaveSkinBought1", 1}};
  SaveStore(kept);
  const std::string good = ReadBytes(Main());
  struct Edit {
    const char* name;
    std::string from, to;
  };
  // Each edit leaves valid JSON of ints and strings. Renaming the checksum's key is the subtle
  // one: a file without that key normally loads, yet this one, with the checksum text under
  // another name, must be rejected.
  const Edit edits[] = {
      {"key inside the record", "\\\"money", "\\\"ioney"},
      {"the record's key", "\"_data\"", "\"_dat`\""},
      {"a digit", "4242", "4243"},
      {"an int value", "\"SaveSkinBought1\": 1", "\"SaveSkinBought1\": 0"},
      {"the checksum's key", "\"_checksum\"", "\"_checksuo\""},
      {"the checksum's value", "\"crc32:", "\"crc33:"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    std::string damaged = good;
    auto at = damaged.find(e.from);
    ASSERT_NE(at, std::string::npos) << good;
    damaged.replace(at, e.from.size(), e.to);
    // Makes sure that the edit is not caught by mere syntax, which would let the test pass without
    // the checksum doing anything.
    ASSERT_TRUE(DomStore(damaged).has_value()) << "the edit should still parse";
    fs::remove_all(dir_);
    SaveStore({{"older", 1}});
    // Gives the store a valid backup after a single save, before prefs.json is overwritten with
    // the damaged text.
    fs::copy_file(Main(), Bak());
    WriteBytes(Main(), damaged);
    Prefs p = Make();
    EXPECT_FALSE(p.Load());
    EXPECT_EQ(p.All(), (Entries{{"older", 1}})) << "the backup is used";
    ASSERT_EQ(CorruptFiles(dir_).size(), 1u);
    EXPECT_EQ(ReadBytes(CorruptFiles(dir_)[0]), damaged);
  }
}

// ---- directories in the way ----

class PrefsStrayDirTest : public PrefsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PrefsStrayDirTest, IsMovedAsideAndSavingWorks) {
  SaveStore({{"v", 1}});
  SaveStore({{"v", 2}});
  const fs::path stray = dir_ / GetParam();
  // Clears the backup file from the two saves; for the temporary names there is nothing to remove
  // and the call does nothing.
  fs::remove(stray);
  // The inner file makes the directory non-empty, so a rename onto it fails, and its content can
  // be checked afterwards.
  fs::create_directories(stray / "inner");
  WriteBytes(stray / "inner" / "keep", "x");

  // The first round has to move the directory away. The second shows that the name is free again,
  // as the count below stays at one.
  for (int save = 3; save <= 4; ++save) {
    Prefs p = Make();
    p.Load();
    EXPECT_FALSE(p.Poisoned()) << Joined(p.LoadProblems());
    p.SetInt("v", save);
    EXPECT_TRUE(p.Save()) << p.SaveError();
    EXPECT_TRUE(p.SaveError().empty());
    EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", save}}));
  }
  auto aside = CorruptFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].filename().string().rfind(std::string(GetParam()) + ".corrupt-", 0), 0u) << aside[0];
  EXPECT_EQ(ReadBytes(aside[0] / "inner" / "keep"), "x");
  // The second round replaced the file holding 3, so the backup rotated normally once the
  // directory was out of the way.
  EXPECT_EQ(LoadAlone(ReadBytes(Bak())).entries, (Entries{{"v", 3}}));
}

INSTANTIATE_TEST_SUITE_P(Names, PrefsStrayDirTest,
                         ::testing::Values("prefs.json.bak", "prefs.json.tmp", "prefs.json.bak.tmp"),
                         [](const auto& info) {
                           std::string n = info.param;
                           // gtest allows only letters, digits and underscores in test names, so
                           // the dots are replaced.
                           for (char& c : n) c = c == '.' ? '_' : c;
                           return n;
                         });

TEST_F(PrefsTest, DirectoryForTheBackupBehindAMissingMainFileIsMovedAside) {
  fs::create_directories(Bak() / "inner");
  Prefs p = Make();
  // False because no usable file was found. The directory can be moved, though, so unlike one at
  // prefs.json it does not block saving.
  EXPECT_FALSE(p.Load());
  EXPECT_FALSE(p.Poisoned());
  ASSERT_EQ(CorruptFiles(dir_).size(), 1u);
  EXPECT_TRUE(fs::is_directory(CorruptFiles(dir_)[0] / "inner"));
  p.SetInt("v", 1);
  EXPECT_TRUE(p.Save());
}

// ---- what a failed save reports ----

TEST_F(PrefsTest, SaveErrorIsShortAndClearedByAGoodSave) {
  FaultyFileSystem ffs;
  Prefs p = Make(ffs);
  p.Load();
  EXPECT_FALSE(p.Dirty());
  p.SetInt("v", 1);
  EXPECT_TRUE(p.Dirty());
  // Index 0 with FromThenOn covers the whole save, so its first step already meets a full disk.
  ffs.FailAt(0, Fault::DiskFull, Mode::FromThenOn);
  EXPECT_FALSE(p.Save());
  // Compared for equality: the text is the system's message alone, without a path or prefix, short
  // enough to show to a player.
  EXPECT_EQ(p.SaveError(), std::generic_category().message(ENOSPC));
  EXPECT_TRUE(p.Dirty()) << "still only in memory";
  ffs.Heal();
  EXPECT_TRUE(p.Save());
  EXPECT_TRUE(p.SaveError().empty());
  EXPECT_FALSE(p.Dirty());
}

TEST_F(PrefsTest, DanglingLinkAsDataDirIsNamedWithItsCause) {
  fs::create_directories(root_);
  const fs::path link = root_ / "linked";
  fs::create_symlink(root_ / "nowhere", link);
  // Both the link itself and a path below it must lead to the same message, naming the link as the
  // cause and not the missing child.
  for (const fs::path& dir : {link, link / "sub"}) {
    SCOPED_TRACE(dir.string());
    EXPECT_EQ(DataDirProblem(dir), link.string() + " is a symbolic link to " + (root_ / "nowhere").string() +
                                       ", which does not exist");
    Prefs p = Make(RealFileSystem(), dir);
    p.Load();
    p.SetInt("v", 1);
    EXPECT_FALSE(p.Save());
    EXPECT_NE(p.SaveError().find(link.string() + " is a symbolic link"), std::string::npos) << p.SaveError();
    EXPECT_TRUE(LoggedError("which does not exist"));
  }
  std::ofstream(root_ / "file") << "x";
  EXPECT_NE(DataDirProblem(root_ / "file" / "sub").find((root_ / "file").string() + " is a file"), std::string::npos);
  // The parent does not exist either, but it can be created, so an empty string, meaning no
  // problem, is returned.
  EXPECT_EQ(DataDirProblem(root_ / "fine" / "new"), "");
}

}  // namespace
}  // namespace trawl

namespace trawl {
namespace {

// ---- entries that are not regular files, and links ----

// What can sit where the store's files go. Each is made by `make` at a path.
struct OddEntry {
  const char* name;
  // `outside` is a path beyond the data directory for makers that need a link target; the others
  // ignore it.
  void (*make)(const fs::path& at, const fs::path& outside);
};

void MakeFifo(const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << at; }
void MakeLinkOut(const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }
void MakeLinkZero(const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }
// The FIFO lies outside the data directory, so only the link occupies the store's path and a check
// of the entry itself sees a link.
void MakeLinkFifo(const fs::path& at, const fs::path& outside) {
  MakeFifo(outside.string() + ".fifo", outside);
  fs::create_symlink(outside.string() + ".fifo", at);
}

const OddEntry kOddEntries[] = {
    {"Fifo", MakeFifo},
    {"LinkOutOfTheDataDir", MakeLinkOut},
    {"LinkToDevZero", MakeLinkZero},
    {"LinkToAFifo", MakeLinkFifo},
};

class PrefsOddEntryTest : public PrefsTest, public ::testing::WithParamInterface<std::tuple<OddEntry, const char*>> {
 protected:
  // Lies in the root, beside the data directory, so a write through a link would show up as
  // changed text here.
  fs::path Outside() const { return root_ / "outside.txt"; }
};

// Before: a FIFO blocked open() for ever, /dev/zero filled memory, and a link
// at the temporary name was written through, outside the data dir.
TEST_P(PrefsOddEntryTest, IsSetAsideAndNeverReadOrWrittenThrough) {
  const auto& [entry, name] = GetParam();
  SaveStore({{"v", 1}});
  SaveStore({{"v", 2}});
  const std::string outsideText = "not the game's";
  WriteBytes(Outside(), outsideText);
  // "own.tmp" is not a file name but selects the path this process's stores write to. That path
  // contains the process id, so it has to be asked for at run time.
  const fs::path at = std::string(name) == "own.tmp" ? Make().TempPath() : dir_ / name;
  // The maker needs a free path. For prefs.json and the backup this deletes a file that the two
  // saves made.
  fs::remove(at);
  entry.make(at, Outside());

  Prefs p = Make();
  p.Load();
  EXPECT_FALSE(p.Poisoned()) << Joined(p.LoadProblems());
  // prefs.json itself set aside falls back to the backup; anything else keeps prefs.json.
  const int expected = std::string(name) == "prefs.json" ? 1 : 2;
  EXPECT_EQ(p.GetInt("v"), expected) << Joined(p.LoadProblems());
  p.SetInt("v", 3);
  EXPECT_TRUE(p.Save()) << p.SaveError();

  EXPECT_EQ(ReadBytes(Outside()), outsideText) << "written through a link";
  // symlink_status does not follow links, so a link to a regular file would fail this check where
  // a plain status would pass.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Main())));
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 3}}));
  // The odd entry itself is kept, as it was, under a .corrupt- name.
  auto aside = CorruptFiles(dir_);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(aside[0].filename().string().rfind(at.filename().string() + ".corrupt-", 0), 0u) << aside[0];
  // What was set aside must still be the FIFO or the link itself, not a regular file copied from
  // it.
  EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(aside[0])));
  // extension() looks at the last dot only: a temporary name that was set aside ends in .corrupt-
  // and its timestamp, so it is not taken for a leftover.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().extension(), ".tmp") << "left behind: " << e.path();
}

// Four kinds of entry at five places give twenty tests.
INSTANTIATE_TEST_SUITE_P(Kinds, PrefsOddEntryTest,
                         ::testing::Combine(::testing::ValuesIn(kOddEntries),
                                            ::testing::Values("prefs.json", "prefs.json.bak", "prefs.json.tmp",
                                                              "prefs.json.bak.tmp", "own.tmp")),
                         [](const auto& info) {
                           std::string n = std::string(std::get<0>(info.param).name) + "_at_" + std::get<1>(info.param);
                           for (char& c : n) c = c == '.' ? '_' : c;
                           return n;
                         });

TEST_F(PrefsTest, FileBeyondTheReadLimitIsDamageNotRead) {
  SaveStore({{"v", 1}});
  SaveStore({{"v", 2}});
  // Sparse: as big as it claims without taking the disk or the test's time.
  fs::resize_file(Main(), FileSystem::kMaxReadBytes + 1);
  Prefs p = Make();
  EXPECT_FALSE(p.Load());
  // The backup's value, since the oversized main file was rejected.
  EXPECT_EQ(p.GetInt("v"), 1);
  ASSERT_FALSE(p.LoadProblems().empty());
  EXPECT_NE(p.LoadProblems()[0].find("larger than"), std::string::npos) << p.LoadProblems()[0];
  ASSERT_EQ(CorruptFiles(dir_).size(), 1u);
  // The full size shows that the file was moved whole and not cut down. Comparing sizes also
  // avoids reading it all back.
  EXPECT_EQ(fs::file_size(CorruptFiles(dir_)[0]), FileSystem::kMaxReadBytes + 1);
}

// Two stores on one data dir, saving in turn as two processes would, never
// share a file being written, and each save leaves a whole main file.
TEST_F(PrefsTest, FilesBeingWrittenAreNamedForTheProcess) {
  Prefs p = Make();
  p.Load();
  // The process id in the name keeps stores of two processes from writing to the same temporary
  // file.
  EXPECT_NE(p.TempPath().filename().string().find(std::to_string(::getpid())), std::string::npos);
  EXPECT_NE(p.TempPath(), dir_ / "prefs.json.tmp");
  // A crashed run's leftover under this process's name is replaced, not appended to.
  fs::create_directories(dir_);
  WriteBytes(p.TempPath(), std::string(100, 'x'));
  // The leftover is 100 bytes of 'x'. Had the save appended to it, prefs.json would start with
  // them and fail to parse.
  p.SetInt("v", 1);
  ASSERT_TRUE(p.Save()) << p.SaveError();
  EXPECT_EQ(LoadDir(dir_).entries, (Entries{{"v", 1}}));
  EXPECT_FALSE(fs::exists(p.TempPath()));
  // Leftovers of other processes are dropped at the next load.
  WriteBytes(dir_ / "prefs.json.999999.tmp", "x");
  WriteBytes(dir_ / "prefs.json.bak.999999.tmp", "x");
  Prefs q = Make();
  // Dropping leftovers is routine and not a problem to report, so the load still succeeds.
  EXPECT_TRUE(q.Load()) << Joined(q.LoadProblems());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.999999.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json.bak.999999.tmp"));
}

}  // namespace
}  // namespace trawl

namespace trawl {
namespace {

// The checksum covers the values as read: an odd key added beside it costs
// only itself, while one of the file's own values turned odd is damage.
TEST_F(PrefsTest, ChecksumJudgesTheValuesAsRead) {
  SaveStore({{"v", 1}, {"w", 2}});
  SaveStore({{"v", 3}, {"w", 4}});
  const std::string saved = ReadBytes(Main());
  struct Case {
    const char* name;
    std::string from, to;
    Entries want;
    bool damaged;
  };
  // In the first row the boolean is left out, v = 3 and w = 4 remain and the checksum still
  // matches. In the second 3.0 is left out, so v is missing from the sum. In the third 4294967296
  // is clamped to 2147483647, which no longer matches 4.
  const Case cases[] = {
      {"OddKeyAddedByHand", "{", "{\n  \"SaveSkinBought0\": true,", {{"v", 3}, {"w", 4}}, false},
      {"OwnValueMadeAFloat", "\"v\": 3", "\"v\": 3.0", {{"v", 1}, {"w", 2}}, true},
      {"OwnValueMadeHuge", "\"w\": 4", "\"w\": 4294967296", {{"v", 1}, {"w", 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = saved;
    ASSERT_NE(text.find(c.from), std::string::npos);
    // Replaces the first match only; for "{" that is the file's opening brace, so the odd key
    // lands in front of the saved ones.
    text.replace(text.find(c.from), c.from.size(), c.to);
    // Rebuilding both files clears what the previous case set aside and puts v = 1, w = 2 back
    // into the backup.
    fs::remove_all(dir_);
    SaveStore({{"v", 1}, {"w", 2}});
    SaveStore({{"v", 3}, {"w", 4}});
    WriteBytes(Main(), text);
    Loaded got = LoadDir(dir_);
    EXPECT_EQ(got.entries, c.want) << Joined(got.problems);
    ASSERT_FALSE(got.problems.empty());
    // Checks both directions: damage must mention the checksum, and the odd key must not.
    EXPECT_EQ(got.problems[0].find("checksum") != std::string::npos, c.damaged) << got.problems[0];
    // One file either way: a copy when the odd key was left out, the moved original when the file
    // was rejected.
    ASSERT_EQ(CorruptFiles(dir_).size(), 1u);
    EXPECT_EQ(ReadBytes(CorruptFiles(dir_)[0]), text);
  }
}

}  // namespace
}  // namespace trawl
