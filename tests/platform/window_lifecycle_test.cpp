// Creation and destruction order, Send re-entrancy, window classes.
#include <gtest/gtest.h>

#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

// Fixture whose harness gtest builds before SetUp and destroys after TearDown, so each test gets
// its own windows and freshly registered recorder classes.
struct Lifecycle : ::testing::Test {
    PlatformHarness harness;
    // Actions capture the test's locals: gone before the harness closes the windows.
    void TearDown() override { Rec().act = nullptr; }
    void SetUp() override {
        RegisterRecorderClasses();
        // Only messages in this set reach Rec().log, as "Name:MESSAGE"; tests that watch other
        // messages replace the set before creating their windows.
        Rec().logged = {WM_CREATE, WM_DESTROY, WM_NCDESTROY};
    }
};

TEST_F(Lifecycle, CreatingAVisibleTopLevelWindowSendsItsMessagesInOrder) {
    Rec().logged = {WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS};
    // WS_VISIBLE makes creation also show, activate and focus the pop-up, as the expected log
    // records.
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_TRUE(w);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"W:CREATE", "W:SIZE", "W:MOVE", "W:SHOWWINDOW",
                                                   "W:ACTIVATEAPP", "W:ACTIVATE", "W:SETFOCUS"}));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
}

// Each case builds windows, then destroys one of them (or acts during creation); the log
// holds the destruction messages in order.
struct DestroyCase {
    const char* name;
    // Builds and destroys its windows after a reset; where creation messages must not count, it
    // clears the log in between.
    std::function<void()> run;
    std::vector<std::string> expected;
};

// Every action lambda here is captureless, so windows needed later are reached through
// function-local statics.
std::vector<DestroyCase> DestroyCases() {
    return {
        {"owned pop-ups before the owner, theirs before them",
         [] {
             HWND o = MakeWindow("O", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             HWND a = MakeWindow("A", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, o);
             MakeWindow("B", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, a);
             Rec().log.clear();
             // Owned pop-ups go first, depth first: B finishes both messages before A starts, and
             // A finishes before O.
             DestroyWindow(o);
         },
         {"B:DESTROY", "B:NCDESTROY", "A:DESTROY", "A:NCDESTROY", "O:DESTROY", "O:NCDESTROY"}},
        {"children after their parent's WM_DESTROY",
         [] {
             HWND p = MakeWindow("P", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             HWND c = MakeWindow("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
             MakeWindow("G", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, c);
             Rec().log.clear();
             // Unlike owned pop-ups, the parent gets WM_DESTROY before its children, top-down,
             // while WM_NCDESTROY comes back bottom-up.
             DestroyWindow(p);
         },
         {"P:DESTROY", "C:DESTROY", "G:DESTROY", "G:NCDESTROY", "C:NCDESTROY", "P:NCDESTROY"}},
        {"destroyed inside its own handler, later messages dropped",
         [] {
             HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT& r) {
                 if (m != 5000) return false;
                 DestroyWindow(h);
                 // With the window gone, the send yields 0, IsWindow fails and the post is
                 // refused, so r is 0; a surviving window would add 100, and a successful post
                 // would add 10.
                 r = SendMessage(h, WM_CLOSE, 0, 0) + (IsWindow(h) ? 100 : 0) +
                     (PostMessage(h, 5001, 0, 0) ? 10 : 0);
                 return true;
             };
             Rec().log.clear();
             EXPECT_EQ(SendMessage(w, 5000, 0, 0), 0);
         },
         {"W:DESTROY", "W:NCDESTROY"}},
        {"destroyed again inside WM_DESTROY",
         [] {
             HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
                 // A second DestroyWindow inside WM_DESTROY must not restart the sequence, so only
                 // one pair is logged.
                 if (m == WM_DESTROY) DestroyWindow(h);
                 return false;
             };
             Rec().log.clear();
             DestroyWindow(w);
         },
         {"W:DESTROY", "W:NCDESTROY"}},
        {"destroyed during its creation",
         [] {
             Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
                 if (m == WM_CREATE) DestroyWindow(h);
                 return false;
             };
             // The log is not cleared: WM_CREATE is part of the expected log, and the failed
             // creation returns nullptr.
             EXPECT_EQ(MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50), nullptr);
         },
         {"W:CREATE", "W:DESTROY", "W:NCDESTROY"}},
        {"WM_CREATE answering -1 fails the creation",
         [] {
             Rec().act = [](HWND, uint32_t m, WPARAM, LPARAM, LRESULT& r) {
                 r = -1;
                 // r is only used when the action returns true, that is for WM_CREATE, where -1
                 // fails creation; the half-made window is still destroyed.
                 return m == WM_CREATE;
             };
             EXPECT_EQ(MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50), nullptr);
         },
         {"W:CREATE", "W:DESTROY", "W:NCDESTROY"}},
        {"an owner destroying its (already gone) pop-up in WM_DESTROY",
         [] {
             HWND o = MakeWindow("O", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             // Static so the captureless action can read it; reassigned on each run, since it
             // outlives the call.
             static HWND p;
             p = MakeWindow("P", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, o);
             Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
                 // P's own WM_DESTROY is excluded; O's arrives after P, its owned pop-up, is
                 // already gone, so DestroyWindow fails.
                 if (m == WM_DESTROY && h != p) {
                     EXPECT_FALSE(DestroyWindow(p));
                 }
                 return false;
             };
             Rec().log.clear();
             DestroyWindow(o);
         },
         {"P:DESTROY", "P:NCDESTROY", "O:DESTROY", "O:NCDESTROY"}},
        {"destroyed inside WM_ERASEBKGND while its own context paints",
         [] {
             MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, "RecOwn");
             Rec().act = [](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT&) {
                 if (m == WM_ERASEBKGND) DestroyWindow(h);
                 return false;
             };
             Rec().log.clear();
             // Pump delivers the new window's pending paint, inside which WM_ERASEBKGND destroys
             // the window while the RecOwn window's own context is in use.
             Pump();
         },
         {"W:DESTROY", "W:NCDESTROY"}},
        {"a child destroying its parent in its WM_DESTROY",
         [] {
             static HWND p;
             p = MakeWindow("P", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
             MakeWindow("C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, p);
             Rec().act = [](HWND, uint32_t m, WPARAM, LPARAM, LRESULT&) {
                 // The action runs for both windows, so P and then C call DestroyWindow on a
                 // parent already being destroyed; no second WM_DESTROY results.
                 if (m == WM_DESTROY) DestroyWindow(p);
                 return false;
             };
             Rec().log.clear();
             DestroyWindow(p);
         },
         {"P:DESTROY", "C:DESTROY", "C:NCDESTROY", "P:NCDESTROY"}},
    };
}

