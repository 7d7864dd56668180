/*
 * Runs the main menu window. At creation it sets the screen mode and palette, loads the background
 * and each button's normal, lit and mask bitmaps, and creates one owner-drawn child for each row
 * of BUTTONS at that row's design place scaled to pixels. All state lives in the single file-level
 * menu object, which WM_CREATE fills and WM_DESTROY empties, so only one menu can exist at a time.
 * The window procedure sends drawing, cursor hover and commands to the helpers. New game destroys
 * the menu and starts the introduction movies; the other buttons open pop-ups owned by the menu.
 */
#include "screens/main_menu.h"

#include "platform/controls/controls.h"
#include "platform/gdi/gdi_palette_calls.h"
#include "screens/load_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "screens/screen_windows.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

constexpr const char* PRODUCT_NAME = "Zandrel";
constexpr int BUTTON_COUNT = 4;

// One button's fixed design: its command id, its place in design units, and the archive names of
// its unlit, lit and mask pictures.
struct MenuButtonDesign {
    int32_t id;
    ScreenPlace place;
    const char *normal, *lit, *mask;
};

// The order of these rows is the index used by menu.buttons and by IsMainMenuButtonLit.
const MenuButtonDesign BUTTONS[BUTTON_COUNT] = {
    {MENU_NEW_GAME, main_menu_places::NEW_GAME, "newgm1", "newgm2", "newgmmsk"},
    {MENU_LOAD, main_menu_places::LOAD, "load1", "load2", "loadm"},
    {MENU_OPTIONS, main_menu_places::OPTIONS, "options1", "options2", "optionsm"},
    {MENU_QUIT, main_menu_places::QUIT, "Quit1", "Quit2", "Quitm"},
};

struct MenuButton {
    HWND window = nullptr;
    // piece is the part of the background cut at the button's own pixel rectangle, and
    // DrawMaskedButton receives it beside the mask.
    HBITMAP normal = nullptr, lit = nullptr, mask = nullptr, piece = nullptr;
    bool hover = false;
};

struct MainMenu {
    HWND window = nullptr;  // not cleared when the menu goes
    HBITMAP background = nullptr;
    MenuButton buttons[BUTTON_COUNT];
};

// Every function here shares this object, so a second menu window would overwrite the first one's
// handles.
MainMenu menu;

void SelectCurrentPalette(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    SelectPalette(dc, GetCurrentPalette(), false);
    RealizePalette(dc);
    ReleaseDC(hwnd, dc);
}

void CreateMenu(HWND hwnd, const CREATESTRUCT* cs) {
    menu.window = hwnd;
    SetScreenMode(SCREEN_MAIN_MENU);
    SetCurrentPalette(GetShellSlots().mainPalette);
    SelectCurrentPalette(hwnd);
    menu.background = LoadArchiveBitmap("MainBk");
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        MenuButton& b = menu.buttons[i];
        b.hover = false;
        b.normal = LoadArchiveBitmap(BUTTONS[i].normal);
        b.lit = LoadArchiveBitmap(BUTTONS[i].lit);
        b.mask = LoadArchiveBitmap(BUTTONS[i].mask);
    }
    // This loop runs after the first one because each piece is cut from the background loaded
    // above. x and y are the same pixel values used for the button window, so each piece matches
    // the spot its button covers.
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const MenuButtonDesign& d = BUTTONS[i];
        const int32_t x = DesignToPixelsX(d.place.x), y = DesignToPixelsY(d.place.y);
        const int32_t w = DesignToPixelsX(d.place.width), h = DesignToPixelsY(d.place.height);
        menu.buttons[i].window =
            CreateWindowEx(0, "OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, y, w, h, hwnd,
                           static_cast<HMENU>(d.id), cs->hInstance, nullptr);
        menu.buttons[i].piece =
            CutBitmapPiece(menu.background, static_cast<int16_t>(x), static_cast<int16_t>(y),
                           static_cast<int16_t>(w), static_cast<int16_t>(h));
    }
}

// Each handle is set back to null after it is deleted, so a later WM_CREATE starts from empty and
// a second call deletes nothing twice.
void DestroyMenu() {
    if (menu.background) DeleteCountedObject(menu.background);
    menu.background = nullptr;
    for (MenuButton& b : menu.buttons) {
        for (HBITMAP* bitmap : {&b.normal, &b.lit, &b.mask, &b.piece}) {
            if (*bitmap) DeleteCountedObject(*bitmap);
            *bitmap = nullptr;
        }
        b.window = nullptr;
        b.hover = false;
    }
}

// Maps a control id to its row in BUTTONS, or to -1 for any other id, which DrawButton then leaves
// undrawn.
int FindButton(uint32_t id) {
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        if (static_cast<uint32_t>(BUTTONS[i].id) == id) return i;
    }
    return -1;
}

