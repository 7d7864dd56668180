/*
 * Tests PointerList, a fixed-capacity array of untyped pointers: CreatePointerList sets it up,
 * PushPointer appends, the remove calls close a hole by moving the last item into it, and
 * FreePointerList releases it, freeing each item when asked. The fixture makes a fresh three-slot
 * list for every test. Predicates and visitors get an intptr_t that here carries the address of a
 * std::vector or a Walk. Checks read the array up to its capacity, so a slot past the count must
 * be null.
 */
#include "shell/pointer_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Distinct addresses to stand for items; the list never looks inside them.
char a, b, c, d;
void* const A = &a;
void* const B = &b;
void* const C = &c;
void* const D = &d;

struct PointerListTest : ::testing::Test {
    PointerList list;
    void SetUp() override { CreatePointerList(&list, 3); }
    void TearDown() override { FreePointerList(&list, 0); }

    void Fill(std::initializer_list<void*> items) {
        for (void* item : items)
            ASSERT_GT(PushPointer(&list, item), 0);
    }
    // The whole array, so that a stale pointer past the count shows up too.
    std::vector<void*> Places() const { return std::vector<void*>(list.items, list.items + list.capacity); }
};

// Predicate that answers 1 when the item is one of the addresses in the vector that user points
// to; that vector must outlive the call.
int16_t IsOneOf(void* item, intptr_t user) {
    const auto* wanted = reinterpret_cast<const std::vector<void*>*>(user);
    for (void* w : *wanted) {
        if (w == item) return 1;
    }
    return 0;
}

TEST_F(PointerListTest, PushFillsToCapacityThenRefuses) {
    EXPECT_EQ(Places(), (std::vector<void*>{nullptr, nullptr, nullptr}));
    EXPECT_EQ(PushPointer(&list, A), 1);
    EXPECT_EQ(PushPointer(&list, B), 2);
    EXPECT_EQ(PushPointer(&list, C), 3);
    // A fourth push on a list of capacity 3 gives -1 and leaves the count and contents as they
    // were.
    EXPECT_EQ(PushPointer(&list, D), -1);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(Places(), (std::vector<void*>{A, B, C}));
}

TEST_F(PointerListTest, RemovalMovesTheLastItemIntoTheHole) {
    struct Case {
        std::initializer_list<void*> start;
        void* remove;
        int16_t result;
        std::vector<void*> after;
    };
    // The result is the new count, or -1 when the item is absent. Removing A from {A, B, C} puts C
    // into slot 0, drops the count to 2 and clears slot 2: {C, B, null}.
    const Case cases[] = {
        {{A, B, C}, B, 2, {A, C, nullptr}},
        {{A, B, C}, A, 2, {C, B, nullptr}},
        {{A, B, C}, C, 2, {A, B, nullptr}},
        {{A}, A, 0, {nullptr, nullptr, nullptr}},
        {{A, B}, C, -1, {A, B, nullptr}},
        {{A, B, A}, A, 2, {A, B, nullptr}},  // the lowest index goes first
        {{}, A, -1, {nullptr, nullptr, nullptr}},
    };
    for (const Case& k : cases) {
        // Each case starts from a new list so that no earlier removal carries over.
        FreePointerList(&list, 0);
        CreatePointerList(&list, 3);
        Fill(k.start);
        EXPECT_EQ(RemovePointer(&list, k.remove, 0), k.result);
        EXPECT_EQ(Places(), k.after);
    }
}

TEST_F(PointerListTest, RemoveIfRetestsTheMovedItem) {
    Fill({A, B, C});
    std::vector<void*> aAndC{A, C};
    // Removing A moves C into slot 0, and C must be tested there again: {A, B, C} becomes {C, B},
    // then {B}. Without that second test C would stay.
    RemovePointersIf(&list, IsOneOf, reinterpret_cast<intptr_t>(&aAndC), 0);
    EXPECT_EQ(Places(), (std::vector<void*>{B, nullptr, nullptr}));
    std::vector<void*> all{A, B, C};
    RemovePointersIf(&list, IsOneOf, reinterpret_cast<intptr_t>(&all), 0);
    EXPECT_EQ(list.count, 0);
}

TEST_F(PointerListTest, RemoveFirstIfTakesTheLowestMatch) {
    Fill({A, B, C});
    std::vector<void*> bOrC{B, C};
    // B is the lowest match, so the result is the new count 2, and C moves into B's slot.
    EXPECT_EQ(RemoveFirstPointerIf(&list, IsOneOf, reinterpret_cast<intptr_t>(&bOrC), 0), 2);
    EXPECT_EQ(Places(), (std::vector<void*>{A, C, nullptr}));
    std::vector<void*> none{D};
    EXPECT_EQ(RemoveFirstPointerIf(&list, IsOneOf, reinterpret_cast<intptr_t>(&none), 0), -1);
}

