#include "platform/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/mman.h>
#include <unistd.h>
#define TRAWL_HEAP_PAGES_SEEN 1
#endif

namespace trawl {
namespace {

#ifdef TRAWL_HEAP_PAGES_SEEN
// The whole pages strictly inside [from, to).
struct PageRun {
  uintptr_t first = 0;
  size_t pages = 0;
};

PageRun WholePagesIn(uintptr_t from, uintptr_t to, size_t page) {
  const uintptr_t first = (from + page - 1) / page * page;
  const uintptr_t end = to / page * page;
  return end > first ? PageRun{first, (end - first) / page} : PageRun{};
}

// How many pages of the runs are in memory; `scratch` holds the answer
// (made beforehand, so that asking allocates nothing).
size_t Resident(const std::vector<PageRun>& runs, size_t page, std::vector<unsigned char>& scratch) {
  size_t n = 0;
  for (const PageRun& r : runs) {
    if (mincore(reinterpret_cast<void*>(r.first), r.pages * page, scratch.data()) != 0) return SIZE_MAX;
    for (size_t i = 0; i < r.pages; ++i) n += scratch[i] & 1;
  }
  return n;
}
#endif

// A stage's objects are many small blocks. Freeing most of them while a few
// stay leaves free stretches between live blocks: the allocator keeps those
// in memory, and only handing them back returns them.
TEST(ReturnFreeHeap, FreedStretchesBetweenLiveBlocksLeaveMemory) {
#ifndef TRAWL_HEAP_PAGES_SEEN
  GTEST_SKIP() << "only glibc's own allocator hands free pages back (not the sanitizers')";
#else
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Past the per-thread caches of small sizes, so freed neighbours merge
  // into one free stretch, and far below the size given a mapping of its own.
  constexpr size_t kBlock = 2000, kCount = 2048, kKeepEvery = 32;
  std::vector<char*> blocks(kCount);
  for (char*& b : blocks) {
    b = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(b, nullptr);
    std::memset(b, 7, kBlock);
  }
  // The stretches to be freed: between two kept blocks that lie in order,
  // one after the other in the heap (blocks that went into older holes do not count).
  std::vector<PageRun> runs;
  size_t pages = 0;
  for (size_t k = 0; k + kKeepEvery < kCount; k += kKeepEvery) {
    const auto lo = reinterpret_cast<uintptr_t>(blocks[k]) + kBlock;
    const auto hi = reinterpret_cast<uintptr_t>(blocks[k + kKeepEvery]);
    if (hi <= lo || hi - lo > 2 * kKeepEvery * kBlock) continue;
    if (PageRun r = WholePagesIn(lo, hi, page); r.pages) {
      runs.push_back(r);
      pages += r.pages;
    }
  }
  ASSERT_GT(pages, 200u) << "the blocks did not lie together in the heap";
  std::vector<unsigned char> scratch(2 * kKeepEvery * kBlock / page + 1);

  for (size_t i = 0; i < kCount; ++i)
    if (i % kKeepEvery) std::free(blocks[i]);
  EXPECT_EQ(Resident(runs, page, scratch), pages) << "freed, the stretches stay in memory";

  ReturnFreeHeap();
  // The allocator keeps its own notes at each stretch's two ends: a page each at most.
  EXPECT_LE(Resident(runs, page, scratch), 2 * runs.size());

  for (size_t i = 0; i < kCount; i += kKeepEvery) std::free(blocks[i]);
#endif
}

}  // namespace
}  // namespace trawl
