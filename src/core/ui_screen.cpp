/*
 * Supplies the default Prepare, a coroutine that ends without waiting.
 */
#include "core/ui_screen.h"

namespace trawl {

Sequence UIScreen::Prepare() { co_return; }

}  // namespace trawl
