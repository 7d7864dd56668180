/*
 * Asks yes or no over the current screen and, on yes, runs the credits until the program ends.
 * Each window keeps its state in one file-scope record (quit, credits) that its handlers share.
 * The quit pop-up swaps in the owner's window rectangle as the layout frame and disables its owner
 * on WM_CREATE, then undoes both on WM_DESTROY. The credits set the frame to their own rectangle
 * and keep it. They show the credits page, switch to the legal page at tick 60 or on any key or
 * click, and quit at tick 65.
 */
#include "screens/quit_window.h"

#include "platform/controls/controls.h"
#include "screens/popup_skin.h"
#include "screens/screen_windows.h"
#include "shell/application.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

constexpr uintptr_t CREDITS_TIMER = 1;
constexpr uint32_t CREDITS_TICK_MS = 1000;
// With CREDITS_TICK_MS at 1000 a tick is a second: the legal page after 60 s, the end after 65 s.
constexpr uint16_t LEGAL_TICK = 60;  // the legal page from this tick on
constexpr uint16_t LAST_TICK = 65;   // the end of the run

struct QuitState {
    SkinBitmaps skin;
    int16_t robot = 0;
    RECT ownerRect{};
    // The frame in force before this pop-up, put back on WM_DESTROY.
    LayoutFrame savedFrame{};
};

struct CreditsState {
    uint16_t ticks = 0;
    HBITMAP page = nullptr;
};

QuitState quit;
CreditsState credits;

void CreateQuit(HWND hwnd, const CREATESTRUCT* cs) {
    quit.robot = GetRobotIndex();
    GetWindowRect(cs->hwndParent, &quit.ownerRect);
    // The frame must be replaced before the bitmaps load, since they are stretched into whatever
    // frame is current when loaded.
    ReplaceLayoutFrame(WindowLayoutFrame(cs->hwndParent), &quit.savedFrame);
    LoadSkinBitmaps(POPUP_QUIT, ChoosePopupSkin(POPUP_QUIT), quit.robot, &quit.skin);
    CreateDesignButton(hwnd, QUIT_YES, quit_places::YES, cs->hInstance);
    CreateDesignButton(hwnd, QUIT_NO, quit_places::NO, cs->hInstance);
    DisablePopupOwner(hwnd);
}

void QuitCommand(HWND hwnd, uint16_t id) {
    if (id == QUIT_YES) {
        // The screen beneath goes, and this window with it, before the credits come.
        DestroyWindow(GetWindow(hwnd, GW_OWNER));
        // The owner is gone by now, so the credits take their instance and owner from the main
        // window.
        HWND main = GetMainWindow();
        CreateCreditsWnd(reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), main);
    } else if (id == QUIT_NO) {
        DestroyWindow(hwnd);
    }
}

void DrawQuitButton(const DRAWITEMSTRUCT* item) {
    const SkinBitmaps& s = quit.skin;
    if (item->CtlID == QUIT_YES) DrawButtonBitmap(item, s[SKIN_YES_NORMAL], s[SKIN_YES_PRESSED]);
    if (item->CtlID == QUIT_NO) DrawButtonBitmap(item, s[SKIN_NO_NORMAL], s[SKIN_NO_PRESSED]);
}

// The legal page, at once; the run then ends five ticks later. Once it shows, nothing changes.
void ShowLegalPage(HWND hwnd) {
    // Letting 60 itself through lets the timer's own call at tick 60 load the page. A click at
    // tick 12 jumps ticks to 60, so the timer then counts 61 to 65 and quits five seconds later.
    if (credits.ticks > LEGAL_TICK) return;
    credits.ticks = LEGAL_TICK;
    // The credits page is freed before the legal page replaces it.
    if (credits.page) DeleteCountedObject(credits.page);
    credits.page = LoadArchiveBitmap("legal");
    RedrawAtOnce(hwnd);
}

void CreateCredits(HWND hwnd, const CREATESTRUCT* cs) {
    // The credits' own rectangle is the frame until the program ends.
    GetLayoutFrame() = LayoutFrame{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy};
    SetCurrentPalette(GetShellSlots().assPalette);
    credits.page = LoadArchiveBitmap("Credits");
    SetTimer(hwnd, CREDITS_TIMER, CREDITS_TICK_MS, nullptr);
    // Counting restarts from zero because the record outlives each credits window.
    credits.ticks = 0;
}

void CreditsTick(HWND hwnd) {
    ++credits.ticks;
    // Ticks rise by one per timer message, so the end tick is met exactly once.
    if (credits.ticks == LAST_TICK) {
        QuitProgram(hwnd);
    } else if (credits.ticks == LEGAL_TICK) {
        ShowLegalPage(hwnd);
    }
}

}  // namespace

void CreateQuitWnd(HINSTANCE instance, HWND owner) {
    CreatePopupOnOwner("QuitWnd", instance, owner, quit_places::WINDOW);
}

LRESULT QuitWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // The shared messages are answered first, so the switch below never sees them.
    if (HandlePopupMessage(hwnd, msg, wParam, lParam, &answer)) return answer;
    switch (msg) {
        case WM_CREATE:
            CreateQuit(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_COMMAND:
            QuitCommand(hwnd, LOWORD(wParam));
            return 0;
        case WM_DRAWITEM:
            DrawQuitButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        case WM_PAINT:
            // The skin can lack a background bitmap, in which case this passes null.
            PaintPopupBackground(hwnd, quit.skin[SKIN_BACKGROUND]);
            return 0;
        case WM_DESTROY:
            FreeSkinBitmaps(&quit.skin);
            RestoreLayoutFrame(quit.savedFrame);
            EnablePopupOwner(hwnd);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void CreateCreditsWnd(HINSTANCE instance, HWND owner) {
    CreateCentredScreen("CreditsWnd", instance, owner);
}

uint16_t GetCreditsTicks() {
    return credits.ticks;
}

LRESULT CreditsWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            CreateCredits(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
            return 0;
        case WM_TIMER:
            CreditsTick(hwnd);
            return 0;
        case WM_KEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // Any key or mouse click skips ahead to the legal page.
            ShowLegalPage(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            BeginPaint(hwnd, &ps);
            PaintFromBitmap(&ps, hwnd, credits.page);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // The credits do not use HandlePopupMessage: they realise the palette and ignore SC_CLOSE
        // themselves, but set no hand cursor.
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(hwnd);
            return 1;
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) return 0;
            break;
        case WM_DESTROY:
            if (credits.page) DeleteCountedObject(credits.page);
            credits.page = nullptr;
            // The owner is re-enabled directly here rather than through EnablePopupOwner.
            EnableWindow(GetWindow(hwnd, GW_OWNER), true);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
