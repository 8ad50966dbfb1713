#pragma once
// The player's progress and settings, stored as one compact JSON record under
// the preferences key "_data".
#include <string>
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
  // Where a stored record that could not be read is kept, untouched.
  static constexpr const char* kDamagedKey = "_data.damaged";

  // Writes the record under "_data" and flushes the store to disk.
  void Save() const;
  // Reads "_data": missing or empty gives a fresh record (not stored until the
  // first save). A record that lacks keys takes the fresh value for each; extra
  // keys are ignored; ints beyond 32 bits are clamped. Text that is not a JSON
  // object of the right types is copied to "_data.damaged" (with a warning)
  // and a fresh record is used.
  static UserData Load();

  std::string ToJson() const;
  // Parses stored text; false (with what was wrong) when it cannot be used.
  static bool FromJson(const std::string& text, UserData* out, std::string* problem);
};

}  // namespace trawl