TEST_F(Lifecycle, DestructionOrderAndOneWmDestroyPerWindow) {
    for (const DestroyCase& c : DestroyCases()) {
        SCOPED_TRACE(c.name);
        // Reset and re-register for each case so one case's windows cannot leak into the next.
        ResetWindowManager();
        RegisterRecorderClasses();
        Rec().logged = {WM_DESTROY, WM_NCDESTROY, WM_CREATE};
        c.run();
        EXPECT_EQ(Rec().log, c.expected);
        Pump();  // posted leftovers for gone windows are dropped quietly
    }
}

TEST_F(Lifecycle, SendIsADirectReentrantCall) {
    HWND a = MakeWindow("A", WS_POPUP, 0, 0, 10, 10);
    HWND b = MakeWindow("B", WS_POPUP, 0, 0, 10, 10);
    std::vector<std::string> trace;
    // Bounces 5000 between A and B with wParam as the depth, tracing entry and exit around the
    // nested send.
    Rec().act = [&](HWND h, uint32_t m, WPARAM w, LPARAM, LRESULT& r) {
        if (m != 5000) return false;
        trace.push_back(Rec().Name(h) + std::to_string(w) + "<");
        // Depth 4 leaves r as it is and returns 0, so the results count back up: B3 gives 1, A2
        // gives 2, B1 gives 3 and A0 gives 4.
        if (w < 4) r = 1 + SendMessage(h == a ? b : a, 5000, w + 1, 0);
        trace.push_back(Rec().Name(h) + std::to_string(w) + ">");
        return true;
    };
    EXPECT_EQ(SendMessage(a, 5000, 0, 0), 4);
    EXPECT_EQ(trace, (std::vector<std::string>{"A0<", "B1<", "A2<", "B3<", "A4<", "A4>", "B3>", "A2>", "B1>",
                                               "A0>"}));
    // A send to a null handle reaches no procedure and returns 0.
    EXPECT_EQ(SendMessage(nullptr, 5000, 0, 0), 0);
}

