// Dialogs from the program's templates and message boxes, driven by injected input inside
// their modal loops. With VELKOR_SCREENSHOTS set to a folder, the dialogs are saved there as
// PNG pictures of the desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/rect.h"
#include "platform/gdi/surface.h"
#include "platform/sdl/sdl_display.h"
#include "shell/dialog_templates.h"
#include "support/platform_harness.h"
#include "support/png_writer.h"

namespace {

using namespace plat;
using testing_support::PlatformHarness;

// Converts a colour to the desktop surface's pixel format and back, so an expected colour loses
// the same low bits as a pixel read back from the desktop and the two compare equal.
COLORREF Shown(COLORREF c) {
    const Surface& d = GetDesktopSurface();
    return PixelToColor(d, ColorToPixel(d, c));
}

// The desktop, and what the SDL window shows of it (a real one under Xvfb).
void Screenshot(PlatformHarness& h, const char* name) {
    // With the variable unset or empty, nothing is written and the tests run as usual.
    const char* folder = std::getenv("VELKOR_SCREENSHOTS");
    if (!folder || !*folder) return;
    h.WritePng(std::string(folder) + "/" + name + ".png");
    std::vector<uint32_t> argb;
    int32_t width = 0, height = 0;
    // The window picture needs a started display and a successful capture; otherwise only the
    // desktop PNG is kept.
    if (!h.displayStarted() || !SdlCaptureWindow(argb, width, height)) return;
    Surface shown;
    InitSurface(shown, width, height, 16);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Pixels are stored row by row, so (x, y) is at y * width + x; the cast to size_t
            // keeps a large frame from overflowing int32 arithmetic.
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            // Each pixel is 0xAARRGGBB: red is taken from bits 16 to 23, green from 8 to 15 and
            // blue from 0 to 7, and alpha is dropped. For example, 0xFF102030 gives Rgb565(0x10,
            // 0x20, 0x30).
            WritePixel(shown, x, y, Rgb565((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
    testing_support::WriteSurfacePng(shown, std::string(folder) + "/" + name + "_window.png");
}

// Centre of the window in screen coordinates, rounded down, used as a click target; a button from
// x 44 to 92 gives x 68.
POINT CentreOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// These counters are globals because OwnerProc is a plain function pointer. SetUp zeroes them for
// each test.
int ownerTimerTicks = 0;
int ownerPosts = 0;
constexpr uint32_t MSG_OWNER_POST = 1574;  // a number of the game's own, posted to the owner

// Counts timer ticks and the posted custom message, so a test can show that the owner's messages
// are still dispatched while a modal dialog loop runs.
LRESULT OwnerProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) ++ownerTimerTicks;
    if (msg == MSG_OWNER_POST) ++ownerPosts;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ownerTimerTicks = ownerPosts = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.hInstance = GetProgramInstance();
        wc.hbrBackground = GetStockObject(DKGRAY_BRUSH);
        wc.lpszClassName = "DlgOwner";
        ASSERT_NE(RegisterClass(&wc), 0);
        owner = CreateWindow("DlgOwner", "Zandrel", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, 0,
                             GetProgramInstance(), nullptr);
        ASSERT_NE(owner, nullptr);
        // The templates are declared before the harness runs until idle, so the owner's creation
        // messages are handled before a test posts anything.
        DeclareDialogTemplates(GetProgramInstance());
        h.RunUntilIdle();
    }

    PlatformHarness h;
    HWND owner = nullptr;
};

// The code entry's procedure, as the quest and the workshop use it.
char* codeBuffer = nullptr;
// lParam of WM_INITDIALOG is the caller's buffer passed to DialogBoxParam; it is kept in
// codeBuffer until OK reads the text into it. Returning 0 leaves the focus that was set here.
intptr_t CodeEntryProc(HWND dialog, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            SetFocus(GetDlgItem(dialog, IDC_CODE_TEXT));
            codeBuffer = reinterpret_cast<char*>(lParam);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                // The text is copied into the caller's buffer with a limit of 256, the size of the
                // buffers the tests pass; a longer text is cut to fit.
                GetDlgItemText(dialog, IDC_CODE_TEXT, codeBuffer, 256);
                EndDialog(dialog, 0);
                return 1;
            }
            // Every command other than IDOK, including the one Escape gives, returns 0 and leaves
            // the dialog open, which the Escape step of the test relies on.
            return 0;
        default:
            return 0;
    }
}