TEST_F(PointerListTest, FindFromEitherEnd) {
    Fill({A, B, A});
    std::vector<void*> justA{A};
    // Preset so that a miss has to overwrite the index with -1.
    int16_t index = 99;
    EXPECT_EQ(FindPointer(&list, IsOneOf, reinterpret_cast<intptr_t>(&justA), &index), A);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(FindLastPointer(&list, IsOneOf, reinterpret_cast<intptr_t>(&justA), &index), A);
    EXPECT_EQ(index, 2);
    std::vector<void*> none{D};
    EXPECT_EQ(FindPointer(&list, IsOneOf, reinterpret_cast<intptr_t>(&none), &index), nullptr);
    EXPECT_EQ(index, -1);
    // Reset so the -1 checked next comes from FindLastPointer and not from the previous call.
    index = 99;
    EXPECT_EQ(FindLastPointer(&list, IsOneOf, reinterpret_cast<intptr_t>(&none), &index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(PointerListTest, GetAtOnlyInsideTheCount) {
    Fill({A, B});
    EXPECT_EQ(GetPointerAt(&list, 0), A);
    EXPECT_EQ(GetPointerAt(&list, 1), B);
    EXPECT_EQ(GetPointerAt(&list, -1), nullptr);
    EXPECT_EQ(GetPointerAt(&list, 2), nullptr);
    EXPECT_EQ(GetPointerAt(&list, 3), nullptr);  // past the capacity too
}

// A visitor that removes the item it visits: the item moved into its place is skipped.
struct Walk {
    PointerList* list;
    std::vector<void*> seen;
};
// Records every item it is handed and removes A from the list while the walk is still running.
int16_t VisitAndRemoveA(void* item, intptr_t user) {
    auto* walk = reinterpret_cast<Walk*>(user);
    walk->seen.push_back(item);
    if (item == A) RemovePointer(walk->list, item, 0);
    return 0;
}

TEST_F(PointerListTest, WalkRereadsTheCount) {
    Fill({A, B, C});
    Walk walk{&list, {}};
    // Once A is gone the count is 2 and C sits in slot 0, which the walk has passed. So only slots
    // 0 and 1 are visited, giving A and then B.
    EXPECT_EQ(ForEachPointer(&list, VisitAndRemoveA, reinterpret_cast<intptr_t>(&walk)), 2);
    EXPECT_EQ(walk.seen, (std::vector<void*>{A, B}));  // C moved to 0 and was not visited
}

// Freed items come from malloc; the sanitizer build checks nothing leaks or is freed twice.
TEST(PointerList, FreesItemsWhenAsked) {
    PointerList list;
    CreatePointerList(&list, 4);
    void* kept = std::malloc(8);
    for (int i = 0; i < 3; ++i)
        PushPointer(&list, std::malloc(16));
    PushPointer(&list, kept);
    EXPECT_EQ(RemovePointer(&list, kept, 0), 3);  // not freed
    // Slot 1 holds a malloc'd block; the flag 1 frees it as it is removed, and the count goes from
    // 3 to 2.
    EXPECT_EQ(RemovePointer(&list, GetPointerAt(&list, 1), 1), 2);
    std::vector<void*> all(list.items, list.items + list.count);
    // A copy of the remaining items, so the predicate matches all of them and each is freed.
    RemovePointersIf(&list, IsOneOf, reinterpret_cast<intptr_t>(&all), 1);
    PushPointer(&list, std::malloc(4));
    FreePointerList(&list, 1);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.capacity, 0);
    EXPECT_EQ(PushPointer(&list, A), -1);  // freed lists take nothing
    FreePointerList(&list, 1);             // and may be freed again
    std::free(kept);
}

TEST(PointerList, NoCapacityGivesAnEmptyListThatRefusesPushes) {
    // Zero and negative capacities, down to the int16_t minimum.
    for (int16_t capacity : {int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
        PointerList list;
        CreatePointerList(&list, capacity);
        EXPECT_EQ(list.items, nullptr);
        EXPECT_EQ(list.capacity, 0);
        EXPECT_EQ(PushPointer(&list, A), -1);
        EXPECT_EQ(GetPointerAt(&list, 0), nullptr);
        // The user value 0 is never read, because an empty list calls no visitor.
        EXPECT_EQ(ForEachPointer(&list, VisitAndRemoveA, 0), 0);
        FreePointerList(&list, 1);
    }
}

}  // namespace
