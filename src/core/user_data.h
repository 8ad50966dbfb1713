#pragma once
// The player's progress and settings, stored as one compact JSON record under
// the preferences key "_data".
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trawl {

class UserData {
 public:
  bool sound = true;
  bool vibrate = true;
  bool BGM = true;
  bool tutorial = true;
  int skinUsed = 0;
  int totalSkin = 0;
  int level = 1;
  int winLevel = 0;
  int skinUnlock = 0;
  int money = 100;
  int upgradeIncome = 1;
  int upgradeRange = 1;

  static constexpr const char* kKey = "_data";
  // Where a stored record that could not be read, or not all of it, is kept
  // untouched; a later one goes under "_data.damaged.2", ".3"... so none is
  // ever overwritten.
  static constexpr const char* kDamagedKey = "_data.damaged";

  // Puts the record under "_data"; the store writes it to disk by the end of
  // the frame (and on quit).
  void Save() const;
  // Reads "_data": missing or empty gives a fresh record (not stored until the
  // first save). Anything else that is not a record of the right types (not
  // JSON, a number too big for a double, a number under "_data"...) is kept
  // under a damaged key as it was written, with one warning, and a fresh
  // record is used. A record with unknown or missing keys, or with fields of
  // the wrong type ("money": 5.5), is used as far as it goes (each such field
  // keeps its fresh value, with a warning naming it), and its text is kept
  // aside too. Values outside what the game can produce are clamped, with a
  // warning naming each field.
  static UserData Load();

  std::string ToJson() const;

  // What decoding found beyond a plain, complete record.
  struct DecodeNotes {
    std::vector<std::string> unknownKeys;  // keys that are no field
    std::vector<std::string> missingKeys;  // fields absent (their fresh value is used)
    std::vector<std::string> clamped;      // one message per field brought into range
    std::vector<std::string> wrongType;    // one message per field of the wrong type (its fresh value is used)
  };
  // Parses stored text, each field on its own; false (with what was wrong)
  // only when the text is no JSON object at all.
  // Never throws. The ranges: level >= 1, upgrades 1 to 10, skinUsed 0 to 5,
  // money and the counters >= 0.
  static bool FromJson(const std::string& text, UserData* out, std::string* problem, DecodeNotes* notes = nullptr);
  // The range a stored field ("money", "upgradeRange", ...) is held to when
  // read; a writer from outside the game (the driver's `set`) is held to it
  // too. {lo, hi}; an unknown key or a flag field takes any int.
  static std::pair<int, int> RangeOf(std::string_view key);
};

}  // namespace trawl
