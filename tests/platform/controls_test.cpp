// The system controls driven by injected input: owner-drawn and push buttons, the edit field,
// the list box, and subclassing.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/surface.h"
#include "support/platform_harness.h"

namespace {

using namespace plat;
using testing_support::PlatformHarness;

// What the parent of the controls saw.
struct ParentLog {
    // Draw entries give the control id, the item id, then the itemAction and itemState numbers.
    std::vector<std::string> events;  // "command id code", "draw id item action state"
    // Returned for WM_VKEYTOITEM: with -1 the list box acts on the key itself, with -2 it stays
    // still, as the list test shows.
    LRESULT vkeyAnswer = -1;
    std::vector<uint32_t> vkeys;
    // Returned for WM_CTLCOLOREDIT; when it is null the edit paints its default white field.
    HBRUSH editBrush = nullptr;
};
// Global because ParentProc is a plain function; SetUp points it at the fixture's log and TearDown
// clears it.
ParentLog* parentLog = nullptr;

LRESULT ParentProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            // LOWORD is the control id and HIWORD the notification code, so "command 7 0" is a
            // click from control 7.
            parentLog->events.push_back("command " + std::to_string(LOWORD(wParam)) + " " +
                                        std::to_string(HIWORD(wParam)));
            return 0;
        case WM_DRAWITEM: {
            const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // itemID is cast to signed so an item id of -1 prints as -1.
            parentLog->events.push_back("draw " + std::to_string(d->CtlID) + " " +
                                        std::to_string(static_cast<int32_t>(d->itemID)) + " " +
                                        std::to_string(d->itemAction) + " " + std::to_string(d->itemState));
            return 1;
        }
        case WM_MEASUREITEM:
            // Every owner-drawn item asks to be 28 high; the owner-drawn list test counts rows in
            // steps of 28.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 28;
            parentLog->events.push_back("measure " + std::to_string(wParam));
            return 1;
        case WM_VKEYTOITEM:
            parentLog->vkeys.push_back(LOWORD(wParam));
            return parentLog->vkeyAnswer;
        case WM_CTLCOLOREDIT:
            return reinterpret_cast<LRESULT>(parentLog->editBrush);
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// A colour as the 16-bit desktop shows it.
COLORREF Shown(COLORREF c) {
    const Surface& d = GetDesktopSurface();
    // A round trip through the desktop's pixel format, so an expected colour matches what a 16-bit
    // surface can hold.
    return PixelToColor(d, ColorToPixel(d, c));
}

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        parentLog = &log;
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = GetStockObject(BLACK_BRUSH);
        wc.lpszClassName = "CtlParent";
        ASSERT_NE(RegisterClass(&wc), 0);
        // A copy of the system button with double clicks, as the game makes its buttons.
        WNDCLASS button{};
        // The copy starts from the system button's class, keeping its window procedure, and only
        // gains double clicks.
        ASSERT_TRUE(GetClassInfo(nullptr, "button", &button));
        button.style |= CS_DBLCLKS;
        button.hInstance = GetProgramInstance();
        button.lpszClassName = "DblButton";
        ASSERT_NE(RegisterClass(&button), 0);
        // The parent sits at (100, 100) on the desktop, so a child at (10, 10) is hit at (110,
        // 110) and beyond.
        parent = CreateWindow("CtlParent", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, 0,
                              GetProgramInstance(), nullptr);
        ASSERT_NE(parent, nullptr);
        // Creation messages are run and the log cleared here, so each test sees only its own
        // events.
        h.RunUntilIdle();
        log.events.clear();
    }
    void TearDown() override { parentLog = nullptr; }

    std::vector<std::string> Take() {
        // Queued messages run first so the events caused by input just injected are included; the
        // swap leaves the log empty for the next call.
        h.RunUntilIdle();
        std::vector<std::string> out;
        out.swap(log.events);
        return out;
    }

    PlatformHarness h;
    ParentLog log;
    HWND parent = nullptr;
};

