/*
 * Keeps each list dense: pushes append at count, and every removal goes through RemoveAt, which
 * frees the item on request and fills the hole with the last item. Searches and removals scan from
 * index 0 upward; FindLastPointer scans from count - 1 down. Items are freed only when the caller
 * passes 1.
 */
#include "shell/pointer_list.h"

#include <cstdlib>

namespace {

// Takes the item at index out: freed when asked, the last item moved into its place.
int16_t RemoveAt(PointerList* list, int16_t index, int16_t freeIt) {
    if (freeIt == 1) std::free(list->items[index]);
    // Example: with count 5 and index 1, item 4 moves to place 1, place 4 is cleared and the count
    // becomes 4; with index 4 the item is copied onto itself and then cleared.
    const int16_t last = static_cast<int16_t>(list->count - 1);
    list->items[index] = list->items[last];
    list->items[last] = nullptr;
    list->count = last;
    return list->count;
}

}  // namespace

void CreatePointerList(PointerList* list, int16_t capacity) {
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
    // A zero or negative capacity leaves items null, which FreePointerList and the lookups treat
    // as an empty list.
    if (capacity < 1) return;
    list->items = static_cast<void**>(std::calloc(static_cast<size_t>(capacity), sizeof(void*)));
    // The capacity is set only after calloc succeeds, so after a failed allocation every
    // PushPointer returns -1.
    if (list->items) list->capacity = capacity;
}

void FreePointerList(PointerList* list, int16_t freeItems) {
    // Only places below count hold items; the places above are null by the list's rule.
    if (list->items && freeItems == 1) {
        for (int16_t i = 0; i < list->count; ++i)
            std::free(list->items[i]);
    }
    std::free(list->items);
    list->items = nullptr;
    list->capacity = 0;
    list->count = 0;
}

int16_t PushPointer(PointerList* list, void* item) {
    // The count never exceeds the capacity, so this also rejects every push to a list of capacity
    // 0.
    if (list->count >= list->capacity) return -1;
    list->items[list->count] = item;
    list->count = static_cast<int16_t>(list->count + 1);
    return list->count;
}

int16_t RemovePointer(PointerList* list, void* item, int16_t freeIt) {
    for (int16_t i = 0; i < list->count; ++i) {
        if (list->items[i] == item) return RemoveAt(list, i, freeIt);
    }
    return -1;
}

int16_t RemoveFirstPointerIf(PointerList* list, PointerPredicate predicate, intptr_t user, int16_t freeIt) {
    for (int16_t i = 0; i < list->count; ++i) {
        if (predicate(list->items[i], user) != 0) return RemoveAt(list, i, freeIt);
    }
    return -1;
}

void RemovePointersIf(PointerList* list, PointerPredicate predicate, intptr_t user, int16_t freeThem) {
    int16_t i = 0;
    while (i < list->count) {
        if (predicate(list->items[i], user) != 0) {
            RemoveAt(list, i, freeThem);  // the moved item is tested at the same index
        } else {
            ++i;
        }
    }
}

int16_t ForEachPointer(PointerList* list, PointerVisitor visitor, intptr_t user) {
    for (int16_t i = 0; i < list->count; ++i)
        visitor(list->items[i], user);
    // After the walk, this is lower than the starting count when visitors removed items.
    return list->count;
}

void* FindPointer(const PointerList* list, PointerPredicate predicate, intptr_t user, int16_t* index) {
    for (int16_t i = 0; i < list->count; ++i) {
        if (predicate(list->items[i], user) != 0) {
            if (index) *index = i;
            return list->items[i];
        }
    }
    if (index) *index = -1;
    return nullptr;
}

void* FindLastPointer(const PointerList* list, PointerPredicate predicate, intptr_t user, int16_t* index) {
    // On an empty list i starts at -1, so the loop does not run.
    for (int16_t i = static_cast<int16_t>(list->count - 1); i >= 0; --i) {
        if (predicate(list->items[i], user) != 0) {
            if (index) *index = i;
            return list->items[i];
        }
    }
    if (index) *index = -1;
    return nullptr;
}

void* GetPointerAt(const PointerList* list, int16_t index) {
    if (index < 0 || index >= list->count) return nullptr;
    return list->items[index];
}
