// Input: keys routed to the focus window of the moment a message is taken, key repeat, WM_CHAR,
// the system keys, double clicks, capture, enabling, WM_SETCURSOR. Input goes in through SDL's
// event queue as the devices' events do.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_display.h"
#include "support/platform_harness.h"
#include "window_recorder.h"

namespace window_test {
namespace {

using testing_support::PlatformHarness;

// Each test gets its own PlatformHarness and the recorder's window classes. The recorder logs the
// messages named in Rec().logged as "Name:MESSAGE" strings and passes every message to an optional
// act hook, whose true return swallows the message.
struct Input : ::testing::Test {
    PlatformHarness harness;
    // Actions capture the test's locals: gone before the harness closes the windows.
    void TearDown() override { Rec().act = nullptr; }
    void SetUp() override { RegisterRecorderClasses(); }
    // Pumps the queued messages first, so that the log holds everything the input produced, then
    // hands the log over and clears it for the next step.
    std::vector<std::string> Take() {
        Pump();
        auto log = Rec().log;
        Rec().log.clear();
        return log;
    }
};

// The focus changes between pressing the key and pumping, so the receiver shows which moment
// counts; in the last case focus moves to the parent itself.
TEST_F(Input, KeysGoToTheFocusWindowAsItIsWhenTheMessageIsTaken) {
    HWND top = MakeWindow("Top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND a = MakeWindow("A", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
    HWND b = MakeWindow("B", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top);
    Rec().logged = {WM_KEYDOWN, WM_KEYUP};
    struct Case {
        HWND focusWhenPressed, focusWhenTaken;
        const char* receiver;
    };
    for (Case c : {Case{a, a, "A"}, Case{a, b, "B"}, Case{b, top, "Top"}}) {
        SetFocus(c.focusWhenPressed);
        harness.Key('X');
        SetFocus(c.focusWhenTaken);
        EXPECT_EQ(Take(), (std::vector<std::string>{std::string(c.receiver) + ":KEYDOWN",
                                                    std::string(c.receiver) + ":KEYUP"}));
    }
}

TEST_F(Input, HeldKeysRepeatOnTheClockAndReleaseStopsThem) {
    MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    std::vector<LPARAM> downs;
    int ups = 0;
    Rec().act = [&](HWND, uint32_t m, WPARAM w, LPARAM l, LRESULT&) {
        if (m == WM_KEYDOWN && w == VK_LEFT) downs.push_back(l);
        if (m == WM_KEYUP && w == VK_LEFT) ++ups;
        return false;
    };
    // The first WM_KEYDOWN comes with the press, and by 499 ms no repeat has come yet.
    harness.KeyDown(VK_LEFT);
    harness.RunFor(499);
    EXPECT_EQ(downs.size(), 1u);
    harness.RunFor(1 + 3 * KEY_REPEAT_INTERVAL_MS);  // repeats at 500, 533, 566, 599
    ASSERT_EQ(downs.size(), 5u);
    // Only the first press lacks KEY_PREVIOUSLY_DOWN; every repeat carries it.
    EXPECT_EQ(downs[0] & KEY_PREVIOUSLY_DOWN, 0);
    for (size_t i = 1; i < downs.size(); ++i)
        EXPECT_NE(downs[i] & KEY_PREVIOUSLY_DOWN, 0);
    harness.KeyUp(VK_LEFT);
    // A full second after the release brings no more repeats and exactly one WM_KEYUP.
    harness.RunFor(1000);
    EXPECT_EQ(downs.size(), 5u);
    EXPECT_EQ(ups, 1);
}

TEST_F(Input, TranslateMakesCharactersAndSystemKeysDoTheirWork) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    std::string chars;
    std::vector<WPARAM> keys, commands;
    Rec().act = [&](HWND, uint32_t m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m == WM_CHAR) chars += static_cast<char>(wp);
        if (m == WM_KEYDOWN) keys.push_back(wp);
        if (m == WM_SYSCOMMAND) {
            commands.push_back(wp);
            return true;  // swallowed, as the main window does
        }
        (void)r;
        return false;
    };
    // Plain A gives 'a', Shift+B gives 'B', Shift+1 gives '!', Return gives '\r', and the left
    // arrow gives no character at all.
    harness.Key('A');
    harness.KeyDown(VK_SHIFT);
    harness.Key('B');
    harness.Key('1');
    harness.KeyUp(VK_SHIFT);
    harness.Key(VK_RETURN);
    harness.Key(VK_LEFT);
    Pump();
    EXPECT_EQ(chars, "aB!\r");

