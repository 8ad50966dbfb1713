#include "platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace trawl {

void ReturnFreeHeap() {
#if defined(__GLIBC__)
  // 0: keep no spare room at the heap's top either; the next stage's build
  // asks for what it needs.
  malloc_trim(0);
#endif
}

}  // namespace trawl