TEST_F(Lifecycle, ClassesRegisterOnceFindWithoutCaseAndStayWhileWindowsUseThem) {
    WNDCLASS wc;
    // Lookup ignores case, but the stored name keeps the case it was registered with.
    EXPECT_TRUE(GetClassInfo(GetProgramInstance(), "rec", &wc));
    EXPECT_STREQ(wc.lpszClassName, "Rec");
    WNDCLASS again = wc;
    again.lpszClassName = "REC";
    EXPECT_EQ(RegisterClass(&again), 0);  // taken, whatever the case
    HWND w = MakeWindow("W", WS_POPUP, 0, 0, 10, 10);
    // Refused while a window uses the class; allowed once the last such window is destroyed.
    EXPECT_FALSE(UnregisterClass("Rec", GetProgramInstance()));
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClass("Rec", GetProgramInstance()));
    EXPECT_FALSE(GetClassInfo(GetProgramInstance(), "Rec", &wc));
    EXPECT_EQ(CreateWindow("Rec", "x", WS_POPUP, 0, 0, 1, 1, nullptr, 0, GetProgramInstance(), nullptr),
              nullptr);
}

TEST_F(Lifecycle, WindowLongsIdsInstanceSubclassingAndExtraBytes) {
    WNDCLASS wc;
    GetClassInfo(GetProgramInstance(), "Rec", &wc);
    wc.lpszClassName = "RecExtra";
    // One byte of per-window storage, at offset 0 for GetWindowLong and SetWindowLong.
    wc.cbWndExtra = 1;
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND p = MakeWindow("P", WS_POPUP, 0, 0, 100, 100);
    // Trailing arguments are the parent, the class and the control id, which GetDlgItem finds.
    HWND c = MakeWindow("C", WS_CHILD, 5, 5, 10, 10, p, "RecExtra", 72);
    EXPECT_EQ(GetWindowLong(c, GWL_ID), 72);
    EXPECT_EQ(GetDlgItem(p, 72), c);
    EXPECT_EQ(GetParent(c), p);
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLong(p, GWL_HINSTANCE)), GetProgramInstance());
    SetWindowLong(c, 0, 0x1234);
    EXPECT_EQ(GetWindowLong(c, 0), 0x34);  // one extra byte
    EXPECT_EQ(GetWindowLong(c, 1), 0);

    // Statics because the procedure must be a captureless lambda to convert to WNDPROC; seen is
    // reset, since statics outlive the test.
    static WNDPROC previous;
    static int seen;
    seen = 0;
    WNDPROC sub = [](HWND h, uint32_t m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == 5000) ++seen;
        return CallWindowProc(previous, h, m, w, l);
    };
    // Returns the replaced procedure, to which sub forwards every message, so the recorder still
    // logs each message once.
    previous = reinterpret_cast<WNDPROC>(SetWindowLong(c, GWL_WNDPROC, reinterpret_cast<intptr_t>(sub)));
    Rec().logged = {5000};
    Rec().log.clear();
    SendMessage(c, 5000, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"C:OTHER"}));

    char title[4];
    EXPECT_EQ(GetWindowText(p, title, sizeof title), 1);
    EXPECT_STREQ(title, "P");
    SetWindowText(p, "Zandrel");
    // A 4-byte buffer holds three characters and the terminator, so "Zandrel" comes back as "Zan"
    // with length 3.
    EXPECT_EQ(GetWindowText(p, title, sizeof title), 3);
    EXPECT_STREQ(title, "Zan");
}

TEST_F(Lifecycle, GeometryOfChildrenBordersAndTheDesktop) {
    HWND p = MakeWindow("P", WS_POPUP | WS_BORDER, 100, 50, 200, 100);
    HWND c = MakeWindow("C", WS_CHILD, 10, 20, 30, 40, p);
    RECT r;
    // The border takes one pixel per side, so the 200×100 window has a 198×98 client area.
    GetClientRect(p, &r);
    EXPECT_EQ(r.right, 198);
    EXPECT_EQ(r.bottom, 98);
    GetWindowRect(c, &r);
    // The child's 10,20 counts from the parent's client origin at 101,51, giving 111,71.
    EXPECT_EQ(r.left, 111);
    EXPECT_EQ(r.top, 71);
    POINT pt{0, 0};
    ClientToScreen(c, &pt);
    EXPECT_EQ(pt.x, 111);
    EXPECT_EQ(pt.y, 71);
    ScreenToClient(p, &pt);
    EXPECT_EQ(pt.x, 10);
    GetWindowRect(GetDesktopWindow(), &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);

    Rec().logged = {WM_SIZE, WM_MOVE};
    Rec().log.clear();
    // Size and position change in one call, and WM_SIZE comes before WM_MOVE.
    MoveWindow(c, 0, 0, 60, 30, true);
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"C:SIZE", "C:MOVE"}));
}

}  // namespace
}  // namespace window_test