void DrawButton(const DRAWITEMSTRUCT* item) {
    const int i = FindButton(item->CtlID);
    if (i < 0) return;
    const MenuButton& b = menu.buttons[i];
    // A button shows its lit picture while it is pressed or while the cursor is over it, and its
    // normal picture otherwise.
    HBITMAP picture = (item->itemState & ODS_SELECTED) || b.hover ? b.lit : b.normal;
    DrawMaskedButton(item, picture, b.piece, b.mask);
}

// Lights the button under the cursor (none when null) and puts out the others, each redrawn at
// once.
void Hover(HWND under) {
    for (MenuButton& b : menu.buttons) {
        // The null test matters: after DestroyMenu every button window is null, and without the
        // test a null target would count as being over each button.
        const bool isUnder = under && b.window == under;
        if (!isUnder && b.hover) {
            b.hover = false;
            RedrawAtOnce(b.window);
        } else if (isUnder && !b.hover) {
            b.hover = true;
            RedrawAtOnce(b.window);
        }
    }
}

void NewGame(HWND hwnd) {
    // Destroying the menu first runs its WM_DESTROY, which frees all menu bitmaps. The main window
    // is then repainted before the introduction appears.
    DestroyWindow(hwnd);
    HWND main = GetMainWindow();
    UpdateWindow(main);
    const LayoutFrame& frame = GetLayoutFrame();
    // The introduction is a fixed 640 x 480 window centred in the layout frame: with frame.right
    // 800 and frame.bottom 600 it sits at (80, 60).
    HWND intro = CreateWindowEx(0, "IntroWnd", PRODUCT_NAME, WS_POPUP | WS_VISIBLE, (frame.right - 640) / 2,
                                (frame.bottom - 480) / 2, 640, 480, main, 0,
                                reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), nullptr);
    UpdateWindow(intro);
    // Plays entries 1 to 7 of the introduction table; EndMovieSequence treats a last entry of 7 as
    // the way to the robot choice window.
    PostMessage(intro, MSG_PLAY_MOVIES, 1, 7);
}

// id is the control id from WM_COMMAND. Each known id shows the wait cursor before its step, and
// unknown ids are ignored.
void Command(HWND hwnd, uint16_t id) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
    switch (id) {
        case MENU_NEW_GAME:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            NewGame(hwnd);
            break;
        case MENU_LOAD:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateLoadWnd(instance, hwnd);
            break;
        case MENU_OPTIONS:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateOptionsWindow(instance, hwnd);
            break;
        case MENU_QUIT:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateQuitWnd(instance, hwnd);
            break;
        default:
            break;
    }
}

}  // namespace

// Covers the layout frame from its origin and uses the product name as its title; the new window's
// WM_CREATE fills menu through CreateMenu.
HWND CreateMainDlg(HINSTANCE instance, HWND owner) {
    const LayoutFrame& frame = GetLayoutFrame();
    return CreateWindowEx(0, "MainDlg", PRODUCT_NAME, WS_POPUP | WS_VISIBLE, 0, 0, frame.right, frame.bottom,
                          owner, 0, instance, nullptr);
}

HWND GetMainDlg() {
    return menu.window;
}

bool IsMainMenuButtonLit(int index) {
    return index >= 0 && index < BUTTON_COUNT && menu.buttons[index].hover;
}

LRESULT MainDlgProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            CreateMenu(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_DRAWITEM:
            DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            // Returning 1 tells the system that the owner-drawn item was drawn.
            return 1;
        case WM_SETCURSOR: {
            // For WM_SETCURSOR, wParam is the window under the cursor. Any child of the menu is
            // treated as a button: Hover lights it, it gets the hand cursor, and returning 1 stops
            // the default cursor choice. Over the menu itself every light goes out and
            // DefWindowProc picks the cursor.
            HWND under = reinterpret_cast<HWND>(wParam);
            if (under != hwnd) {
                Hover(under);
                SetCursor(GetHandCursor());
                return 1;
            }
            Hover(nullptr);
            break;
        }
        case WM_COMMAND:
            Command(hwnd, LOWORD(wParam));
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            BeginPaint(hwnd, &ps);
            PaintFromBitmap(&ps, hwnd, menu.background);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_QUERYNEWPALETTE:
            SelectCurrentPalette(hwnd);
            return 1;
        // Size changes are swallowed without reaching DefWindowProc.
        case WM_SIZE:
            return 0;
        case WM_SYSCOMMAND:
            // The close command is swallowed, so the menu cannot be closed from its system menu or
            // by Alt+F4; other system commands go on to DefWindowProc.
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_DESTROY:
            DestroyMenu();
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
