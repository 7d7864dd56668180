// A bounded, unordered list of pointers: the quest's dynamic objects (pick-ups, stingers, shots)
// live in these. Items stay dense at the front; a removal moves the last item into the hole, so
// the order is not kept.
#pragma once

#include <cstdint>

struct PointerList {
    void** items = nullptr;  // capacity places; those from count on hold null
    int16_t capacity = 0;
    int16_t count = 0;
};

// Predicates answer nonzero for yes. Visitors are called the same way; their result is ignored.
// The user value is pointer-sized so that a caller can pass the address of what it compares with.
using PointerPredicate = int16_t (*)(void* item, intptr_t user);
using PointerVisitor = int16_t (*)(void* item, intptr_t user);

// Makes room for capacity items, all null. A capacity below 1 or a failed allocation leaves an
// empty list of capacity 0, whose pushes fail.
void CreatePointerList(PointerList* list, int16_t capacity);
// Frees the items first when freeItems is 1 (they must come from malloc), then the array; the
// list is left empty with capacity 0 until it is created again.
void FreePointerList(PointerList* list, int16_t freeItems);

// The new count, or -1 when the list is full (it is left as it was).
int16_t PushPointer(PointerList* list, void* item);
// Removes the item at its lowest index, freeing it when freeIt is 1; the new count, or -1 when
// the item is not in the list.
int16_t RemovePointer(PointerList* list, void* item, int16_t freeIt);
// The same for the first item the predicate accepts; -1 when there is none.
int16_t RemoveFirstPointerIf(PointerList* list, PointerPredicate predicate, intptr_t user, int16_t freeIt);
// Removes every item the predicate accepts; an item moved into a freed place is tested too.
void RemovePointersIf(PointerList* list, PointerPredicate predicate, intptr_t user, int16_t freeThem);
// Visits items 0, 1, ... while the index is below the count, which is read again before each
// call: a visitor that removes its own item makes the walk skip the item moved into its place.
// Returns the count at the end.
int16_t ForEachPointer(PointerList* list, PointerVisitor visitor, intptr_t user);
// The first (or, searching from the top, the last) item the predicate accepts, with its index in
// *index (when index is not null); null and -1 when there is none.
void* FindPointer(const PointerList* list, PointerPredicate predicate, intptr_t user, int16_t* index);
void* FindLastPointer(const PointerList* list, PointerPredicate predicate, intptr_t user, int16_t* index);
// The item at index; null when the index is negative or not below the count.
void* GetPointerAt(const PointerList* list, int16_t index);
