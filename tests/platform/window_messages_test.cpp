// The queue: posting across threads, the order of retrieval, WM_PAINT and WM_TIMER only when
// nothing else waits, timers coalesced and alive in modal loops, WM_QUIT, the idle hook.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "platform/sdl/sdl_display.h"
#include "platform/system/clock.h"
#include "platform/window/termination_signals.h"
#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

// Logs paint, timer and the two test message numbers; the test numbers appear as OTHER.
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
    // Posts 200 messages from a second thread, odd i to A and even i to B; the thread is joined
    // before anything is pumped.
    std::thread poster([&] {
        for (uint32_t i = 0; i < 200; ++i)
            PostMessage(i % 2 ? a : b, 1690, i, 0);
    });
    poster.join();
    // B's 100 queued posts are dropped; A receives its odd i in order, so got[i] is 2i+1, running
    // from 1 to 199.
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

// SIGINT and SIGTERM reach the window as WM_ENDSESSION through the queue, never as a kill.
TEST_F(Queue, TerminationSignalsArePostedAsTheSessionsEnd) {
    HWND a = MakeWindow("A", WS_POPUP, 0, 0, 10, 10);
    std::vector<std::pair<WPARAM, LPARAM>> got;
    Rec().act = [&](HWND h, uint32_t m, WPARAM w, LPARAM l, LRESULT&) {
        if (m == WM_ENDSESSION && h == a) got.emplace_back(w, l);
        return false;
    };
    ASSERT_TRUE(PostEndSessionOnSignals(a));
    for (int signal : {SIGINT, SIGTERM}) {
        got.clear();
        ASSERT_EQ(kill(getpid(), signal), 0);
        // Called before Pump so that the signal's post has reached the queue when the queue is
        // drained.
        WaitForSignalsPosted();
        Pump();
        EXPECT_EQ(got, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 0}})) << signal;
    }
    StopEndSessionOnSignals();
    // The earlier actions are back.
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}

TEST_F(Queue, PostedFirstThenPaintThenTimer) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    // Flushes the paint from creation so only the messages below are logged.
    Pump();
    Rec().log.clear();
    SetTimer(w, 1, 20, nullptr);
    // This is past the 20 ms period, so the timer is already due before the invalidation and the
    // posts.
    harness.Advance(25);
    InvalidateRect(w, nullptr, true);
    PostMessage(w, 1690, 0, 0);
    PostMessage(w, 1691, 0, 0);
    Pump();
    // Posts come first in order, then WM_PAINT, then WM_TIMER, even though the timer fell due
    // first.
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"W:OTHER", "W:OTHER", "W:PAINT", "W:TIMER"}));
}

// A timer late by many periods fires once, then keeps its period from then on.
TEST_F(Queue, TimersCoalesceAndFollowTheVirtualClock) {
    struct Case {
        uint32_t interval, wait;
        int expected;
    };
    // A 20 ms timer fires at 20 ms but not at 19, and only once even when 1000 ms late; a 5 ms
    // timer is silent at 9 ms and fires at 10, so shorter intervals are held to 10 ms.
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
    // Running 200 ms with a 20 ms timer gives 10 messages; after KillTimer the count stays the
    // same.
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
    // The timer would have been due five times, but nothing is logged because it died with its
    // window.
    harness.RunFor(50);
    EXPECT_TRUE(Rec().log.empty());

    static int calls;
    calls = 0;
    HWND v = MakeWindow("V", WS_POPUP, 0, 0, 10, 10);
    // The procedure receives the timer id, 3; three periods in 30 ms give 3×3 = 9.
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
        // Only the modal window's 5000 enters the nested loop; the posted 1690 and T's ticks are
        // dispatched from inside that loop.
        if (h == modal && m == 5000) {
            PostMessage(ticking, 1690, 0, 0);
            // Each idle pass of the modal loop advances the virtual clock by 10 ms, which is what
            // lets the 100 ms timer fall due.
            SetIdleHook([&] { harness.Advance(10); });
            EXPECT_TRUE(RunModalLoop([&] { return done; }));
            return true;
        }
        if (h == ticking && m == WM_TIMER && ++ticksInside == 3) done = true;
        return false;
    };
    SendMessage(modal, 5000, 0, 0);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"T:OTHER", "T:TIMER", "T:TIMER", "T:TIMER"}));
    // Three 100 ms ticks, reached in 10 ms idle steps, end the loop at exactly 300.
    EXPECT_EQ(harness.Now(), 300u);
}

