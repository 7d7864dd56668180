/*
 * Builds a doubly linked list whose nodes come from the list's own alloc routine and go back
 * through its free routine. InitList must run first: it sets both routines and the empty state
 * that every other call relies on. Appends link at the tail. Removal finds a node by pointer
 * identity, unlinks it and can free the data through the same free routine. Traversals run from
 * head to tail, except FindLastInList, which walks back from the tail.
 */
#include "audio/linked_list.h"

#include <cstdlib>

void* AllocListMemory(size_t bytes) {
    return std::malloc(bytes);
}

int FreeListMemory(void* block) {
    std::free(block);
    return 0;
}

int InitList(LinkedList* list) {
    if (list == nullptr) return -1;
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
    // The defaults are malloc and free. SetListAlloc and SetListFree can replace them, and every
    // later unlink frees through whichever routine is current at that moment.
    list->alloc = AllocListMemory;
    list->free = FreeListMemory;
    return 0;
}

int SetListAlloc(LinkedList* list, ListAllocProc alloc) {
    if (list == nullptr) return -1;
    list->alloc = alloc;
    return 0;
}

int SetListFree(LinkedList* list, ListFreeProc free) {
    if (list == nullptr) return -1;
    list->free = free;
    return 0;
}

int AppendToList(LinkedList* list, void* data) {
    if (list == nullptr) return -1;
    // If the allocation fails, the list is left unchanged and -1 is returned.
    auto* node = static_cast<ListNode*>(list->alloc(sizeof(ListNode)));
    if (node == nullptr) return -1;
    node->data = data;
    node->next = nullptr;
    node->prev = list->last;
    if (list->last != nullptr) {
        list->last->next = node;
    } else {
        list->first = node;
    }
    list->last = node;
    // Returns the new count, so the first append gives 1.
    return ++list->count;
}

int UnlinkListNode(LinkedList* list, ListNode* node, int freeData) {
    // Four cases keep first and last consistent. A sole node empties the list, a head or tail node
    // moves that end inward, and an inner node joins its two neighbours. The node must belong to
    // this list.
    if (node == list->first && node == list->last) {
        list->first = nullptr;
        list->last = nullptr;
    } else if (node == list->first) {
        node->next->prev = nullptr;
        list->first = node->next;
    } else if (node == list->last) {
        node->prev->next = nullptr;
        list->last = node->prev;
    } else {
        node->prev->next = node->next;
        node->next->prev = node->prev;
    }
    // Only exactly 1 frees the data. The node itself is freed in every case.
    if (freeData == 1) list->free(node->data);
    list->free(node);
    return --list->count;
}

ListNode* FindListNode(LinkedList* list, const void* data) {
    if (list == nullptr) return nullptr;
    for (ListNode* n = list->first; n != nullptr; n = n->next) {
        // Matching is by pointer identity, so a pointer stored twice finds its occurrence nearest
        // the head.
        if (n->data == data) return n;
    }
    return nullptr;
}

int RemoveFromList(LinkedList* list, void* data, int freeData) {
    ListNode* node = FindListNode(list, data);
    if (node == nullptr) return -1;
    return UnlinkListNode(list, node, freeData);
}

int ClearList(LinkedList* list, int freeData) {
    if (list == nullptr) return -1;
    // Unlinks from the tail until count reaches 0, so this relies on count matching the linked
    // nodes.
    while (list->count != 0)
        UnlinkListNode(list, list->last, freeData);
    return 0;
}

int EmptyList(LinkedList* list, int freeData) {
    return ClearList(list, freeData);
}

int ForEachInList(LinkedList* list, ListVisitProc routine, void* user) {
    if (list == nullptr) return -1;
    for (ListNode* n = list->first; n != nullptr; n = n->next)
        routine(n->data, user);
    return 0;
}

void* FindInList(LinkedList* list, ListPredicate predicate, const void* key) {
    if (list == nullptr) return nullptr;
    for (ListNode* n = list->first; n != nullptr; n = n->next) {
        if (predicate(n->data, key)) return n->data;
    }
    return nullptr;
}

void* FindLastInList(LinkedList* list, ListPredicate predicate, const void* key) {
    if (list == nullptr) return nullptr;
    for (ListNode* n = list->last; n != nullptr; n = n->prev) {
        if (predicate(n->data, key)) return n->data;
    }
    return nullptr;
}

void* GetFirstInList(LinkedList* list) {
    return list == nullptr || list->first == nullptr ? nullptr : list->first->data;
}

void* GetLastInList(LinkedList* list) {
    return list == nullptr || list->last == nullptr ? nullptr : list->last->data;
}

int IsListEmpty(const LinkedList* list) {
    return list == nullptr || list->count == 0 ? 1 : 0;
}