TEST_F(DialogTest, CodeEntryTypedTextIsReadBackOnEnter) {
    HWND dialog = nullptr;
    // A 100 ms timer against four 120 ms waits while the dialog is up yields at least four ticks,
    // which the test checks after the dialog closes.
    SetTimer(owner, 1, 100, nullptr);
    // DialogBoxParam below blocks, so these steps run in order from inside the dialog's modal
    // loop.
    h.Script({
        [&] {
            dialog = FindWindow(DIALOG_CLASS, nullptr);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(IsWindowEnabled(owner));
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDC_CODE_TEXT));
            PostMessage(owner, MSG_OWNER_POST, 0, 0);
            // Plain letter keys type lower case, and O pressed with Shift held types upper case,
            // so the edit ends up holding "sunO".
            for (uint32_t vk : {'S', 'U', 'N'})
                h.Key(vk);
            h.KeyDown(VK_SHIFT);
            h.Key('O');
            h.KeyUp(VK_SHIFT);
        },
        h.Wait(120),
        h.Wait(120),
        h.Wait(120),
        h.Wait(120),
        [&] { h.Key(VK_ESCAPE); },  // the code entry closes only by OK
        h.Wait(10),
        [&] {
            ASSERT_TRUE(IsWindow(dialog));
            Screenshot(h, "dialog153");
            h.Key(VK_RETURN);
        },
    });
    // "unchanged" would remain if the OK handler never copied the text.
    char buffer[256] = "unchanged";
    intptr_t result = DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(DLG_CODE_ENTRY), owner,
                                     CodeEntryProc, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(buffer, "sunO");
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // The owner's timer and posted messages ran while the dialog was up.
    EXPECT_GE(ownerTimerTicks, 4);
    EXPECT_EQ(ownerPosts, 1);
}

TEST_F(DialogTest, CodeEntryIsLaidOutInDialogUnits) {
    RECT client{}, edit{}, ok{};
    // The template's control rectangles hold x, y, width and height in dialog units. After
    // MapDialogRect, right and bottom are pixel sizes, which is why they are compared with
    // differences of the window rectangles.
    RECT expectClient{0, 0, 167, 26}, expectEdit{5, 5, 96, 15}, expectOk{105, 5, 55, 15};
    bool okIsDefault = false;
    h.Script({[&] {
        HWND dialog = FindWindow(DIALOG_CLASS, nullptr);
        ASSERT_NE(dialog, nullptr);
        GetClientRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, IDC_CODE_TEXT), &edit);
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        // Window rectangles are in screen coordinates. Subtracting the client origin makes them
        // client-relative, like the mapped template positions.
        OffsetRect(&edit, -origin.x, -origin.y);
        OffsetRect(&ok, -origin.x, -origin.y);
        MapDialogRect(dialog, &expectClient);
        MapDialogRect(dialog, &expectEdit);
        MapDialogRect(dialog, &expectOk);
        okIsDefault = (GetWindowLong(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        // The command goes through CodeEntryProc's IDOK branch, which ends the dialog so that
        // DialogBoxParam returns.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    }});
    char buffer[256];
    DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(DLG_CODE_ENTRY), owner, CodeEntryProc,
                   reinterpret_cast<LPARAM>(buffer));
    // "MS Sans Serif" 8 makes about one and a half pixels per x unit and per y unit.
    EXPECT_GE(expectClient.right, 167 * 5 / 4);
    EXPECT_LE(expectClient.right, 167 * 2);
    EXPECT_EQ(client.right, expectClient.right);
    EXPECT_EQ(client.bottom, expectClient.bottom);
    EXPECT_EQ(edit.left, expectEdit.left);
    EXPECT_EQ(edit.top, expectEdit.top);
    EXPECT_EQ(edit.right - edit.left, expectEdit.right);
    EXPECT_EQ(ok.left, expectOk.left);
    EXPECT_EQ(ok.bottom - ok.top, expectOk.bottom);
    EXPECT_TRUE(okIsDefault);
}

// The save window's yes/no dialog: the procedure replaces the dialog's window procedure when it
// starts, and the replacement ends the dialog.
WNDPROC replacedFrom = nullptr;
int replacedDestroys = 0;
int drawnButtons = 0;
// After the swap, every message goes to DefWindowProc instead of the dialog's own procedure, so
// ConfirmProc sees nothing after initialisation.
LRESULT ConfirmPaintProc(HWND dialog, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_DRAWITEM:
            ++drawnButtons;
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDC_CONFIRM_YES || LOWORD(wParam) == IDC_CONFIRM_NO)
                EndDialog(dialog, LOWORD(wParam));
            break;
        case WM_DESTROY:
            ++replacedDestroys;
            break;
        default:
            break;
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
}
intptr_t ConfirmProc(HWND dialog, uint32_t msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return 0;
    // Sizes are in pixels with repainting off: a 192 by 166 window with two 48-pixel buttons at x
    // 44 and 100.
    MoveWindow(dialog, 224, 157, 192, 166, false);
    MoveWindow(GetDlgItem(dialog, IDC_CONFIRM_YES), 44, 120, 48, 25, false);
    MoveWindow(GetDlgItem(dialog, IDC_CONFIRM_NO), 100, 120, 48, 25, false);
    // SetWindowLong returns the previous procedure; the test only checks that it is non-null, as
    // proof that the swap took place.
    replacedFrom = reinterpret_cast<WNDPROC>(
        SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<intptr_t>(ConfirmPaintProc)));
    return 1;
}

