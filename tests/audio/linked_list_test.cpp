/*
 * Tests the doubly linked list of data pointers: appending, removing by pointer, clearing,
 * searching from each end, and the -1 or null results on a null list. Each fixture installs
 * counting allocation and free routines after InitList. A test can therefore make an allocation
 * fail on demand and see, in order, every block the list frees. Contents walks the list both ways
 * and compares the two walks and the stored count, so each content check also checks the prev
 * links. The list keeps the pointers it is given, so contents compare equal to the addresses
 * appended.
 */
#include "audio/linked_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Counting routines: every block the list frees is recorded, in order.
std::vector<void*> freed;
// Counts only allocations that succeeded; SetUp zeroes it for each test.
int allocations = 0;
// When set, CountingAlloc returns null so a test can watch AppendToList handle a failed
// allocation.
bool failAlloc = false;

void* CountingAlloc(size_t bytes) {
    if (failAlloc) return nullptr;
    ++allocations;
    return std::malloc(bytes);
}
// Records each block before freeing it, so a test can compare the order of frees against node and
// data addresses.
int CountingFree(void* block) {
    freed.push_back(block);
    std::free(block);
    return 0;
}

struct LinkedListTest : ::testing::Test {
    LinkedList list{};
    int a = 1, b = 2, c = 3;

    // The counters are globals shared by every test, so they are cleared first; the routines are
    // set after InitList so they replace whatever InitList chose.
    void SetUp() override {
        freed.clear();
        allocations = 0;
        failAlloc = false;
        ASSERT_EQ(InitList(&list), 0);
        SetListAlloc(&list, CountingAlloc);
        SetListFree(&list, CountingFree);
    }
    void TearDown() override { ClearList(&list, 0); }

    // The data from first to last, checked against the walk back from the last.
    std::vector<void*> Contents() const {
        std::vector<void*> forward, backward;
        for (ListNode* n = list.first; n != nullptr; n = n->next)
            forward.push_back(n->data);
        for (ListNode* n = list.last; n != nullptr; n = n->prev)
            backward.insert(backward.begin(), n->data);
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(static_cast<size_t>(list.count), forward.size());
        return forward;
    }
};

