// A doubly linked list of untyped data pointers whose node memory goes through replaceable
// alloc and free routines. Results: counts or 0 for success, -1 for failure.
#pragma once

#include <cstddef>
#include <cstdint>

using ListAllocProc = void* (*)(size_t bytes);
using ListFreeProc = int (*)(void* block);
using ListVisitProc = void (*)(void* data, void* user);
using ListPredicate = int (*)(void* data, const void* key);

struct ListNode {
    void* data;
    ListNode* next;
    ListNode* prev;
};

struct LinkedList {
    ListNode* first;
    ListNode* last;
    int32_t count;
    ListAllocProc alloc;
    ListFreeProc free;
};

void* AllocListMemory(size_t bytes);
int FreeListMemory(void* block);

int InitList(LinkedList* list);
int SetListAlloc(LinkedList* list, ListAllocProc alloc);
int SetListFree(LinkedList* list, ListFreeProc free);
int AppendToList(LinkedList* list, void* data);
// freeData 1 frees the data too, through the free routine; any other value leaves it.
int RemoveFromList(LinkedList* list, void* data, int freeData);
int UnlinkListNode(LinkedList* list, ListNode* node, int freeData);
ListNode* FindListNode(LinkedList* list, const void* data);
int ClearList(LinkedList* list, int freeData);
int EmptyList(LinkedList* list, int freeData);
// The routine must not remove the node it is given.
int ForEachInList(LinkedList* list, ListVisitProc routine, void* user);
void* FindInList(LinkedList* list, ListPredicate predicate, const void* key);
void* FindLastInList(LinkedList* list, ListPredicate predicate, const void* key);
void* GetFirstInList(LinkedList* list);
void* GetLastInList(LinkedList* list);
// A null list counts as empty.
int IsListEmpty(const LinkedList* list);
