/*
 * Wraps malloc, free and realloc so that each block's pointer and size go into a fixed table and a
 * running byte count. Every entry point treats an empty table as closed, so InitTrackedHeap must
 * run first. CloseTrackedHeap reports any bytes still counted, then empties the table.
 */
#include "shell/tracked_heap.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/window/window.h"

namespace {

std::vector<TrackedBlock> table;  // empty outside InitTrackedHeap .. CloseTrackedHeap
// The sum of the recorded sizes. It is held in 64 bits so that many int32 sizes have room to add
// up.
int64_t outstanding = 0;

// A linear scan that returns the first slot holding pointer. A null pointer would match a free
// slot, so both callers reject null before calling.
TrackedBlock* FindSlot(void* pointer) {
    for (TrackedBlock& slot : table) {
        if (slot.pointer == pointer) return &slot;
    }
    return nullptr;
}

// The table must not be empty here. TrackedAlloc checks this before calling.
TrackedBlock* FreeSlot() {
    for (int i = 0; i < TRACKED_OVERFLOW_SLOT; ++i) {
        if (!table[i].pointer) return &table[i];
    }
    return &table[TRACKED_OVERFLOW_SLOT];  // a block already there is forgotten, still counted
}

}  // namespace

void InitTrackedHeap() {
    table.assign(TRACKED_SLOTS, TrackedBlock{});
    outstanding = 0;
}

void* TrackedAlloc(int32_t size) {
    if (table.empty() || size < 0) return nullptr;
    void* pointer = std::malloc(static_cast<size_t>(size));
    if (!pointer) return nullptr;
    *FreeSlot() = TrackedBlock{pointer, size};
    outstanding += size;
    return pointer;
}

void TrackedFree(void* pointer) {
    if (!pointer) return;
    if (TrackedBlock* slot = table.empty() ? nullptr : FindSlot(pointer)) {
        outstanding -= slot->size;
        *slot = TrackedBlock{};
    }
    std::free(pointer);
}

void* TrackedRealloc(void* pointer, int32_t size) {
    if (!pointer) return TrackedAlloc(size);
    if (size == 0) {
        TrackedFree(pointer);
        return nullptr;
    }
    TrackedBlock* slot = table.empty() ? nullptr : FindSlot(pointer);
    if (!slot || size < 0) return nullptr;
    void* moved = std::realloc(pointer, static_cast<size_t>(size));
    if (!moved) return nullptr;
    // The count moves by the difference in size: a 100-byte block resized to 40 subtracts 60.
    outstanding += int64_t{size} - slot->size;
    *slot = TrackedBlock{moved, size};
    return moved;
}

void FreeAllTracked() {
    // Bounding the loop by the table's size makes a call after CloseTrackedHeap a no-op.
    for (int i = 0; i < static_cast<int>(table.size()) && i < TRACKED_OVERFLOW_SLOT; ++i) {
        if (table[i].pointer) TrackedFree(table[i].pointer);
    }
}

void CloseTrackedHeap() {
    if (outstanding != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Memory not freed: %" PRId64 " bytes ", outstanding);
        plat::MessageBox(nullptr, text, "GALLOC manager", plat::MB_OK);  // no owner, no icon
    }
    table.clear();
    table.shrink_to_fit();
    outstanding = 0;
}

int64_t TrackedOutstandingBytes() {
    return outstanding;
}
