#pragma once
// The heap's free pages, handed back.

namespace trawl {

// Gives the pages of freed heap memory back to the system, wherever in the
// heap they lie. The allocator keeps what is freed for reuse, and a free
// stretch between blocks still in use stays resident, so without this a
// long session holds as much as its most demanding moment ever needed (the
// largest stage it has played) however small what it holds now. It walks
// the allocator's free lists: call it at a pause, such as between stages,
// not every frame. Where the allocator cannot do this it does nothing.
void ReturnFreeHeap();

}  // namespace trawl
