/*
 * Runs the load-game pop-up on the shared slot-window machinery, with its state in one
 * SlotWindowParts. Every message goes first to HandleSlotWindowMessage, and only unhandled ones
 * reach the switch here. Creation builds the buttons, the title font and the slot list, whose
 * messages pass through LoadListProc. Changing the selection paints the chosen title, and OK
 * closes the window and then loads the chosen slot.
 */
#include "screens/load_window.h"

#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "screens/popup_skin.h"
#include "screens/save_slots.h"
#include "screens/slot_window.h"
#include "shell/install_settings.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

// The window's skin and the chosen title's text both use this colour.
constexpr COLORREF RED = PALETTERGB(255, 0, 0);

// The load window, one at a time.
SlotWindowParts loadWindow;

LRESULT CreateLoadWindow(HWND hwnd, const CREATESTRUCT* cs) {
    BeginSlotWindow(POPUP_LOAD, RED, loadWindow);
    CreateSlotButtons(hwnd, cs->hInstance);
    loadWindow.titleFont = CreateSlotTitleFont();
    loadWindow.list = CreateSlotList(hwnd, cs->hInstance, LoadListProc, &loadWindow.listProc);
    // unlisted is true when the slots could not be read into the list.
    loadWindow.unlisted = !FillSlotList(loadWindow.list);
    DisablePopupOwner(hwnd);
    return 0;
}

// The chosen title is written straight onto the window above the list and not kept: the next
// repaint shows the plain background there.
void ShowChosenTitle(HWND hwnd) {
    char title[SAVE_TITLE_SIZE * 2];
    const auto row = static_cast<int32_t>(SendMessage(loadWindow.list, LB_GETCURSEL, 0, 0));
    if (!GetSlotRowTitle(loadWindow.list, row, title, sizeof title)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    if (HBITMAP background = loadWindow.skin[SKIN_BACKGROUND]) {
        HDC from = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(from, background);
        const ScreenPlace& t = slot_places::CHOSEN_TITLE;
        // Only the source x is scaled, by the layout frame's width over DESIGN_WIDTH. If the frame
        // were twice the design width, a title at x 100 would copy its background from x 200; y is
        // taken unscaled.
        BitBlt(dc, t.x, t.y, t.width, t.height, from, t.x * GetLayoutFrame().right / DESIGN_WIDTH, t.y,
               SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
    }
    // The title font is selected only when it was created, and the old font is put back
    // afterwards.
    HGDIOBJ oldFont = loadWindow.titleFont ? SelectObject(dc, loadWindow.titleFont) : nullptr;
    SetTextColor(dc, RED);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, slot_places::CHOSEN_TITLE.x, slot_places::CHOSEN_TITLE.y, title,
            static_cast<int32_t>(std::strlen(title)));
    if (oldFont) SelectObject(dc, oldFont);
    ReleaseDC(hwnd, dc);
}

// OK: the window goes first (its frame and its owner back as they were), then the load, which
// replaces the screen that owned it.
void LoadChosenSave(HWND hwnd) {
    char title[SAVE_TITLE_SIZE * 2];
    const auto row = static_cast<int32_t>(SendMessage(loadWindow.list, LB_GETCURSEL, 0, 0));
    // With no row selected, OK does nothing.
    if (row == LB_ERR || !GetSlotRowTitle(loadWindow.list, row, title, sizeof title)) return;
    // The settings file may have gone since the list was read: the window stays, saying why.
    if (std::string path; GetSaveSlotPath(path, static_cast<int16_t>(row)) != 0) {
        ReportInstallSettingsFailure(hwnd, "The saved game cannot be loaded.");
        return;
    }
    DestroyWindow(hwnd);
    LoadSaveSlot(static_cast<int16_t>(row));
}

}  // namespace

void CreateLoadWnd(HINSTANCE instance, HWND owner) {
    CreateSlotWindow("LoadWnd", instance, owner, loadWindow);
}

LRESULT LoadWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // Messages the shared slot handling takes return its answer without reaching the switch.
    if (HandleSlotWindowMessage(hwnd, msg, wParam, lParam, loadWindow, &answer)) return answer;
    switch (msg) {
        case WM_CREATE:
            return CreateLoadWindow(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            EndSlotWindow(hwnd, loadWindow);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == ID_SLOT_OK) LoadChosenSave(hwnd);
            // Only a selection change repaints the title; other list notifications are ignored.
            if (LOWORD(wParam) == ID_SLOT_LIST && HIWORD(wParam) == LBN_SELCHANGE) ShowChosenTitle(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

LRESULT LoadListProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (HandleSlotListMessage(hwnd, msg, wParam, lParam, &answer)) return answer;
    // Messages not taken by the shared list handling go on to the list's own procedure, saved in
    // listProc when the list was created.
    return CallWindowProc(loadWindow.listProc, hwnd, msg, wParam, lParam);
}
