#include "core/user_data.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/json_depth.h"
#include "platform/log.h"
#include "platform/player_prefs.h"

namespace trawl {

namespace {
using OJson = nlohmann::ordered_json;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// The range each int can take in a game: what a stored record is held to.
struct Range {
  int lo, hi;
};

// A field left out here is neither saved nor loaded. Adding one makes older records report a
// missing key, so their text is kept aside once they are loaded. The callback must accept both
// bool& and int&.
template <class F>
void ForEachField(UserData& d, F&& f) {
  // FromJson does not read the range of a bool, so 0 to 0 restricts nothing here.
  f("sound", d.sound, Range{0, 0});
  f("vibrate", d.vibrate, Range{0, 0});
  f("BGM", d.BGM, Range{0, 0});
  f("tutorial", d.tutorial, Range{0, 0});
  f("skinUsed", d.skinUsed, Range{0, 5});
  f("totalSkin", d.totalSkin, Range{0, kIntMax});
  f("level", d.level, Range{1, kIntMax});
  f("winLevel", d.winLevel, Range{0, kIntMax});
  f("skinUnlock", d.skinUnlock, Range{0, kIntMax});
  f("money", d.money, Range{0, kIntMax});
  f("upgradeIncome", d.upgradeIncome, Range{1, 10});
  f("upgradeRange", d.upgradeRange, Range{1, 10});
}

// Escapes everything outside ASCII and replaces invalid UTF-8 instead of throwing, so a damaged
// key name can still be put in a warning.
std::string Quoted(const std::string& key) {
  return OJson(key).dump(-1, ' ', true, OJson::error_handler_t::replace);
}

// A field's value for a message: short, whatever it holds (nesting is
// bounded before this runs, so dumping cannot go deep).
std::string Shown(const nlohmann::json& x) {
  std::string text = x.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ", ") + Quoted(k);
  return out;
}

// Keeps `value` under the first damaged key that is free (or that already
// holds the same value, so rereading one record never piles up copies).
std::string KeepAside(Prefs& p, const Prefs::Value& value) {
  // If "_data.damaged" holds something else, the next try is "_data.damaged.2". The comparison
  // includes the type, so the number 5 and the text "5" count as different.
  for (int n = 1;; ++n) {
    std::string key = n == 1 ? std::string(UserData::kDamagedKey) : std::string(UserData::kDamagedKey) + "." + std::to_string(n);
    auto it = p.All().find(key);
    if (it != p.All().end()) {
      if (it->second == value) return key;
      continue;
    }
    if (const int* i = std::get_if<int>(&value)) p.SetInt(key, *i);
    else p.SetString(key, std::get<std::string>(value));
    // Flushed right away, so the copy does not depend on a later save of the record.
    PlayerPrefs::SaveNow();
    return key;
  }
}
}  // namespace

std::string UserData::ToJson() const {
  OJson j = OJson::object();
  // The cast is there because ForEachField takes a mutable record; this callback only reads.
  // Ranges are ignored, so values are written as they are and clamped only on loading.
  ForEachField(const_cast<UserData&>(*this), [&](const char* key, auto& v, Range) { j[key] = v; });
  return j.dump();
}

std::pair<int, int> UserData::RangeOf(std::string_view key) {
  std::pair<int, int> out{kIntMin, kIntMax};
  UserData d;
  ForEachField(d, [&](const char* name, auto&, Range range) {
    if (name == key && range.hi > range.lo) out = {range.lo, range.hi};
  });
  return out;
}

