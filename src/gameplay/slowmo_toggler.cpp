/*
 * Sets the global time scale to a quarter or back to one on a "Slowmo" message.
 */
#include "gameplay/slowmo_toggler.h"

#include "platform/engine.h"
#include "platform/fields.h"

namespace trawl {

void SlowmoToggler::Slowmo(bool slowmo) { Time::SetTimeScale(slowmo ? kSlowScale : 1.0f); }

void SlowmoToggler::Fields(FieldTable<SlowmoToggler>& t) { t.Message("Slowmo", &SlowmoToggler::Slowmo); }

}  // namespace trawl
