#include "platform/system/events.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/system/clock.h"

namespace {

struct VirtualClock : ::testing::Test {
    void SetUp() override { plat::UseVirtualClock(true); }
    void TearDown() override { plat::UseVirtualClock(false); }
};

TEST_F(VirtualClock, SignalReleasesOneWaitAndResets) {
    plat::HEVENT event = plat::CreateEvent(false, "Buffers in use");
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(plat::SetEvent(event));
    ASSERT_TRUE(plat::SetEvent(event));  // signals do not add up
    EXPECT_EQ(plat::WaitForSingleObject(event, 5000), plat::WAIT_OBJECT_0);
    EXPECT_EQ(plat::GetTickCount(), 0u);
    EXPECT_EQ(plat::WaitForSingleObject(event, 0), plat::WAIT_TIMEOUT);
    plat::CloseEvent(event);

    plat::HEVENT already = plat::CreateEvent(true, nullptr);
    EXPECT_EQ(plat::WaitForSingleObject(already, 0), plat::WAIT_OBJECT_0);
    plat::CloseEvent(already);
}

// An unsignalled wait spends its whole time in virtual time and returns; it never hangs.
TEST_F(VirtualClock, TimeoutAdvancesVirtualTime) {
    plat::HEVENT event = plat::CreateEvent(false, "Buffers in use");
    EXPECT_EQ(plat::WaitForSingleObject(event, 5000), plat::WAIT_TIMEOUT);
    EXPECT_EQ(plat::GetTickCount(), 5000u);
    plat::CloseEvent(event);
}

// A clock user that falls due during the wait (a music callback, say) releases it then.
TEST_F(VirtualClock, SignalFromScheduledWorkEndsTheWait) {
    plat::HEVENT event = plat::CreateEvent(false, "Buffers in use");
    uint64_t due = 30000;
    const int id = plat::AddClockScheduler({[&] { return due; },
                                            [&](uint64_t) {
                                                plat::SetEvent(event);
                                                due = UINT64_MAX;
                                            }});
    EXPECT_EQ(plat::WaitForSingleObject(event, 5000), plat::WAIT_OBJECT_0);
    EXPECT_EQ(plat::GetTickCount(), 30u);
    plat::RemoveClockScheduler(id);
    plat::CloseEvent(event);
}

TEST(Events, NullEventFails) {
    EXPECT_EQ(plat::WaitForSingleObject(nullptr, 10), plat::WAIT_FAILED);
    EXPECT_FALSE(plat::SetEvent(nullptr));
    EXPECT_FALSE(plat::CloseEvent(nullptr));
}

// On the real clock a signal from another thread releases the waiter; the generous timeout only
// bounds a broken build, the test does not measure time.
TEST(Events, SignalFromAnotherThreadOnTheRealClock) {
    plat::HEVENT event = plat::CreateEvent(false, "Buffers in use");
    std::thread signaller([&] { plat::SetEvent(event); });
    EXPECT_EQ(plat::WaitForSingleObject(event, 60000), plat::WAIT_OBJECT_0);
    signaller.join();
    EXPECT_EQ(plat::WaitForSingleObject(event, 0), plat::WAIT_TIMEOUT);
    plat::CloseEvent(event);
}

}  // namespace