bool UserData::FromJson(const std::string& text, UserData* out, std::string* problem, DecodeNotes* notes) {
  // The record is flat: anything nested is damage, however deep it goes.
  if (JsonNestingTooDeep(text, 16)) {
    *problem = "nested too deeply to be a record";
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::out_of_range& e) {
    *problem = std::string("a number is beyond what a double holds: ") + e.what();  // 1e400
    return false;
  } catch (const nlohmann::json::exception& e) {
    *problem = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!j.is_object()) {
    *problem = "not a JSON object";
    return false;
  }
  DecodeNotes found;
  std::set<std::string> known;
  UserData d;
  // Each field on its own: one of the wrong type keeps its fresh value and
  // the others still count.
  ForEachField(d, [&](const char* key, auto& v, Range range) {
    known.insert(key);
    auto it = j.find(key);
    if (it == j.end()) {
      found.missingKeys.push_back(key);
      return;
    }
    const auto& x = *it;
    using V = std::decay_t<decltype(v)>;
    auto wrong = [&](const char* expected) {
      found.wrongType.push_back(Quoted(key) + " is " + Shown(x) + ", not " + expected + " (fresh value " +
                                OJson(v).dump() + " used)");
    };
    if constexpr (std::is_same_v<V, bool>) {
      if (!x.is_boolean()) wrong("a boolean");
      else v = x.get<bool>();
    } else {
      // Digits beyond 64 bits arrive as a float; a whole number is still an integer to clamp.
      bool wholeFloat = x.is_number_float() && std::isfinite(x.get<double>()) &&
                        std::trunc(x.get<double>()) == x.get<double>();
      if (!x.is_number_integer() && !wholeFloat) {
        wrong("an integer");
        return;
      }
      long double wide = wholeFloat               ? static_cast<long double>(x.get<double>())
                         : x.is_number_unsigned() ? static_cast<long double>(x.get<std::uint64_t>())
                                                  : static_cast<long double>(x.get<std::int64_t>());
      if (wide < range.lo || wide > range.hi) {
        v = wide < range.lo ? range.lo : range.hi;
        found.clamped.push_back(std::string("\"") + key + "\" is " + x.dump() + ", outside " +
                                (range.hi == kIntMax ? std::to_string(range.lo) + " and up"
                                                     : std::to_string(range.lo) + " to " + std::to_string(range.hi)) +
                                "; using " + std::to_string(v));
      } else {
        v = static_cast<int>(wide);
      }
    }
  });
  for (const auto& [key, value] : j.items())
    if (!known.count(key)) found.unknownKeys.push_back(key);
  *out = d;
  if (notes) *notes = std::move(found);
  return true;
}

// The store writes at the end of the frame: whatever the game changed in one
// frame (a price and the level it bought, a level and its coins) reaches the
// disk in one crash-safe write, never as two with a gap between.
void UserData::Save() const { PlayerPrefs::Store().SetString(kKey, ToJson()); }

UserData UserData::Load() {
  Prefs& p = PlayerPrefs::Store();
  auto stored = p.All().find(kKey);
  if (stored == p.All().end()) return UserData();
  const Prefs::Value value = stored->second;
  std::string problem;
  UserData d;
  DecodeNotes notes;
  bool ok = false;
  std::optional<std::string> kept;  // what to keep aside when it is not `value` itself
  if (const std::string* text = std::get_if<std::string>(&value)) {
    if (text->empty()) return UserData();
    try {
      ok = FromJson(*text, &d, &problem, &notes);
    } catch (const std::exception& e) {
      problem = e.what();
    }
  } else {
    // The number as the file held it: the store clamps what an int cannot hold.
    kept = p.OriginalText(kKey);
    problem = "it is the number " + kept.value_or(std::to_string(std::get<int>(value))) + ", not the record's text";
  }
  if (!ok) {
    // Keep the damaged value where the next save cannot touch it.
    std::string aside = KeepAside(p, kept ? Prefs::Value(*kept) : value);
    Log::Warning("saved progress could not be read (" + problem + "); kept it under \"" + aside +
                 "\" and started fresh");
    return UserData();
  }
  if (!notes.unknownKeys.empty() || !notes.missingKeys.empty() || !notes.wrongType.empty()) {
    // A damaged key name reads as one unknown and one missing key: the value
    // is still in the text, so keep the text before a save replaces it.
    std::string aside = KeepAside(p, value);
    std::string what;
    if (!notes.unknownKeys.empty()) what = "unknown keys " + Joined(notes.unknownKeys);
    if (!notes.missingKeys.empty())
      what += (what.empty() ? "" : " and ") + std::string("no ") + Joined(notes.missingKeys) + " (fresh values used)";
    if (!what.empty()) Log::Warning("saved progress has " + what + "; kept its text under \"" + aside + "\"");
    for (const std::string& w : notes.wrongType)
      Log::Warning("saved progress: " + w + "; kept its text under \"" + aside + "\"");
  }
  for (const std::string& c : notes.clamped) Log::Warning("saved progress: " + c);
  return d;
}

}  // namespace trawl
