// The pop-ups' skins chosen by the screen beneath, and the manners they share: the frame kept
// and put back, the owner disabled while they are up, the palette, the hand cursor and the
// ignored close command.
#include "screens/popup_skin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gdi/gdi_object.h"
#include "platform/window/window.h"
#include "sample_archive.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"

using namespace plat;
using testing_support::PlatformHarness;
using testing_support::SampleArchive;

namespace {

// Each test gets its own harness and sample archive, which last for the whole test.
struct Skins : ::testing::Test {
    PlatformHarness harness;
    SampleArchive archive;

    // Sets the current palette and robot index, the inputs against which ChoosePopupSkin is
    // checked.
    void Show(HPALETTE palette, int16_t robot) {
        SetCurrentPalette(palette);
        SetRobotIndex(robot);
    }
};

// True only when both bitmaps exist, have the same width, height and row stride, and have
// identical bytes over bmWidthBytes * bmHeight.
bool SamePixels(HBITMAP a, HBITMAP b) {
    BITMAP x{}, y{};
    // Either handle being null, or GetObject failing on it, counts as a difference.
    if (!a || !b || !GetObject(a, sizeof x, &x) || !GetObject(b, sizeof y, &y)) return false;
    return x.bmWidth == y.bmWidth && x.bmHeight == y.bmHeight && x.bmWidthBytes == y.bmWidthBytes &&
           std::memcmp(x.bmBits, y.bmBits, static_cast<size_t>(x.bmWidthBytes) * x.bmHeight) == 0;
}

// Each case is a palette, a robot, a pop-up and the skin expected for them.
TEST_F(Skins, TheScreensPaletteChoosesTheSkinAndOnlyTheLoadWindowTakesAnotherRobotsQuestPalette) {
    const ShellSlots& s = GetShellSlots();
    struct Case {
        HPALETTE palette;
        int16_t robot;
        SkinnedPopup popup;
        PopupSkin skin;
    };
    // A quest palette gives the quest skin only when it belongs to the current robot. Robot 0 on
    // questPalettes[1] gets no skin for options or quit, but the load window still takes the quest
    // skin. The mac palette and a null palette give no skin.
    const Case cases[] = {
        {s.mainPalette, 0, POPUP_OPTIONS, SKIN_MAIN_MENU},
        {s.assPalette, 0, POPUP_OPTIONS, SKIN_WORKSHOP},
        {s.questPalettes[2], 2, POPUP_OPTIONS, SKIN_QUEST},
        {s.questPalettes[1], 0, POPUP_OPTIONS, SKIN_NONE},
        {s.questPalettes[1], 0, POPUP_QUIT, SKIN_NONE},
        {s.questPalettes[1], 0, POPUP_LOAD, SKIN_QUEST},
        {s.questPalettes[0], 0, POPUP_SAVE, SKIN_QUEST},
        {s.macPalette, 0, POPUP_LOAD, SKIN_NONE},
        {nullptr, 0, POPUP_LOAD, SKIN_NONE},
    };
    // Failures print the pop-up and the robot, so the failing case can be told apart.
    for (const Case& c : cases) {
        Show(c.palette, c.robot);
        EXPECT_EQ(ChoosePopupSkin(c.popup), c.skin) << c.popup << " robot " << c.robot;
    }
}

TEST_F(Skins, EveryBitmapOfEverySkinIsInTheArchiveAndThePopupsThatDoNotOpenThereHaveNone) {
    // Bitmap counts per skin, in the order of the skin values. 0 means the pop-up has no bitmaps
    // for that skin, e.g. save on the main menu.
    struct Expect {
        SkinnedPopup popup;
        int bitmaps[3];  // main menu, workshop, quest
    };
    const Expect expected[] = {
        {POPUP_OPTIONS, {5, 5, 9}},   {POPUP_LOAD, {5, 5, 5}},   {POPUP_SAVE, {0, 5, 5}},
        {POPUP_OVERWRITE, {0, 5, 5}}, {POPUP_DELETE, {0, 5, 5}}, {POPUP_SLOTS_FULL, {0, 3, 3}},
        {POPUP_QUIT, {5, 5, 5}},
    };
    for (const Expect& e : expected) {
        for (PopupSkin skin : {SKIN_MAIN_MENU, SKIN_WORKSHOP, SKIN_QUEST}) {
            // Quest skins are loaded for each of robots 0 to 2; the other skins only for robot 0.
            for (int16_t robot = 0; robot < (skin == SKIN_QUEST ? 3 : 1); ++robot) {
                SkinBitmaps b;
                LoadSkinBitmaps(e.popup, skin, robot, &b);
                int named = 0, loaded = 0;
                for (int role = 0; role < SKIN_ROLE_COUNT; ++role) {
                    const char* name = GetSkinBitmapName(e.popup, static_cast<SkinRole>(role), skin);
                    named += name != nullptr;
                    loaded += b.bitmaps[role] != nullptr;
                    // A role must have a name exactly when its bitmap loaded, so no named bitmap
                    // is missing from the archive and no unnamed role gets a bitmap.
                    EXPECT_EQ(name != nullptr, b.bitmaps[role] != nullptr)
                        << e.popup << " skin " << skin << " robot " << robot << " " << (name ? name : "-");
                }
                EXPECT_EQ(named, e.bitmaps[skin]) << e.popup << " skin " << skin;
                EXPECT_EQ(loaded, named);
                // Freeing must also set every handle back to null, which the loop below checks.
                FreeSkinBitmaps(&b);
                for (HBITMAP h : b.bitmaps)
                    EXPECT_EQ(h, nullptr);
            }
        }
    }
    // SKIN_NONE names no bitmaps, not even a background.
    EXPECT_EQ(GetSkinBitmapName(POPUP_QUIT, SKIN_BACKGROUND, SKIN_NONE), nullptr);
}

TEST_F(Skins, QuestBitmapsTakeTheRobotsNumberAndStretchIntoTheFrameOfTheMoment) {
    // Robot 1's quit window: "csqtwnd1", "cspyes11", "cspyes21", "csqno11", "csqno21".
    Show(GetShellSlots().questPalettes[1], 1);
    // Robot 1 on its own quest palette gets the quest skin for the quit window.
    ASSERT_EQ(ChoosePopupSkin(POPUP_QUIT), SKIN_QUEST);
    SkinBitmaps b;
    LoadSkinBitmaps(POPUP_QUIT, SKIN_QUEST, 1, &b);
    const std::pair<SkinRole, const char*> roles[] = {{SKIN_BACKGROUND, "csqtwnd1"},
                                                      {SKIN_YES_NORMAL, "cspyes11"},
                                                      {SKIN_YES_PRESSED, "cspyes21"},
                                                      {SKIN_NO_NORMAL, "csqno11"},
                                                      {SKIN_NO_PRESSED, "csqno21"}};
    for (const auto& [role, name] : roles) {
        // Each bitmap is loaded again directly from the archive by name; the skin's copy must
        // match it pixel for pixel.
        HBITMAP direct = LoadArchiveBitmap(name);
        EXPECT_TRUE(SamePixels(b[role], direct)) << name;
        // The direct copy is the test's own and is deleted here, while the skin's bitmaps are
        // freed by FreeSkinBitmaps.
        DeleteObject(direct);
    }
    FreeSkinBitmaps(&b);

    // The save window's background in the design frame and in a frame twice as large.
    GetLayoutFrame() = DesignLayoutFrame();
    LoadSkinBitmaps(POPUP_SAVE, SKIN_WORKSHOP, 0, &b);
    BITMAP size{};
    ASSERT_TRUE(GetObject(b[SKIN_BACKGROUND], sizeof size, &size));
    EXPECT_EQ(size.bmWidth, 377);
    EXPECT_EQ(size.bmHeight, 392);
    FreeSkinBitmaps(&b);
    // A frame of 0..1279 by 0..959 is twice the design frame's 0..639 by 0..479, and the
    // background doubles to 754 × 784.
    GetLayoutFrame() = LayoutFrame{0, 0, 1279, 959};
    LoadSkinBitmaps(POPUP_SAVE, SKIN_WORKSHOP, 0, &b);
    ASSERT_TRUE(GetObject(b[SKIN_BACKGROUND], sizeof size, &size));
    EXPECT_EQ(size.bmWidth, 754);
    EXPECT_EQ(size.bmHeight, 784);
    FreeSkinBitmaps(&b);
}

// ---- Shared behaviours ---------------------------------------------------------------------

LayoutFrame popupSaved{};
// Window procedures take no test object, so TestPopupProc and the tests share state through these
// globals.
bool failCreate = false;
HWND seenChild = nullptr;

// Pop-up messages go to HandlePopupMessage first; only what it does not answer falls through to
// this procedure.
LRESULT TestPopupProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (HandlePopupMessage(hwnd, msg, wParam, lParam, &answer)) return answer;
    switch (msg) {
        case WM_CREATE:
            // Returning -1 from WM_CREATE makes window creation fail, which the failed-creation
            // test relies on.
            if (failCreate) return -1;
            // The child button with id 7 gives the cursor test a child handle to pass in
            // WM_SETCURSOR.
            seenChild =
                CreateWindow("button", "", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, hwnd, 7, nullptr, nullptr);
            DisablePopupOwner(hwnd);
            return 0;
        case WM_DESTROY:
            // WM_DESTROY puts the saved frame back and enables the owner again, undoing what
            // creation changed.
            RestoreLayoutFrame(popupSaved);
            EnablePopupOwner(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The owner sits at (100, 50) with size 400 × 300, so its rectangle is 100..500 by 50..350.
struct PopupManners : ::testing::Test {
    PlatformHarness harness;
    HWND owner = nullptr;
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = TestPopupProc;
        wc.lpszClassName = "TestPopup";
        ASSERT_NE(RegisterClass(&wc), 0);
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "TestOwner";
        ASSERT_NE(RegisterClass(&wc), 0);
        owner = CreateWindow("TestOwner", "", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr, 0, nullptr,
                             nullptr);
        // A right edge of 640 and a bottom edge of 480 differ from the design frame's 639 and 479,
        // so the tests can tell which frame is in force.
        GetLayoutFrame() = LayoutFrame{0, 0, 640, 480};
        SetHandCursor(LoadCursor(GetProgramInstance(), "CrsHand"));
        // failCreate is global, so it is reset here in case an earlier test left it set.
        failCreate = false;
    }
    void TearDown() override {
        // Destroys the hand cursor loaded in SetUp and resets the shell state for the next test.
        DestroyCursor(GetHandCursor());
        ResetShellState();
    }
};

TEST_F(PopupManners, FrameIsReplacedWhileUpAndPutBackAfterwardsAndTheOwnerIsDisabledMeanwhile) {
    RECT r{};
    GetWindowRect(owner, &r);
    // WindowLayoutFrame takes its right edge from the window's rectangle, here 500.
    EXPECT_EQ(WindowLayoutFrame(owner).right, r.right);
    // CentreOn(100, 500, 200) gives (100 + 500 - 200) / 2 = 200 for the left edge, and the top
    // comes out as 150.
    HWND popup =
        CreatePopupInFrame("TestPopup", DesignLayoutFrame(), &popupSaved, CentreOn(r.left, r.right, 200),
                           CentreOn(r.top, r.bottom, 100), 200, 100, owner, nullptr);
    ASSERT_NE(popup, nullptr);
    RECT p{};
    GetWindowRect(popup, &p);
    EXPECT_EQ(p.left, (100 + 500 - 200) / 2);
    EXPECT_EQ(p.top, (50 + 350 - 100) / 2);
    // While the pop-up is up, the design frame 0..639 by 0..479 is in force.
    EXPECT_EQ(GetLayoutFrame().right, 639);
    EXPECT_EQ(GetLayoutFrame().bottom, 479);
    // The owner stays disabled for as long as the pop-up exists.
    EXPECT_FALSE(IsWindowEnabled(owner));
    char title[16] = {};
    GetWindowText(popup, title, sizeof title);
    EXPECT_STREQ(title, "Zandrel");

    // The hand over a child, the default over the pop-up itself; the close command is ignored.
    SetCursor(nullptr);
    // Over a child the answer is 1 and the hand cursor is set.
    EXPECT_EQ(SendMessage(popup, WM_SETCURSOR, reinterpret_cast<WPARAM>(seenChild), HTCLIENT), 1);
    EXPECT_EQ(GetCursor(), GetHandCursor());
    SetCursor(nullptr);
    // Over the pop-up itself the hand cursor is not set.
    SendMessage(popup, WM_SETCURSOR, reinterpret_cast<WPARAM>(popup), HTCLIENT);
    EXPECT_NE(GetCursor(), GetHandCursor());
    // SC_CLOSE is ignored, so the pop-up must still exist.
    SendMessage(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(popup));
    // WM_QUERYNEWPALETTE must be answered with 1.
    EXPECT_EQ(SendMessage(popup, WM_QUERYNEWPALETTE, 0, 0), 1);

    // Destroying the pop-up must put back the 640 × 480 frame and enable the owner again.
    DestroyWindow(popup);
    EXPECT_EQ(GetLayoutFrame().right, 640);
    EXPECT_EQ(GetLayoutFrame().bottom, 480);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PopupManners, AFailedCreationPutsTheFrameBack) {
    // In one case WM_CREATE refuses the window; in the other the class is not registered at all.
    // In both, CreatePopupInFrame must return null and leave the frame as it was.
    for (const char* cls : {"TestPopup", "NoSuchClass"}) {
        failCreate = true;
        // popupSaved is cleared each round so that a frame saved in the previous round cannot be
        // what gets restored.
        popupSaved = LayoutFrame{};
        EXPECT_EQ(CreatePopupInFrame(cls, DesignLayoutFrame(), &popupSaved, 0, 0, 10, 10, owner, nullptr),
                  nullptr);
        EXPECT_EQ(GetLayoutFrame().right, 640) << cls;
        EXPECT_EQ(GetLayoutFrame().bottom, 480) << cls;
        // Creation fails before DisablePopupOwner runs, so the owner must still be enabled.
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

TEST_F(PopupManners, OptionsAndQuitTakeTheOwnersRectangleAsTheirFrame) {
    LayoutFrame saved{};
    // The owner's rectangle becomes the frame, and the previous frame is kept in saved so that it
    // can be put back.
    ReplaceLayoutFrame(WindowLayoutFrame(owner), &saved);
    EXPECT_EQ(GetLayoutFrame().left, 100);
    EXPECT_EQ(GetLayoutFrame().top, 50);
    EXPECT_EQ(GetLayoutFrame().right, 500);
    EXPECT_EQ(GetLayoutFrame().bottom, 350);
    // Restoring gives back the fixture's 640 × 480 frame.
    RestoreLayoutFrame(saved);
    EXPECT_EQ(GetLayoutFrame().right, 640);
}

}  // namespace