TEST_F(DialogTest, ReplacedProcedureEndsTheConfirmationOnAClick) {
    replacedDestroys = drawnButtons = 0;
    h.Script({[&] {
                  // Enter and Escape are commands the replaced procedure does not take.
                  h.Key(VK_RETURN);
                  h.Key(VK_ESCAPE);
              },
              h.Wait(10),
              [&] {
                  HWND dialog = FindWindow(DIALOG_CLASS, nullptr);
                  ASSERT_NE(dialog, nullptr);
                  POINT yes = CentreOf(GetDlgItem(dialog, IDC_CONFIRM_YES));
                  h.Click(yes.x, yes.y);
              }});
    intptr_t result =
        DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(DLG_CONFIRM), owner, ConfirmProc, 0);
    EXPECT_EQ(result, IDC_CONFIRM_YES);
    EXPECT_NE(replacedFrom, nullptr);
    // A count of exactly one shows the window was destroyed once, through the replaced procedure.
    EXPECT_EQ(replacedDestroys, 1);
    EXPECT_GE(drawnButtons, 2);
    EXPECT_EQ(FindWindow(DIALOG_CLASS, nullptr), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, MissingTemplateFailsAndQuittingEndsTheLoop) {
    // An unknown numeric ID and an unknown string name both make DialogBoxParam return -1.
    EXPECT_EQ(DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(99), owner, CodeEntryProc, 0), -1);
    EXPECT_EQ(DialogBoxParam(GetProgramInstance(), "CODE", owner, CodeEntryProc, 0), -1);
    // A WM_QUIT met in the dialog's loop ends the dialog and stays for the outer loop.
    h.Script({[] { PostQuitMessage(3); }});
    char buffer[256];
    EXPECT_EQ(DialogBoxParam(GetProgramInstance(), MAKEINTRESOURCE(DLG_CODE_ENTRY), owner, CodeEntryProc,
                             reinterpret_cast<LPARAM>(buffer)),
              -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    MSG m;
    // The WM_QUIT is still in the queue after the dialog, carrying the exit code 3 in wParam.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(DialogTest, MessageBoxIsDrawnAndAnsweredByItsOkButton) {
    // With no hook set, MessageBox shows a real dialog window.
    SetMessageBoxHook(nullptr);
    HWND box = nullptr;
    // Until polls up to 1000 for the box to exist, then Wait(10) lets it paint before pixels are
    // read.
    h.Script({h.Until([&] { return (box = FindWindow(DIALOG_CLASS, "Error")) != nullptr; }, 1000), h.Wait(10),
              [&] {
                  Screenshot(h, "message_box");
                  EXPECT_FALSE(IsWindowEnabled(owner));
                  RECT r;
                  GetWindowRect(box, &r);
                  // The title bar, the grey face, and the red of the error icon.
                  EXPECT_EQ(h.Pixel(r.left + 2, r.top + 3), Shown(RGB(0, 0, 128)));
                  EXPECT_EQ(h.Pixel(r.right - 4, r.bottom - 4), Shown(RGB(192, 192, 192)));
                  // The icon is checked at 29 pixels right of and 35 below the window's top-left
                  // corner, that is 1 + 12 + 16 across and 1 + 18 + 12 + 4 down.
                  EXPECT_EQ(h.Pixel(r.left + 1 + 12 + 16, r.top + 1 + 18 + 12 + 4), Shown(RGB(255, 0, 0)));
                  POINT ok = CentreOf(GetDlgItem(box, IDOK));
                  h.Click(ok.x, ok.y);
              }});
    // No caption: "Error".
    EXPECT_EQ(
        MessageBox(owner, "Can't Find  File RESOURCE.000 \n               Good-bye!", nullptr, MB_ICONERROR),
        IDOK);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, MessageBoxWithoutOwnerAnswersEnterAndTheHookRecords) {
    SetMessageBoxHook(nullptr);
    h.Script({h.Until([] { return FindWindow(DIALOG_CLASS, "GALLOC manager") != nullptr; }, 1000), [&] {
                  Screenshot(h, "message_box_plain");
                  h.Key(VK_RETURN);
              }});
    // Enter answers IDOK even with no owner, and no dialog window may remain afterwards.
    EXPECT_EQ(MessageBox(nullptr, "Memory not freed: 12 bytes ", "GALLOC manager", MB_OK), IDOK);
    EXPECT_EQ(FindWindow(DIALOG_CLASS, nullptr), nullptr);

    // The harness's hook answers and records instead of showing anything.
    std::vector<testing_support::RecordedBox> seen;
    // The hook receives the caption after a null caption has been replaced by "Error", and it
    // receives the flags unchanged.
    SetMessageBoxHook([&](HWND o, const char* text, const char* caption, uint32_t flags) {
        seen.push_back({o, text, caption, flags});
        return IDOK;
    });
    EXPECT_EQ(MessageBox(owner, "text", nullptr, MB_ICONWARNING), IDOK);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, owner);
    EXPECT_EQ(seen[0].caption, "Error");
    EXPECT_EQ(seen[0].flags, MB_ICONWARNING);
}

}  // namespace
