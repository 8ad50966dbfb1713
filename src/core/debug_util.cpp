/*
 * Forwards the flag calls to PrefsExt, so they work on the same stored keys whether or not
 * isDebugBuild is set.
 */
#include "core/debug_util.h"

#include "core/prefs_ext.h"

namespace trawl {

void DebugUtil::SetBool(const std::string& name, bool value) { PrefsExt::SetBool(name, value); }
bool DebugUtil::GetBool(const std::string& name) { return PrefsExt::GetBool(name); }
bool DebugUtil::GetBool(const std::string& name, bool defaultValue) { return PrefsExt::GetBool(name, defaultValue); }

}  // namespace trawl