TEST_F(ControlsTest, OwnerDrawnButtonPressDragOutAndBackRelease) {
    HWND b = CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 30, parent, 7,
                          GetProgramInstance(), nullptr);
    ASSERT_NE(b, nullptr);
    // Action 1 is ODA_DRAWENTIRE, state 0 neither focused nor selected.
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 1 0"}));  // the first paint, whole

    h.MouseDown(130, 125);  // inside: the button is at (110, 110) on the desktop
    h.RunUntilIdle();
    // Pressing captures the mouse and takes the focus.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    // Focus first (ODA_FOCUS with ODS_FOCUS), then the push (ODA_SELECT with ODS_SELECTED).
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 4 16", "draw 7 0 2 17"}));
    h.MouseMove(300, 300);  // out: drawn released, still captured
    // State 16 is focus alone and 17 focus with selection; capture stays so the button still hears
    // the release.
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 2 16"}));
    EXPECT_EQ(GetCapture(), b);
    h.MouseMove(120, 120);  // back in: pushed again
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 2 17"}));
    h.MouseUp(120, 120);
    // The click is sent only after the released face is drawn, and the release frees the capture.
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 2 16", "command 7 0"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlsTest, OwnerDrawnButtonReleasedOutsideDoesNotClick) {
    HWND b = CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 30, parent, 7,
                          GetProgramInstance(), nullptr);
    Take();
    h.MouseDown(130, 125);
    h.MouseMove(300, 300);
    h.MouseUp(300, 300);
    std::vector<std::string> seen = Take();
    for (const std::string& e : seen)
        EXPECT_NE(e.rfind("command", 0), 0u) << e;
    EXPECT_EQ(GetCapture(), nullptr);
    // The button is no longer pushed after a release outside it.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ControlsTest, CaptureTakenDuringPressUnpushesWithoutClick) {
    HWND b = CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 30, parent, 7,
                          GetProgramInstance(), nullptr);
    Take();
    h.MouseDown(130, 125);
    Take();
    // Losing the capture while pushed draws the button released.
    SetCapture(parent);  // as the options window does on the pushed drawing
    EXPECT_EQ(Take(), (std::vector<std::string>{"draw 7 0 2 16"}));
    h.MouseUp(130, 125);
    // Without the capture the button hears nothing of the release: no draw, no click.
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
}

TEST_F(ControlsTest, DoubleClickOnOwnerDrawnButtonSendsOnlyDoubleClicked) {
    CreateWindow("DblButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 30, parent, 9,
                 GetProgramInstance(), nullptr);
    Take();
    // The second press within the double-click time reaches a CS_DBLCLKS class as a double click,
    // code 5 in place of a second 0.
    h.Click(130, 125);
    h.Advance(100);
    h.Click(130, 125);
    std::vector<std::string> commands;
    for (const std::string& e : Take())
        if (e.rfind("command", 0) == 0) commands.push_back(e);
    EXPECT_EQ(commands, (std::vector<std::string>{"command 9 0", "command 9 5"}));
    // On the plain system button class the second press is a press: two clicks.
    CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 100, 80, 30, parent, 10,
                 GetProgramInstance(), nullptr);
    Take();
    // Moving the clock a second on keeps these clicks from pairing with the ones before.
    h.Advance(1000);
    h.Click(130, 215);
    h.Advance(100);
    h.Click(130, 215);
    commands.clear();
    for (const std::string& e : Take())
        if (e.rfind("command", 0) == 0) commands.push_back(e);
    EXPECT_EQ(commands, (std::vector<std::string>{"command 10 0", "command 10 0"}));
}

TEST_F(ControlsTest, SubclassedButtonForwardsThroughCallWindowProc) {
    // Static because the plain-function lambda below cannot capture; a static is reachable from it
    // without a capture.
    static WNDPROC previous = nullptr;
    static int seenDowns = 0;
    seenDowns = 0;
    HWND b = CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 80, 30, parent, 7,
                          GetProgramInstance(), nullptr);
    // SetWindowLong returns the procedure it replaces, which the new one forwards to.
    previous = reinterpret_cast<WNDPROC>(SetWindowLong(
        b, GWL_WNDPROC, reinterpret_cast<intptr_t>(+[](HWND w, uint32_t m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_LBUTTONDOWN) ++seenDowns;
            // Forwarding every message keeps the button's behaviour, so the click still reaches
            // the parent.
            return CallWindowProc(previous, w, m, wp, lp);
        })));
    ASSERT_NE(previous, nullptr);
    Take();
    h.Click(130, 125);
    std::vector<std::string> seen = Take();
    EXPECT_EQ(seenDowns, 1);
    EXPECT_EQ(seen.back(), "command 7 0");
}