TEST_F(LinkedListTest, RemovingFirstLastAndMiddleKeepsTheRestLinked) {
    struct Case {
        int* remove;
        std::vector<int*> left;
    };
    // Each case rebuilds a, b, c and removes the first, the last or the middle; RemoveFromList
    // returns the count left, here 2.
    for (Case k : {Case{&a, {&b, &c}}, Case{&c, {&a, &b}}, Case{&b, {&a, &c}}}) {
        ClearList(&list, 0);
        AppendToList(&list, &a);
        AppendToList(&list, &b);
        EXPECT_EQ(AppendToList(&list, &c), 3);
        EXPECT_EQ(RemoveFromList(&list, k.remove, 0), 2);
        EXPECT_EQ(Contents(), (std::vector<void*>{k.left[0], k.left[1]}));
    }
    // A single node is both first and last; removing it returns 0 and must null both ends.
    ClearList(&list, 0);
    EXPECT_EQ(AppendToList(&list, &a), 1);
    EXPECT_EQ(list.first, list.last);
    EXPECT_EQ(RemoveFromList(&list, &a, 0), 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_TRUE(IsListEmpty(&list));
}

TEST_F(LinkedListTest, DuplicatesAndMissingData) {
    AppendToList(&list, &a);
    AppendToList(&list, &b);
    AppendToList(&list, &a);
    // &c was never appended: the result is -1 and all three entries stay.
    EXPECT_EQ(RemoveFromList(&list, &c, 0), -1);
    EXPECT_EQ(Contents().size(), 3u);
    EXPECT_EQ(RemoveFromList(&list, &a, 0), 2);  // the first match from the head
    EXPECT_EQ(Contents(), (std::vector<void*>{&b, &a}));
}

TEST_F(LinkedListTest, FreeDataOnlyForOne) {
    void* d1 = std::malloc(4);
    void* d2 = std::malloc(4);
    AppendToList(&list, d1);
    AppendToList(&list, d2);
    ListNode* n1 = list.first;
    // Mode 2 frees only the node, so the test frees d1 itself.
    RemoveFromList(&list, d1, 2);  // node only
    EXPECT_EQ(freed, (std::vector<void*>{n1}));
    std::free(d1);
    ListNode* n2 = list.first;
    // Mode 1 frees the data, then the node, so d2 is recorded before n2.
    RemoveFromList(&list, d2, 1);  // data, then node
    EXPECT_EQ(freed, (std::vector<void*>{n1, d2, n2}));
}

TEST_F(LinkedListTest, ClearFreesFromTheLast) {
    // Clearing an empty list returns 0 and frees nothing.
    EXPECT_EQ(ClearList(&list, 1), 0);
    EXPECT_TRUE(freed.empty());
    void* d[3] = {std::malloc(1), std::malloc(1), std::malloc(1)};
    for (void* p : d)
        AppendToList(&list, p);
    // Node addresses are taken before the list is emptied, so the free order can be checked: from
    // the last node back, each data block before its node.
    ListNode* nodes[3] = {list.first, list.first->next, list.last};
    EXPECT_EQ(EmptyList(&list, 1), 0);
    EXPECT_EQ(freed, (std::vector<void*>{d[2], nodes[2], d[1], nodes[1], d[0], nodes[0]}));
    EXPECT_TRUE(IsListEmpty(&list));
}

TEST_F(LinkedListTest, SearchesFromEachEnd) {
    int keys[] = {5, 7, 5};
    for (int& k : keys)
        AppendToList(&list, &k);
    // Returns 1 on a match; keys[0] and keys[2] both match 5, so the direction of the search
    // decides which is returned.
    auto equals = [](void* data, const void* key) {
        return *static_cast<int*>(data) == *static_cast<const int*>(key) ? 1 : 0;
    };
    int five = 5, nine = 9;
    EXPECT_EQ(FindInList(&list, equals, &five), &keys[0]);
    EXPECT_EQ(FindLastInList(&list, equals, &five), &keys[2]);
    EXPECT_EQ(FindInList(&list, equals, &nine), nullptr);
    EXPECT_EQ(GetFirstInList(&list), &keys[0]);
    EXPECT_EQ(GetLastInList(&list), &keys[2]);
    int sum = 0;
    ForEachInList(
        &list, [](void* data, void* user) { *static_cast<int*>(user) += *static_cast<int*>(data); }, &sum);
    // 5 + 7 + 5 = 17: each entry is visited exactly once.
    EXPECT_EQ(sum, 17);
}

// Only the second node's allocation fails; a's node must not be left linked to anything.
TEST_F(LinkedListTest, FailedAllocationLeavesTheListUnchanged) {
    AppendToList(&list, &a);
    failAlloc = true;
    EXPECT_EQ(AppendToList(&list, &b), -1);
    EXPECT_EQ(Contents(), (std::vector<void*>{&a}));
    EXPECT_EQ(list.first->next, nullptr);
}

TEST(LinkedListNull, NullListFails) {
    int x = 0;
    EXPECT_EQ(InitList(nullptr), -1);
    EXPECT_EQ(SetListAlloc(nullptr, AllocListMemory), -1);
    EXPECT_EQ(SetListFree(nullptr, FreeListMemory), -1);
    EXPECT_EQ(AppendToList(nullptr, &x), -1);
    EXPECT_EQ(RemoveFromList(nullptr, &x, 0), -1);
    EXPECT_EQ(ClearList(nullptr, 0), -1);
    EXPECT_EQ(ForEachInList(
                  nullptr, [](void*, void*) {}, nullptr),
              -1);
    EXPECT_EQ(FindInList(
                  nullptr, [](void*, const void*) { return 1; }, nullptr),
              nullptr);
    EXPECT_EQ(GetFirstInList(nullptr), nullptr);
    // The default routines are the C heap's.
    LinkedList list;
    InitList(&list);
    EXPECT_EQ(AppendToList(&list, &x), 1);
    EXPECT_EQ(EmptyList(&list, 0), 0);
}

}  // namespace
