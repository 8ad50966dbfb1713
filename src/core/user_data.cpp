#include "core/user_data.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/player_prefs.h"

namespace trawl {

namespace {
using OJson = nlohmann::ordered_json;

template <class F>
void ForEachField(UserData& d, F&& f) {
  f("sound", d.sound);
  f("vibrate", d.vibrate);
  f("BGM", d.BGM);
  f("tutorial", d.tutorial);
  f("skinUsed", d.skinUsed);
  f("totalSkin", d.totalSkin);
  f("level", d.level);
  f("winLevel", d.winLevel);
  f("skinUnlock", d.skinUnlock);
  f("money", d.money);
  f("upgradeIncome", d.upgradeIncome);
  f("upgradeRange", d.upgradeRange);
}
}  // namespace

std::string UserData::ToJson() const {
  OJson j = OJson::object();
  ForEachField(const_cast<UserData&>(*this), [&](const char* key, auto& v) { j[key] = v; });
  return j.dump();
}

bool UserData::FromJson(const std::string& text, UserData* out, std::string* problem) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    *problem = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!j.is_object()) {
    *problem = "not a JSON object";
    return false;
  }
  UserData d;
  bool ok = true;
  ForEachField(d, [&](const char* key, auto& v) {
    if (!ok || !j.contains(key)) return;  // a missing key keeps its fresh value
    const auto& x = j[key];
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<V, bool>) {
      if (!x.is_boolean()) {
        ok = false;
        *problem = std::string("\"") + key + "\" is not a boolean";
      } else v = x.get<bool>();
    } else {
      // Digits beyond 64 bits arrive as a float; a whole number is still an integer to clamp.
      bool wholeFloat = x.is_number_float() && std::isfinite(x.get<double>()) &&
                        std::trunc(x.get<double>()) == x.get<double>();
      if (!x.is_number_integer() && !wholeFloat) {
        ok = false;
        *problem = std::string("\"") + key + "\" is not an integer";
        return;
      }
      long double wide = wholeFloat               ? static_cast<long double>(x.get<double>())
                         : x.is_number_unsigned() ? static_cast<long double>(x.get<uint64_t>())
                                                  : static_cast<long double>(x.get<int64_t>());
      if (wide > std::numeric_limits<int>::max()) v = std::numeric_limits<int>::max();
      else if (wide < std::numeric_limits<int>::min()) v = std::numeric_limits<int>::min();
      else v = static_cast<int>(wide);
    }
  });
  if (!ok) return false;
  *out = d;
  return true;
}

void UserData::Save() const {
  Prefs& p = PlayerPrefs::Store();
  p.SetString(kKey, ToJson());
  p.Save();
}

UserData UserData::Load() {
  Prefs& p = PlayerPrefs::Store();
  std::string text = p.GetString(kKey, "");
  if (text.empty()) return UserData();
  UserData d;
  std::string problem;
  if (FromJson(text, &d, &problem)) return d;
  // Keep the damaged text where the next save cannot touch it.
  Log::Warning("saved progress could not be read (" + problem + "); kept it under \"" + kDamagedKey +
               "\" and started fresh");
  p.SetString(kDamagedKey, text);
  p.Save();
  return UserData();
}

}  // namespace trawl