TEST_F(Queue, QuitEndsTheLoopAfterWhatWasPostedBefore) {
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    // The quit is posted before 1690, yet GetMessage still returns 1690 first; only then does it
    // return 0, with the exit code 3 in wParam.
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
    // During the first 100 ms the 20 ms timer falls due several times but comes as one WM_TIMER
    // before the post; the final 40 ms adds one more.
    harness.Script({harness.Wait(100), [&] { PostMessage(w, 1690, 0, 0); }, harness.Wait(40)});
    MSG m;
    // The loop ends once GetMessage stops returning a positive value after the script has run.
    while (GetMessage(&m, nullptr, 0, 0) > 0)
        DispatchMessage(&m);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"W:TIMER", "W:OTHER", "W:TIMER"}));
}

TEST_F(Queue, AQuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
    PostQuitMessage(5);
    // The quit ends the modal loop with false and stays queued for the outer GetMessage, which
    // returns 0 with code 5.
    EXPECT_FALSE(RunModalLoop([] { return false; }));
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.wParam, 5u);
}

// A program that opens a window after a while, from its own loop; the script waits for it
// by class, presses a key there, and the program quits.
TEST_F(Queue, AScriptWaitsForAWindowAndTypesIntoIt) {
    HWND first = MakeWindow("First", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    SetTimer(first, 1, 250, nullptr);
    Rec().act = [](HWND h, uint32_t m, WPARAM w, LPARAM, LRESULT&) {
        if (m == WM_TIMER) {
            KillTimer(h, w);
            // The first tick kills the timer and opens a RecDbl window at 250 ms of virtual time.
            MakeWindow("Second", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, "RecDbl");
        }
        if (m == WM_KEYDOWN && w == VK_ESCAPE) PostQuitMessage(9);
        return false;
    };
    // Class lookup ignores case, so "recdbl" finds RecDbl; the script waits up to 1000 ms, then
    // presses Escape, whose WM_KEYDOWN posts quit 9.
    harness.Script({harness.Until([] { return FindWindow("recdbl", nullptr) != nullptr; }, 1000),
                    [&] { harness.Key(VK_ESCAPE); }, harness.Wait(10)});
    MSG m;
    while (GetMessage(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    EXPECT_EQ(m.wParam, 9u);
    EXPECT_GE(harness.Now(), 250u);
    // The loop ended soon after the 250 ms tick, well before the 1000 ms limit.
    EXPECT_LT(harness.Now(), 300u);
    char name[16];
    // Titles are also matched without case; GetClassName returns the 6 characters copied, without
    // the terminator.
    EXPECT_EQ(GetClassName(FindWindow(nullptr, "second"), name, sizeof name), 6);
    EXPECT_STREQ(name, "RecDbl");
    EXPECT_EQ(GetActiveWindow(), FindWindow("RecDbl", "Second"));
}

// The platform's messages must never be taken for one of the game's private messages.
TEST(MessageNumbers, NeverMeetTheGamesPrivateNumbers) {
    // The platform's own message numbers, each checked against the game's list and against the
    // other numbers here.
    const uint32_t ours[] = {
        WM_CREATE,         WM_DESTROY,       WM_NCDESTROY,       WM_MOVE,           WM_SIZE,
        WM_ACTIVATE,       WM_SETFOCUS,      WM_KILLFOCUS,       WM_ENABLE,         WM_SETTEXT,
        WM_GETTEXT,        WM_GETTEXTLENGTH, WM_ENDSESSION,      WM_PAINT,          WM_CLOSE,
        WM_QUIT,           WM_ERASEBKGND,    WM_SHOWWINDOW,      WM_ACTIVATEAPP,    WM_SETCURSOR,
        WM_CAPTURECHANGED, WM_SYSCOMMAND,    WM_COMMAND,         WM_TIMER,          WM_DRAWITEM,
        WM_MEASUREITEM,    WM_SETFONT,       WM_GETFONT,         WM_INITDIALOG,     WM_QUERYNEWPALETTE,
        WM_PALETTECHANGED, WM_CTLCOLOREDIT,  WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC, WM_CTLCOLORBTN,
        WM_GETDLGCODE,     WM_KEYDOWN,       WM_KEYUP,           WM_CHAR,           WM_SYSKEYDOWN,
        WM_SYSKEYUP,       WM_SYSCHAR,       WM_MOUSEMOVE,       WM_LBUTTONDOWN,    WM_LBUTTONUP,
        WM_LBUTTONDBLCLK,  WM_RBUTTONDOWN,   WM_RBUTTONUP,       WM_RBUTTONDBLCLK,  WM_MBUTTONDOWN,
        WM_MBUTTONUP,      WM_MBUTTONDBLCLK};
    // The game's private numbers, as single values and inclusive ranges.
    auto isGames = [](uint32_t n) {
        return (n >= 300 && n <= 306) || (n >= 311 && n <= 313) || n == 315 || (n >= 573 && n <= 581) ||
               n == 1156 || n == 1574 || n == 1580 || (n >= 1690 && n <= 1693) || n == 8787 || n == 47232 ||
               n == 767676 || n == 953;
    };
    std::set<uint32_t> seen;
    for (uint32_t n : ours) {
        EXPECT_FALSE(isGames(n)) << n;
        // set::insert returns false in second for a number already present, which catches
        // duplicates in the list.
        EXPECT_TRUE(seen.insert(n).second) << "used twice: " << n;
    }
    // The ranges handed to the controls and dialogs stay clear of them too.
    for (uint32_t n = WM_CONTROL_FIRST; n < WM_DIALOG_FIRST + 0x100; ++n)
        EXPECT_FALSE(isGames(n));
}

// On the real clock GetMessage waits; a post from another thread ends the wait, whether the
// wait is on the queue alone or on SDL's events.
TEST(RealClockQueue, APostFromAnotherThreadWakesTheWaitingLoop) {
    for (bool withDisplay : {false, true}) {
        SCOPED_TRACE(withDisplay ? "waiting on SDL's events" : "waiting on the queue");
        // The last argument 0 keeps any value already in the environment; the dummy driver needs
        // no real display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        UseVirtualClock(false);
        ResetWindowManager();
        if (withDisplay) {
            ASSERT_TRUE(StartSdlDisplay("wake"));
        }
        // The post has no window, so it arrives as a message with a null hwnd.
        std::thread poster([] { PostMessage(nullptr, 1692, 42, 0); });
        MSG m;
        int32_t r;
        do {
            r = GetMessage(&m, nullptr, 0, 0);  // SDL's own first events may come first
        } while (r > 0 && m.message != 1692);
        poster.join();
        EXPECT_EQ(r, 1);
        EXPECT_EQ(m.wParam, 42u);
        EXPECT_EQ(m.hwnd, nullptr);
        StopSdlDisplay();
        ResetWindowManager();
    }
}

using QueueDeathTest = ::testing::Test;
TEST(QueueDeathTest, WaitingOnTheVirtualClockWithoutAHookFailsLoudly) {
    // The threadsafe style re-executes the binary for the death statement instead of forking,
    // which is the style gtest advises once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no idle hook, waiting on the virtual clock must abort with a message containing "no
    // idle hook".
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
