/*
 * Multimedia timers on the virtual clock, then one test on the real clock. Record logs each call's
 * timer id and clock reading into calls. The fixture clears calls and switches the virtual clock
 * on, so only AdvanceVirtualClock decides when callbacks run, and switches it off afterwards.
 */
#include "platform/sound/multimedia_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/system/clock.h"

namespace {

using namespace plat;

struct Call {
    uint32_t id;
    uint64_t at;
};
std::vector<Call> calls;

void Record(uint32_t id, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
    calls.push_back({id, ClockMicros()});
}

struct TimerTest : ::testing::Test {
    void SetUp() override {
        UseVirtualClock(true);
        calls.clear();
    }
    void TearDown() override { UseVirtualClock(false); }
};

TEST_F(TimerTest, PeriodicAndOneShotRunAtTheirMoments) {
    // Periods of 92 ms and 50 ms: over 300 ms the one-shot runs at 50000 and the periodic at
    // 92000, 184000 and 276000, while 368000 falls outside, so four calls.
    uint32_t periodic = SetMultimediaTimer(92, 10, Record, 0, MMTIMER_PERIODIC);
    uint32_t once = SetMultimediaTimer(50, 10, Record, 0, MMTIMER_ONESHOT);
    ASSERT_NE(periodic, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(periodic, once);
    AdvanceVirtualClock(300000);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].id, once);
    EXPECT_EQ(calls[0].at, 50000u);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(calls[i].id, periodic);
        EXPECT_EQ(calls[i].at, 92000u * i);
    }
    EXPECT_EQ(KillMultimediaTimer(periodic), MMTIMER_OK);
    // A second kill of the same id is refused.
    EXPECT_EQ(KillMultimediaTimer(periodic), MMTIMER_INVALID);
    EXPECT_EQ(KillMultimediaTimer(once), MMTIMER_INVALID);  // gone after it ran
    AdvanceVirtualClock(300000);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(TimerTest, RefusesAZeroPeriod) {
    EXPECT_EQ(SetMultimediaTimer(0, 10, Record, 0, MMTIMER_PERIODIC), 0u);
    // A null callback is refused in the same way, with id 0.
    EXPECT_EQ(SetMultimediaTimer(10, 10, nullptr, 0, MMTIMER_PERIODIC), 0u);
}

// A timer may kill itself from its own callback; it is not called again.
TEST_F(TimerTest, KillFromInsideTheCallback) {
    static int runs = 0;
    runs = 0;
    // Every 10 ms for 100 ms would give ten runs; the kill on the third run stops it there.
    uint32_t id = SetMultimediaTimer(
        10, 10,
        [](uint32_t self, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
            if (++runs == 3) {
                EXPECT_EQ(KillMultimediaTimer(self), MMTIMER_OK);
            }
        },
        0, MMTIMER_PERIODIC);
    ASSERT_NE(id, 0u);
    AdvanceVirtualClock(100000);
    EXPECT_EQ(runs, 3);
}

}  // namespace

namespace {

// On the real clock: a kill from another thread returns only after the timer's running
// callback has finished, so its user data can be freed right after.
std::atomic<bool> inside{false};
// running spans the callback's whole body, inside tells the test a run has begun, and release lets
// the callback return.
std::atomic<bool> running{false};
std::atomic<bool> release{false};

TEST(RealClockTimer, KillWaitsForTheRunningCallback) {
    // No fixture here, so the real clock is chosen explicitly.
    plat::UseVirtualClock(false);
    uint32_t id = plat::SetMultimediaTimer(
        1, 1,
        [](uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
            running = true;
            inside = true;
            while (!release)
                std::this_thread::yield();
            running = false;
        },
        0, plat::MMTIMER_PERIODIC);
    ASSERT_NE(id, 0u);
    while (!inside)
        std::this_thread::yield();
    // Written by the killer thread and read after join, which orders the write before the read.
    bool runningWhenKilled = true;
    std::atomic<bool> killing{false};
    std::thread killer([&] {
        killing = true;
        EXPECT_EQ(plat::KillMultimediaTimer(id), plat::MMTIMER_OK);
        // Read right after the kill returns: false only if the callback had already left its body.
        runningWhenKilled = running;
    });
    // Give the kill every chance to return early if it did not wait.
    while (!killing)
        std::this_thread::yield();
    // The callback is still held here, so a kill that returned without waiting would see running
    // true.
    for (int i = 0; i < 100000; ++i)
        std::this_thread::yield();
    release = true;
    killer.join();
    EXPECT_FALSE(runningWhenKilled);
}

}  // namespace