    keys.clear();
    harness.KeyDown(VK_CONTROL);
    harness.Key(VK_PAUSE);  // Ctrl+Break
    harness.KeyUp(VK_CONTROL);
    harness.KeyDown(VK_MENU);
    harness.Key(VK_F4);
    harness.KeyUp(VK_MENU);
    harness.CloseButton();
    Pump();
    // Of this sequence only the press of Ctrl and Ctrl+Break, which arrives as VK_CANCEL, reach
    // WM_KEYDOWN; the Alt key and Alt+F4 do not.
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_CONTROL, VK_CANCEL}));
    // Alt+F4 and the close button each ask for SC_CLOSE, and because the hook swallows it, the
    // window survives.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_CLOSE, SC_CLOSE}));
    EXPECT_TRUE(IsWindow(w));

    // Alt+Return switches the SDL window to full screen, which needs a started display.
    ASSERT_TRUE(harness.displayStarted());
    harness.KeyDown(VK_MENU);
    harness.Key(VK_RETURN);
    harness.KeyUp(VK_MENU);
    Pump();
    EXPECT_TRUE(IsSdlFullScreen());
}

struct ClickCase {
    const char* name;
    const char* cls;
    std::vector<std::pair<uint32_t, POINT>> presses;  // (ms after the previous, where)
    std::vector<std::string> expected;
};

// RecDbl takes double clicks and Rec does not. A 200 ms gap pairs two clicks, while 500 ms is too
// slow. (52, 48) is two pixels off in each direction and still counts; (53, 50) is three pixels
// off and does not.
TEST_F(Input, DoubleClicksFollowTheClassTimeAndDistance) {
    const std::vector<ClickCase> cases = {
        {"double click", "RecDbl", {{0, {50, 50}}, {200, {50, 50}}}, {"LDOWN", "LUP", "LDBL", "LUP"}},
        {"class without double clicks",
         "Rec",
         {{0, {50, 50}}, {200, {50, 50}}},
         {"LDOWN", "LUP", "LDOWN", "LUP"}},
        {"too slow", "RecDbl", {{0, {50, 50}}, {500, {50, 50}}}, {"LDOWN", "LUP", "LDOWN", "LUP"}},
        {"inside the box", "RecDbl", {{0, {50, 50}}, {100, {52, 48}}}, {"LDOWN", "LUP", "LDBL", "LUP"}},
        {"too far", "RecDbl", {{0, {50, 50}}, {100, {53, 50}}}, {"LDOWN", "LUP", "LDOWN", "LUP"}},
        {"third click starts again",
         "RecDbl",
         {{0, {50, 50}}, {100, {50, 50}}, {100, {50, 50}}},
         {"LDOWN", "LUP", "LDBL", "LUP", "LDOWN", "LUP"}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Window state is reset for each case so that a click from the previous case cannot pair
        // with this one; the classes must then be registered again.
        ResetWindowManager();
        RegisterRecorderClasses();
        Rec().logged = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, c.cls);
        harness.RunFor(1000);  // far from any earlier click
        for (auto& [wait, pt] : c.presses) {
            harness.RunFor(wait);
            harness.Click(pt.x, pt.y);
            Pump();
        }
        std::vector<std::string> got;
        for (auto& s : Rec().log)
            got.push_back(s.substr(2));
        EXPECT_EQ(got, c.expected);
        DestroyWindow(w);
    }
}

