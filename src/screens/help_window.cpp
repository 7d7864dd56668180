/*
 * Shows the help pop-up, whose state lives in one shared HelpState. Creation sets the page range
 * by screen mode, loads the first page and adds the Next button. Each Next command loads the
 * following page and removes the button on the last one. A click on the last page, or Escape,
 * destroys the window, and destruction restores the layout frame, frees the page picture and
 * re-enables the owner.
 */
#include "screens/help_window.h"

#include "screens/popup_skin.h"
#include "screens/screen_windows.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

// Indexes 0 and 1 are the workshop's pages, 2 to 4 the quest's.
const char* const HELP_PAGES[] = {"helpb1", "helpb2", "helpc1", "helpc2", "helpc3"};

// page and last are set on creation. savedFrame holds the layout frame that the pop-up replaces
// while it is open.
struct HelpState {
    int16_t page = 0;
    int16_t last = 0;
    HBITMAP bitmap = nullptr;
    LayoutFrame savedFrame{};
};

HelpState help;

// The workshop's pages by their names, the quest's in the chosen robot's colours.
HBITMAP LoadHelpPage(int16_t page) {
    if (GetScreenMode() == SCREEN_WORKSHOP) return LoadArchiveBitmap(HELP_PAGES[page]);
    return LoadNumberedBitmap(HELP_PAGES[page], GetRobotIndex());
}

void CreateHelp(HWND hwnd, const CREATESTRUCT* cs) {
    // The pop-up draws in the design layout frame. The frame it replaces is saved here and put
    // back in DestroyHelp.
    ReplaceLayoutFrame(DesignLayoutFrame(), &help.savedFrame);
    if (GetScreenMode() == SCREEN_WORKSHOP) {
        help.page = 0;
        help.last = 1;
    } else {
        help.page = 2;
        help.last = 4;
    }
    help.bitmap = LoadHelpPage(help.page);
    DisablePopupOwner(hwnd);
    // The page picture shows the button; the button only takes the click.
    const ScreenPlace& next = help_places::NEXT;
    CreateWindowEx(0, "OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, next.x, next.y, next.width,
                   next.height, hwnd, static_cast<HMENU>(HELP_NEXT), cs->hInstance, nullptr);
}

void NextPage(HWND hwnd) {
    if (help.page >= help.last) return;  // a late command of the button already gone
    ++help.page;
    // Once the button is gone on the last page, only a click anywhere or Escape can close the
    // help.
    if (help.page == help.last) DestroyWindow(GetDlgItem(hwnd, HELP_NEXT));
    // The old picture is freed before the new one is loaded, so only one page bitmap is held at a
    // time.
    if (help.bitmap) DeleteCountedObject(help.bitmap);
    help.bitmap = LoadHelpPage(help.page);
    RedrawAtOnce(hwnd);
    // The click left the keyboard with the button; Escape closes the help on every page.
    SetFocus(hwnd);
}

void DestroyHelp(HWND hwnd) {
    RestoreLayoutFrame(help.savedFrame);
    if (help.bitmap) DeleteCountedObject(help.bitmap);
    // The pointer is cleared after freeing, so a later NextPage or destroy does not free the same
    // bitmap again.
    help.bitmap = nullptr;
    EnablePopupOwner(hwnd);
    // The owner is redrawn at once to clear the area the pop-up covered.
    RedrawAtOnce(GetWindow(hwnd, GW_OWNER));
}

}  // namespace

void CreateHelpWnd(HINSTANCE instance, HWND owner) {
    CreateCentredScreen("HelpWnd", instance, owner);
}

int16_t GetHelpPage() {
    return help.page;
}

LRESULT HelpWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            CreateHelp(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == HELP_NEXT) NextPage(hwnd);
            return 0;
        case WM_DRAWITEM:
            return 1;  // the Next button is drawn by the page
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Clicks on earlier pages are ignored; turning the page needs the Next button.
            if (help.page == help.last) DestroyWindow(hwnd);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE || wParam == VK_CANCEL) DestroyWindow(hwnd);
            return 0;
        case WM_PAINT:
            PaintPopupBackground(hwnd, help.bitmap);
            return 0;
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(hwnd);
            return 1;
        case WM_SYSCOMMAND:
            // The system Close command is swallowed, so the help closes only through Escape or a
            // click on the last page.
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_DESTROY:
            DestroyHelp(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
