/*
 * Checks the virtual clock, under which time moves only when a test moves it. AdvanceVirtualClock
 * and ClockSleep are the only steps used to move it, and GetTickCount reports whole milliseconds
 * of ClockMicros.
 */
#include "platform/system/clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct VirtualClock : ::testing::Test {
    void SetUp() override { plat::UseVirtualClock(true); }
    void TearDown() override { plat::UseVirtualClock(false); }
};

TEST_F(VirtualClock, MovesOnlyWhenAdvanced) {
    EXPECT_EQ(plat::GetTickCount(), 0u);
    plat::AdvanceVirtualClock(2500);
    EXPECT_EQ(plat::ClockMicros(), 2500u);
    // 2500 microseconds truncate to 2 milliseconds.
    EXPECT_EQ(plat::GetTickCount(), 2u);
    // Sleeping moves the virtual clock by 10 ms instead of waiting: 2 + 10 = 12.
    plat::ClockSleep(10);
    EXPECT_EQ(plat::GetTickCount(), 12u);
}

// A periodic scheduler runs at each of its moments, in order, with the clock standing there.
TEST_F(VirtualClock, RunsSchedulersAtTheirMoments) {
    uint64_t next = 10000;
    std::vector<uint64_t> seen;
    // The first function gives the next due moment and the second runs at it, moving that moment
    // on; advancing to 35000 runs it at 10000, 20000 and 30000.
    int id = plat::AddClockScheduler({[&] { return next; },
                                      [&](uint64_t now) {
                                          seen.push_back(now);
                                          EXPECT_EQ(plat::ClockMicros(), now);
                                          next += 10000;
                                      }});
    plat::AdvanceVirtualClock(35000);
    EXPECT_EQ(seen, (std::vector<uint64_t>{10000, 20000, 30000}));
    EXPECT_EQ(plat::ClockMicros(), 35000u);
    plat::RemoveClockScheduler(id);
    // Once removed, the scheduler is never run, however far the clock moves.
    plat::AdvanceVirtualClock(100000);
    EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