TEST_F(Input, CaptureTakesTheMouseEverywhereWithSignedCoordinates) {
    HWND a = MakeWindow("A", WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    HWND b = MakeWindow("B", WS_POPUP | WS_VISIBLE, 300, 100, 100, 100);
    std::vector<std::pair<std::string, POINT>> moves;
    Rec().logged = {WM_CAPTURECHANGED};
    Rec().act = [&](HWND h, uint32_t m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_MOUSEMOVE) moves.push_back({Rec().Name(h), POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}});
        return false;
    };
    // (310, 120) lies 10 pixels into B, so B gets this move.
    harness.MouseMove(310, 120);
    Pump();
    SetCapture(a);
    harness.MouseMove(350, 150);
    harness.RunUntilIdle();
    harness.MouseMove(20, 30);
    Pump();
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].first, "B");
    EXPECT_EQ(moves[1].first, "A");
    // With A holding capture, the screen x of 350 is reported relative to A's left edge at 100,
    // giving 250.
    EXPECT_EQ(moves[1].second.x, 250);
    EXPECT_EQ(moves[2].first, "A");
    // (20, 30) lies to the left of A and above it, so both coordinates go negative: 20 - 100 and
    // 30 - 100.
    EXPECT_EQ(moves[2].second.x, -80);
    EXPECT_EQ(moves[2].second.y, -70);
    SetCapture(b);
    ReleaseCapture();
    // Moving capture to B tells A that it lost capture, and the release then tells B.
    EXPECT_EQ(Rec().log, (std::vector<std::string>{"A:CAPTURECHANGED", "B:CAPTURECHANGED"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, EnablingSendsWmEnableOnlyOnAChange) {
    HWND w = MakeWindow("W", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    Rec().logged = {WM_ENABLE};
    struct Case {
        bool enable;
        bool wasDisabled;
        size_t messages;
    };
    // enable an enabled window, disable, disable again, enable
    for (Case c : {Case{true, false, 0}, Case{false, false, 1}, Case{false, true, 1}, Case{true, true, 2}}) {
        // EnableWindow returns whether the window was disabled before the call; the log keeps
        // growing, so the expected counts are running totals: 0, 1, 1, 2.
        EXPECT_EQ(EnableWindow(w, c.enable), c.wasDisabled);
        EXPECT_EQ(Rec().log.size(), c.messages);
        EXPECT_EQ(IsWindowEnabled(w), c.enable);
    }
}

TEST_F(Input, DisabledWindowsAndTheirChildrenGetNoInputNorFocus) {
    HWND top = MakeWindow("Top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = MakeWindow("Child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top);
    Rec().logged = {WM_LBUTTONDOWN, WM_KEYDOWN};
    SetFocus(child);
    // Disabling the parent takes the focus from its child, and SetFocus then refuses the child and
    // returns null.
    EnableWindow(top, false);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(child), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    harness.Click(20, 20);
    // (150, 150) falls on the disabled parent itself, outside the child.
    harness.Click(150, 150);
    harness.Key('K');
    EXPECT_TRUE(Take().empty());
    EnableWindow(top, true);
    SetFocus(child);
    harness.Click(20, 20);
    harness.Key('K');
    // Once the parent is enabled again, both the click and the key reach the child.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Child:LDOWN", "Child:KEYDOWN"}));
}

TEST_F(Input, SetCursorAsksTheParentFirst) {
    static HCURSOR hand;
    AddCursorResource(GetProgramInstance(), "CrsHand", CursorPicture::Hand);
    hand = LoadCursor(GetProgramInstance(), "CrsHand");
    ASSERT_TRUE(hand);
    WNDCLASS wc;
    GetClassInfo(GetProgramInstance(), "Rec", &wc);
    wc.lpszClassName = "RecHand";
    wc.hCursor = hand;
    RegisterClass(&wc);
    HWND top = MakeWindow("Top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    MakeWindow("Button", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, "RecHand");
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    harness.MouseMove(20, 20);
    Pump();
    // No window handles WM_SETCURSOR, so the child's class cursor, the hand, is shown.
    EXPECT_EQ(GetCursorShape(GetCursor()), CursorPicture::Hand);

    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    Rec().act = [&](HWND h, uint32_t m, WPARAM, LPARAM, LRESULT& r) {
        r = 1;
        // Returning true for the parent, with result 1, stops the query there, so the child's hand
        // cursor is never set and the arrow stays.
        return m == WM_SETCURSOR && h == top;  // the parent decides
    };
    harness.MouseMove(25, 25);
    Pump();
    EXPECT_EQ(GetCursorShape(GetCursor()), CursorPicture::Arrow);
    DestroyCursor(hand);
}

TEST_F(Input, ClicksActivateTheirTopLevelWindowAndFocusMovesWithActivation) {
    HWND a = MakeWindow("A", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = MakeWindow("B", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    // B, made last, is the active window.
    EXPECT_EQ(GetActiveWindow(), b);
    Rec().logged = {WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS};
    harness.Click(50, 50);
    // B is deactivated and loses the focus before A is activated and takes the focus.
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:ACTIVATE", "B:KILLFOCUS", "A:ACTIVATE", "A:SETFOCUS"}));
    EXPECT_EQ(GetFocus(), a);
    // The top-level windows from the desktop down, the active one first.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    Rec().logged = {WM_QUERYNEWPALETTE};
    // Activating B sends it WM_QUERYNEWPALETTE.
    SetActiveWindow(b);
    EXPECT_EQ(Take(), (std::vector<std::string>{"B:QUERYNEWPALETTE"}));
    SetActiveWindow(a);
    DestroyWindow(a);
    // Destroying the active window hands activation and focus to the next top-level window, B.
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
}

}  // namespace
}  // namespace window_test
