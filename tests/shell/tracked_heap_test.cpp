#include "shell/tracked_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace {

struct Box {
    plat::HWND owner;
    std::string text, caption;
    uint32_t flags;
};
std::vector<Box> boxes;

struct TrackedHeap : ::testing::Test {
    void SetUp() override {
        boxes.clear();
        plat::SetMessageBoxHook([](plat::HWND owner, const char* text, const char* caption, uint32_t flags) {
            boxes.push_back({owner, text, caption, flags});
            return plat::IDOK;
        });
        InitTrackedHeap();
    }
    void TearDown() override { plat::SetMessageBoxHook(nullptr); }

    // The exit sequence of the program.
    void Exit() {
        FreeAllTracked();
        CloseTrackedHeap();
    }
};

TEST_F(TrackedHeap, BalancedBookkeepingGivesNoReport) {
    void* freed = TrackedAlloc(100);
    void* left = TrackedAlloc(50);  // still allocated at exit: the sweep frees it
    ASSERT_NE(freed, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(TrackedOutstandingBytes(), 150);
    TrackedFree(freed);
    TrackedFree(nullptr);
    EXPECT_EQ(TrackedOutstandingBytes(), 50);
    TrackedFree(std::malloc(8));  // not in the table: freed, nothing else changes
    EXPECT_EQ(TrackedOutstandingBytes(), 50);
    Exit();
    EXPECT_TRUE(boxes.empty());
}

// The last slot takes a block only when the others are full, and the sweep does not visit it.
TEST_F(TrackedHeap, BlockInTheOverflowSlotIsReported) {
    for (int i = 0; i < TRACKED_SLOTS - 1; ++i)
        ASSERT_NE(TrackedAlloc(1), nullptr);
    void* overflow = TrackedAlloc(4321);
    Exit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, "Memory not freed: 4321 bytes ");
    EXPECT_EQ(boxes[0].caption, "GALLOC manager");
    EXPECT_EQ(boxes[0].flags, plat::MB_OK);
    std::free(overflow);  // the program never frees it
}

// A block replaced in the overflow slot is lost to the table but still counted.
TEST_F(TrackedHeap, ReplacedOverflowBlockAddsToTheReport) {
    for (int i = 0; i < TRACKED_SLOTS - 1; ++i)
        ASSERT_NE(TrackedAlloc(1), nullptr);
    void* first = TrackedAlloc(100);
    void* second = TrackedAlloc(23);
    TrackedFree(first);  // no longer in the table: its size stays counted
    Exit();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Memory not freed: 123 bytes ");
    EXPECT_EQ(boxes[0].caption, "GALLOC manager");
    std::free(second);
}

TEST_F(TrackedHeap, FreedSlotsAreTakenAgainLowestFirst) {
    std::vector<void*> blocks;
    for (int i = 0; i < TRACKED_SLOTS - 1; ++i)
        blocks.push_back(TrackedAlloc(2));
    TrackedFree(blocks[17]);
    blocks[17] = TrackedAlloc(5);  // slot 17, not the overflow slot
    Exit();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TrackedHeap, ReallocFollowsTheBlock) {
    auto* block = static_cast<char*>(TrackedAlloc(4));
    block[0] = 'z';
    block = static_cast<char*>(TrackedRealloc(block, 4000));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 'z');
    EXPECT_EQ(TrackedOutstandingBytes(), 4000);
    void* untracked = std::malloc(4);
    EXPECT_EQ(TrackedRealloc(untracked, 8), nullptr);  // left as it was
    std::free(untracked);
    EXPECT_EQ(TrackedRealloc(block, 0), nullptr);  // freed
    EXPECT_EQ(TrackedOutstandingBytes(), 0);
    void* fresh = TrackedRealloc(nullptr, 10);
    EXPECT_EQ(TrackedOutstandingBytes(), 10);
    TrackedFree(fresh);
    Exit();
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TrackedHeap, RefusesWhatItCannotRecord) {
    EXPECT_EQ(TrackedAlloc(-1), nullptr);
    Exit();
    EXPECT_EQ(TrackedAlloc(10), nullptr);  // the table is gone
    TrackedFree(nullptr);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