TEST_F(ControlsTest, PushButtonIsDrawnAndClicksWithSpace) {
    HWND b = CreateWindow("button", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 10, 10, 80, 30, parent, 1,
                          GetProgramInstance(), nullptr);
    Take();
    // The face is grey with a black frame (the default button) and black text in the middle.
    EXPECT_EQ(h.Pixel(110, 110), RGB(0, 0, 0));
    EXPECT_EQ(h.Pixel(115, 135), Shown(RGB(192, 192, 192)));
    bool dark = false;
    // Any black pixel along the middle row counts as text.
    for (int32_t x = 140; x < 160; ++x)
        dark = dark || h.Pixel(x, 125) == RGB(0, 0, 0);
    EXPECT_TRUE(dark) << "no text drawn";
    SetFocus(b);
    // Space on the focused push button clicks it.
    h.Key(VK_SPACE);
    EXPECT_EQ(Take().back(), "command 1 0");
}

TEST_F(ControlsTest, UpperCaseEditTakesTypingAndEditingKeys) {
    HWND e = CreateWindow("edit", "Zandrel", WS_CHILD | WS_VISIBLE | ES_UPPERCASE, 10, 10, 180, 23, parent,
                          85, GetProgramInstance(), nullptr);
    ASSERT_NE(e, nullptr);
    char text[64];
    GetWindowText(e, text, sizeof text);
    EXPECT_STREQ(text, "Zandrel");  // text set by the program stays as it is
    SetWindowText(e, "");
    SetFocus(e);
    // VK_OEM_MINUS types a "-".
    for (uint32_t vk : std::initializer_list<uint32_t>{'R', 'O', 'B', VK_OEM_MINUS, '1'})
        h.Key(vk);
    h.RunUntilIdle();
    GetWindowText(e, text, sizeof text);
    EXPECT_STREQ(text, "ROB-1");
    // Home, Delete, End, Left, Backspace, then a letter at the caret.
    for (uint32_t vk : std::initializer_list<uint32_t>{VK_HOME, VK_DELETE, VK_END, VK_LEFT, VK_BACK, 'X'})
        h.Key(vk);
    h.RunUntilIdle();
    GetWindowText(e, text, sizeof text);
    // From "ROB-1" with the caret at its end: Home and Delete give "OB-1", End then Left put the
    // caret before "1", Backspace takes the "-", and "X" goes in at the caret.
    EXPECT_STREQ(text, "OBX1");
    // Shift does not make lower case; the field's buffer is bounded by the caller's size.
    EXPECT_EQ(GetWindowText(e, text, 3), 2);
    EXPECT_STREQ(text, "OB");
    EXPECT_EQ(GetWindowTextLength(e), 4);
}

TEST_F(ControlsTest, EditWithoutScrollingStopsAtTheEdgeAndWithScrollingKeepsGoing) {
    HWND fixed = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, parent, 1,
                              GetProgramInstance(), nullptr);
    HWND scrolling = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 40, 40, 20, parent,
                                  2, GetProgramInstance(), nullptr);
    // Twenty W's go into each field; a 40-wide field without ES_AUTOHSCROLL stops taking them once
    // its width is full.
    for (HWND e : {fixed, scrolling}) {
        SetFocus(e);
        for (int i = 0; i < 20; ++i)
            h.Key('W');
        h.RunUntilIdle();
    }
    EXPECT_LT(GetWindowTextLength(fixed), 20);
    EXPECT_GT(GetWindowTextLength(fixed), 0);
    EXPECT_EQ(GetWindowTextLength(scrolling), 20);
}

TEST_F(ControlsTest, EditPaintsWithTheParentsColours) {
    // The brush the parent returns for WM_CTLCOLOREDIT fills the field.
    log.editBrush = CreateSolidBrush(RGB(0, 0, 0));
    HWND e = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 23, parent, 85,
                          GetProgramInstance(), nullptr);
    Take();
    EXPECT_EQ(h.Pixel(112, 112), RGB(0, 0, 0));
    DestroyWindow(e);
    // The brush is deleted only after the edit that paints with it is gone.
    DeleteObject(log.editBrush);
    log.editBrush = nullptr;
    CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 23, parent, 86,
                 GetProgramInstance(), nullptr);
    Take();
    EXPECT_EQ(h.Pixel(110, 110), RGB(0, 0, 0));        // the border
    EXPECT_EQ(h.Pixel(112, 112), RGB(255, 255, 255));  // the default white field
}

