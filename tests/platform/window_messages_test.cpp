// The queue: posting across threads, the order of retrieval, WM_PAINT and WM_TIMER only when
// nothing else waits, timers coalesced and alive in modal loops, WM_QUIT, the idle hook.
#include <gtest/gtest.h>

#include <thread>

#include "platform/system/clock.h"
#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

struct Queue : ::testing::Test {
    PlatformHarness harness;
    // Actions capture the test's locals: gone before the harness closes the windows.
    void TearDown() override { Rec().act = nullptr; }
    void SetUp() override {
        RegisterRecorderClasses();
        Rec().logged = {WM_PAINT, WM_TIMER, 1690, 1691};
    }
};

TEST_F(Queue, PostFromOtherThreadsKeepsOrderAndDropsDeadWindows) {
    HWND a = MakeWindow("A", WS_POPUP, 0, 0, 10, 10);
    HWND b = MakeWindow("B", WS_POPUP, 0, 0, 10, 10);
    std::thread poster([&] {
        for (uint32_t i = 0; i < 200; ++i)
            PostMessage(i % 2 ? a : b, 1690, i, 0);
    });
    poster.join();
    DestroyWindow(b);
    std::vector<WPARAM> got;
    Rec().act = [&](HWND, uint32_t m, WPARAM w, LPARAM, LRESULT&) {
        if (m == 1690) got.push_back(w);
        return false;
    };
    Pump();
    ASSERT_EQ(got.size(), 100u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], 2 * i + 1);
    EXPECT_FALSE(PostMessage(b, 1690, 0, 0));
}

TEST_F(Queue, PostedFirstThenPaintThenTimer) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    Pump();
    Rec().log.clear();
    SetTimer(w, 1, 20, nullptr);
    harness.Advance(25);
    InvalidateRect(w, nullptr, true);
    PostMessage(w, 1690, 0, 0);
    PostMessage(w, 1691, 0, 0);
    Pump();
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"W:OTHER", "W:OTHER", "W:PAINT", "W:TIMER"}));
}

// A timer late by many periods fires once, then keeps its period from then on.
TEST_F(Queue, TimersCoalesceAndFollowTheVirtualClock) {
    struct Case {
        uint32_t interval, wait;
        int expected;
    };
    for (Case c : {Case{20, 19, 0}, Case{20, 20, 1}, Case{20, 1000, 1}, Case{5, 9, 0}, Case{5, 10, 1}}) {
        SCOPED_TRACE(testing::Message() << c.interval << " ms timer after " << c.wait << " ms");
        HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
        Rec().log.clear();
        SetTimer(w, 7, c.interval, nullptr);
        harness.Advance(c.wait);
        Pump();
        EXPECT_EQ(static_cast<int>(Rec().log.size()), c.expected);
        DestroyWindow(w);
    }
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    Rec().log.clear();
    SetTimer(w, 1, 20, nullptr);
    harness.RunFor(200);
    EXPECT_EQ(Rec().log.size(), 10u);
    KillTimer(w, 1);
    harness.RunFor(200);
    EXPECT_EQ(Rec().log.size(), 10u);
}

TEST_F(Queue, TimersDieWithTheirWindowAndCallTheirProcedure) {
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    harness.RunFor(50);
    EXPECT_TRUE(Rec().log.empty());

    static int calls;
    calls = 0;
    HWND v = MakeWindow("V", WS_POPUP, 0, 0, 10, 10);
    SetTimer(v, 3, 10, [](HWND, uint32_t, uintptr_t id, uint32_t) { calls += static_cast<int>(id); });
    harness.RunFor(30);
    EXPECT_EQ(calls, 9);
    EXPECT_TRUE(Rec().log.empty());  // the procedure took them
}

// A handler that runs its own loop (a modal box or dialog) still sees other windows' timers
// and posted messages.
TEST_F(Queue, TimersAndPostsFlowInsideAModalLoop) {
    HWND ticking = MakeWindow("T", WS_POPUP, 0, 0, 10, 10);
    HWND modal = MakeWindow("M", WS_POPUP, 0, 0, 10, 10);
    SetTimer(ticking, 1, 100, nullptr);
    int ticksInside = 0;
    bool done = false;
    Rec().act = [&](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
        if (h == modal && m == 5000) {
            PostMessage(ticking, 1690, 0, 0);
            SetIdleHook([&] { harness.Advance(10); });
            MSG msg;
            while (!done && GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            return true;
        }
        if (h == ticking && m == WM_TIMER && ++ticksInside == 3) done = true;
        return false;
    };
    SendMessage(modal, 5000, 0, 0);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"T:OTHER", "T:TIMER", "T:TIMER", "T:TIMER"}));
    EXPECT_EQ(harness.Now(), 300u);
}

TEST_F(Queue, QuitEndsTheLoopAfterWhatWasPostedBefore) {
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    PostQuitMessage(3);
    PostMessage(w, 1690, 0, 0);
    MSG m;
    ASSERT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, 1690u);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(Queue, AScriptDrivesTheProgramsOwnLoop) {
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, 20, nullptr);
    harness.Script({harness.Wait(100), [&] { PostMessage(w, 1690, 0, 0); }, harness.Wait(40)});
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"W:TIMER", "W:OTHER", "W:TIMER"}));
}

using QueueDeathTest = ::testing::Test;
TEST(QueueDeathTest, WaitingOnTheVirtualClockWithoutAHookFailsLoudly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            plat::UseVirtualClock(true);
            MSG m;
            GetMessage(&m, nullptr, 0, 0);
        },
        "no idle hook");
}

}  // namespace
}  // namespace window_test
