// A thin layer over malloc that records every block it hands out in a table of TRACKED_SLOTS
// slots, so that whatever is left at exit is freed in one sweep and an imbalance is reported.
// Slot TRACKED_SLOTS - 1 is the overflow slot: it takes a block only when every other slot is in
// use, and a later block replaces it there (the replaced block is then never freed, and the
// report at exit shows it).
#pragma once

#include <cstdint>

constexpr int TRACKED_SLOTS = 7000;
constexpr int TRACKED_OVERFLOW_SLOT = TRACKED_SLOTS - 1;

struct TrackedBlock {
    void* pointer = nullptr;  // null: the slot is free
    int32_t size = 0;
};

// Makes the table, every slot free. First thing at start-up.
void InitTrackedHeap();
// A block of size bytes, recorded; null when it cannot be allocated (nothing is recorded), when
// size is negative, or outside InitTrackedHeap .. CloseTrackedHeap.
void* TrackedAlloc(int32_t size);
// Frees the block, and forgets it when the table holds it. Null does nothing.
void TrackedFree(void* pointer);
// Size 0 frees the block as TrackedFree does and gives null. Otherwise the block grows or shrinks
// and its slot follows it; a null pointer allocates. Null, with the block left as it was, when the
// reallocation fails or the table does not hold the pointer.
void* TrackedRealloc(void* pointer, int32_t size);
// Frees the block of every regular slot in use; the overflow slot is not visited.
void FreeAllTracked();
// Shows the leak report when the bookkeeping does not balance (a message box with no owner,
// "Memory not freed: N bytes " captioned "GALLOC manager"), then frees the table.
void CloseTrackedHeap();

// The bytes recorded as allocated and not yet freed.
int64_t TrackedOutstandingBytes();