// Owner-drawn rows of one height, with the list keeping the strings, keys passed to the parent,
// and notifications sent.
constexpr uint32_t kListStyle = WS_CHILD | WS_VISIBLE | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT |
                                LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY;

TEST_F(ControlsTest, OwnerDrawnListFilledSelectedAndDeleted) {
    HWND list = CreateWindow("listbox", "", kListStyle, 25, 18, 325, 28 * 4, parent, 82, GetProgramInstance(),
                             nullptr);
    ASSERT_NE(list, nullptr);
    // WM_MEASUREITEM comes once, with the control id in wParam.
    EXPECT_EQ(Take(), (std::vector<std::string>{"measure 82"}));  // during its creation
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 28);
    for (const char* t : {"ALPHA", "BRAVO", "CHARLIE", "DELTA"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
    // Nothing is selected until a row is chosen.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Each added row is drawn whole as it arrives.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"draw 82 0 1 0", "draw 82 1 1 0", "draw 82 2 1 0", "draw 82 3 1 0"}));

    // A click on the third row (rows are 28 high from y 118 on the desktop).
    h.Click(200, 118 + 2 * 28 + 5);
    std::vector<std::string> seen = Take();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // The third row is redrawn as a selection change (action 2) with state 17, focused and
    // selected.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "draw 82 2 2 17"), seen.end());
    // Code 1 is the selection-change notification, sent last.
    EXPECT_EQ(seen.back(), "command 82 1");

    // Keys: the parent hears of each (WM_VKEYTOITEM) and lets the list act.
    h.Key(VK_DOWN);
    EXPECT_EQ(Take().back(), "command 82 1");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 3);
    h.Key(VK_HOME);
    Take();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(log.vkeys, (std::vector<uint32_t>{VK_DOWN, VK_HOME}));
    // A parent that deals with a key itself (-2) keeps the list still.
    log.vkeyAnswer = -2;
    h.Key(VK_END);
    // No draw and no notification follow a key the parent kept.
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    log.vkeyAnswer = -1;

    // The program's own selection does not notify.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 1, 0), 1);
    for (const std::string& e : Take())
        EXPECT_NE(e.rfind("command", 0), 0u) << e;

    char text[64];
    // The length without the terminator is returned: 5 for "BRAVO".
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "BRAVO");
    EXPECT_EQ(SendMessage(list, LB_GETTEXT, 9, reinterpret_cast<LPARAM>(text)), LB_ERR);
    // Deleting the selected row leaves no selection; the later rows move up.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 1, 0), 3);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SendMessage(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "CHARLIE");
    // An index past the end deletes nothing.
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 7, 0), LB_ERR);
    // A selection below a deleted row follows its row.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    SendMessage(list, LB_DELETESTRING, 0, 0);
    // The selection was on row 2; with row 0 gone it follows its row to 1.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    // Out of range selects nothing.
    EXPECT_EQ(SendMessage(list, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(ControlsTest, PlainListDrawsItsRowsAndSelectsByLetter) {
    HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 10, 10, 120, 100, parent, 5,
                             GetProgramInstance(), nullptr);
    for (const char* t : {"apple", "banana", "blueberry"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SetFocus(list);
    // A letter selects the next row starting with it: the first B gives "banana", the second
    // "blueberry".
    h.Key('B');
    h.RunUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
    h.Key('B');
    h.RunUntilIdle();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    // A plain list's row height is read from the list rather than assumed.
    int32_t rowHeight = static_cast<int32_t>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    // The selected row is dark blue at its right end, the others white.
    EXPECT_EQ(h.Pixel(110 + 100, 110 + 2 * rowHeight + rowHeight / 2), Shown(RGB(0, 0, 128)));
    EXPECT_EQ(h.Pixel(110 + 100, 110 + rowHeight / 2), RGB(255, 255, 255));
}

}  // namespace
