// The saved-progress decoder: any text as the "_data" record. It must never
// throw; whatever it accepts is held to the game's ranges and writes back as a
// complete record that decodes to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using trawl::UserData;
  const std::string text(reinterpret_cast<const char*>(data), size);
  UserData d;
  std::string problem;
  UserData::DecodeNotes notes;
  bool ok = false;
  try {
    ok = UserData::FromJson(text, &d, &problem, &notes);
  } catch (...) {
    std::abort();  // a throw here once left the boot on "Loading..." for good
  }
  if (!ok) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (d.level < 1 || d.money < 0 || d.upgradeIncome < 1 || d.upgradeIncome > 10 || d.upgradeRange < 1 ||
      d.upgradeRange > 10 || d.skinUsed < 0 || d.skinUsed > 5 || d.totalSkin < 0 || d.winLevel < 0 || d.skinUnlock < 0)
    std::abort();
  UserData again;
  UserData::DecodeNotes againNotes;
  if (!UserData::FromJson(d.ToJson(), &again, &problem, &againNotes)) std::abort();
  if (again.ToJson() != d.ToJson()) std::abort();
  if (!againNotes.unknownKeys.empty() || !againNotes.missingKeys.empty() || !againNotes.clamped.empty()) std::abort();
  return 0;
}
