/*
 * Chooses, loads and frees the bitmap sets of the pop-ups and supplies small helpers they share.
 * The skin is chosen from the palette in use. A pop-up's bitmaps are looked up in SKIN_TABLE by
 * pop-up, role and skin column, and quest names also take the robot number. The layout-frame
 * helpers swap the global frame that design places are scaled against and hand back the old one,
 * which the caller must restore when its pop-up goes. HandlePopupMessage answers the palette,
 * cursor and close messages in one place for every pop-up procedure.
 */
#include "screens/popup_skin.h"

#include "platform/gdi/gdi_palette_calls.h"
#include "platform/window/window.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"

using namespace plat;

namespace {

constexpr const char* PRODUCT_NAME = "Zandrel";

// One bitmap role of one pop-up in the three skins; null where the pop-up has none.
struct SkinRow {
    SkinnedPopup popup;
    SkinRole role;
    const char* names[3];  // main menu, workshop, quest (before the robot digit)
};

// Rows are searched in order and the first match of pop-up and role is used. A null name means the
// pop-up has no such bitmap in that skin, and its slot stays null.
constexpr SkinRow SKIN_TABLE[] = {
    {POPUP_OPTIONS, SKIN_BACKGROUND, {"mnsndbk", "asssndbk", "csopwnd"}},
    {POPUP_OPTIONS, SKIN_THUMB_NORMAL, {"mnsndrc1", "assndrc1", "csoprc1"}},
    {POPUP_OPTIONS, SKIN_THUMB_PRESSED, {"mnsndrc2", "assndrc2", "csoprc2"}},
    {POPUP_OPTIONS, SKIN_OK_NORMAL, {"mnsndok1", "assslok1", "cspok1"}},
    {POPUP_OPTIONS, SKIN_OK_PRESSED, {"mnsndok2", "assslok2", "cspok2"}},
    {POPUP_OPTIONS, SKIN_LOW_DETAIL_CHOSEN, {nullptr, nullptr, "cslr1"}},
    {POPUP_OPTIONS, SKIN_LOW_DETAIL_NOT_CHOSEN, {nullptr, nullptr, "cslr2"}},
    {POPUP_OPTIONS, SKIN_HIGH_DETAIL_CHOSEN, {nullptr, nullptr, "cshr1"}},
    {POPUP_OPTIONS, SKIN_HIGH_DETAIL_NOT_CHOSEN, {nullptr, nullptr, "cshr2"}},

    {POPUP_LOAD, SKIN_BACKGROUND, {"loadbk", "assldwnd", "csldwnd"}},
    {POPUP_LOAD, SKIN_CANCEL_NORMAL, {"slcnc1", "assslcn1", "cscn1"}},
    {POPUP_LOAD, SKIN_CANCEL_PRESSED, {"slcnc2", "assslcn2", "cscn2"}},
    {POPUP_LOAD, SKIN_OK_NORMAL, {"mnsndok1", "assslok1", "cspok1"}},
    {POPUP_LOAD, SKIN_OK_PRESSED, {"mnsndok2", "assslok2", "cspok2"}},

    {POPUP_SAVE, SKIN_BACKGROUND, {nullptr, "asssvwnd", "cssvwnd"}},
    {POPUP_SAVE, SKIN_CANCEL_NORMAL, {nullptr, "assslcn1", "cscn1"}},
    {POPUP_SAVE, SKIN_CANCEL_PRESSED, {nullptr, "assslcn2", "cscn2"}},
    {POPUP_SAVE, SKIN_OK_NORMAL, {nullptr, "assslok1", "cspok1"}},
    {POPUP_SAVE, SKIN_OK_PRESSED, {nullptr, "assslok2", "cspok2"}},

    {POPUP_OVERWRITE, SKIN_BACKGROUND, {nullptr, "asssgex", "cssgex"}},
    {POPUP_OVERWRITE, SKIN_YES_NORMAL, {nullptr, "asslyes1", "cspyes1"}},
    {POPUP_OVERWRITE, SKIN_YES_PRESSED, {nullptr, "asslyes2", "cspyes2"}},
    {POPUP_OVERWRITE, SKIN_NO_NORMAL, {nullptr, "asslno1", "csqno1"}},
    {POPUP_OVERWRITE, SKIN_NO_PRESSED, {nullptr, "asslno2", "csqno2"}},

    {POPUP_DELETE, SKIN_BACKGROUND, {nullptr, "assdelpr", "csdelsg"}},
    {POPUP_DELETE, SKIN_YES_NORMAL, {nullptr, "asslyes1", "cspyes1"}},
    {POPUP_DELETE, SKIN_YES_PRESSED, {nullptr, "asslyes2", "cspyes2"}},
    {POPUP_DELETE, SKIN_NO_NORMAL, {nullptr, "asslno1", "csqno1"}},
    {POPUP_DELETE, SKIN_NO_PRESSED, {nullptr, "asslno2", "csqno2"}},

    {POPUP_SLOTS_FULL, SKIN_BACKGROUND, {nullptr, "asscntcr", "cscncr"}},
    {POPUP_SLOTS_FULL, SKIN_OK_NORMAL, {nullptr, "assslok1", "cspok1"}},
    {POPUP_SLOTS_FULL, SKIN_OK_PRESSED, {nullptr, "assslok2", "cspok2"}},

    {POPUP_QUIT, SKIN_BACKGROUND, {"WndQuit", "assqtwnd", "csqtwnd"}},
    {POPUP_QUIT, SKIN_YES_NORMAL, {"QuitYes1", "asslyes1", "cspyes1"}},
    {POPUP_QUIT, SKIN_YES_PRESSED, {"QuitYes2", "asslyes2", "cspyes2"}},
    {POPUP_QUIT, SKIN_NO_NORMAL, {"QuitNo1", "asslno1", "csqno1"}},
    {POPUP_QUIT, SKIN_NO_PRESSED, {"QuitNo2", "asslno2", "csqno2"}},
};

}  // namespace

// The palette identifies the screen beneath: no palette gives SKIN_NONE, the main and workshop
// palettes give their own skins, and the current robot's quest palette (robot index 0 to 2) gives
// the quest skin.
PopupSkin ChoosePopupSkin(SkinnedPopup popup) {
    const ShellSlots& slots = GetShellSlots();
    HPALETTE current = GetCurrentPalette();
    if (!current) return SKIN_NONE;
    if (current == slots.mainPalette) return SKIN_MAIN_MENU;
    if (current == slots.assPalette) return SKIN_WORKSHOP;
    const int16_t robot = GetRobotIndex();
    if (robot >= 0 && robot < 3 && current == slots.questPalettes[robot]) return SKIN_QUEST;
    // Only the load pop-up also takes the quest skin under any robot's quest palette, not just the
    // current robot's.
    if (popup == POPUP_LOAD) {
        for (HPALETTE quest : slots.questPalettes) {
            if (current == quest) return SKIN_QUEST;
        }
    }
    return SKIN_NONE;
}

const char* GetSkinBitmapName(SkinnedPopup popup, SkinRole role, PopupSkin skin) {
    // Only the three real skins index names. The column used is the skin's own value, so these
    // enumerators must match the column order: main menu, workshop, quest.
    if (skin < SKIN_MAIN_MENU || skin > SKIN_QUEST) return nullptr;
    for (const SkinRow& row : SKIN_TABLE) {
        if (row.popup == popup && row.role == role) return row.names[skin];
    }
    return nullptr;
}

void LoadSkinBitmaps(SkinnedPopup popup, PopupSkin skin, int16_t robot, SkinBitmaps* out) {
    if (!out) return;
    *out = SkinBitmaps{};
    for (int role = 0; role < SKIN_ROLE_COUNT; ++role) {
        const char* name = GetSkinBitmapName(popup, static_cast<SkinRole>(role), skin);
        if (!name) continue;
        // Quest names are completed with the robot number; other skins use the name as it stands.
        out->bitmaps[role] = skin == SKIN_QUEST ? LoadNumberedBitmap(name, robot) : LoadArchiveBitmap(name);
    }
}

// Handles are set to null after deletion, so freeing twice deletes nothing twice.
void FreeSkinBitmaps(SkinBitmaps* bitmaps) {
    if (!bitmaps) return;
    for (HBITMAP& b : bitmaps->bitmaps) {
        if (b) DeleteCountedObject(b);
        b = nullptr;
    }
}

LayoutFrame DesignLayoutFrame() {
    // Right and bottom are the last design coordinates, one less than the design width and height.
    return LayoutFrame{0, 0, DESIGN_WIDTH - 1, DESIGN_HEIGHT - 1};
}

LayoutFrame WindowLayoutFrame(HWND owner) {
    RECT r{};
    GetWindowRect(owner, &r);
    // Unlike DesignLayoutFrame, right and bottom are taken as the window rectangle gives them, one
    // past the last pixel.
    return LayoutFrame{r.left, r.top, r.right, r.bottom};
}

// Returns the start of a span of the given size centred between low and high: low 0, high 640 and
// size 320 give 160. Integer division rounds toward zero.
int32_t CentreOn(int32_t low, int32_t high, int32_t size) {
    return (low + high - size) / 2;
}

void ReplaceLayoutFrame(const LayoutFrame& frame, LayoutFrame* saved) {
    LayoutFrame& live = GetLayoutFrame();
    // saved may be null when the caller has no use for the old frame.
    if (saved) *saved = live;
    live = frame;
}

void RestoreLayoutFrame(const LayoutFrame& saved) {
    GetLayoutFrame() = saved;
}

// The frame is live during CreateWindow, so the new window's WM_CREATE scales against it. On
// success the frame stays live and the previous one goes to saved for the caller to put back; on
// failure it is restored here.
HWND CreatePopupInFrame(const char* className, const LayoutFrame& frame, LayoutFrame* saved, int32_t x,
                        int32_t y, int32_t width, int32_t height, HWND owner, HINSTANCE instance) {
    LayoutFrame before{};
    ReplaceLayoutFrame(frame, &before);
    if (saved) *saved = before;
    HWND popup = CreateWindow(className, PRODUCT_NAME, WS_POPUP | WS_VISIBLE, x, y, width, height, owner, 0,
                              instance, nullptr);
    if (!popup) RestoreLayoutFrame(before);
    return popup;
}

void DisablePopupOwner(HWND popup) {
    // The owner is read from the pop-up itself; a pop-up without an owner changes nothing.
    HWND owner = GetWindow(popup, GW_OWNER);
    if (owner) EnableWindow(owner, false);
}

void EnablePopupOwner(HWND popup) {
    HWND owner = GetWindow(popup, GW_OWNER);
    if (owner) EnableWindow(owner, true);
}

void RealizeCurrentPalette(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    if (HPALETTE palette = GetCurrentPalette()) {
        SelectPalette(dc, palette, false);
        RealizePalette(dc);
    }
    ReleaseDC(hwnd, dc);
}

bool SetHandOverChild(HWND window, WPARAM wParam) {
    // wParam of WM_SETCURSOR is the window under the cursor. Over the pop-up itself nothing is set
    // and false lets the default cursor apply; over any child the hand is shown.
    if (reinterpret_cast<HWND>(wParam) == window) return false;
    SetCursor(GetHandCursor());
    return true;
}

// True means the message was handled and the caller returns *result; false means the caller goes
// on with its own handling. SC_CLOSE is handled with 0, so pop-ups ignore the close command; other
// system commands and all other messages return false.
bool HandlePopupMessage(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM, LRESULT* result) {
    LRESULT answer = 0;
    switch (msg) {
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(hwnd);
            answer = 1;
            break;
        case WM_SETCURSOR:
            if (!SetHandOverChild(hwnd, wParam)) return false;
            answer = 1;
            break;
        case WM_SYSCOMMAND:
            if (wParam != SC_CLOSE) return false;
            break;
        default:
            return false;
    }
    if (result) *result = answer;
    return true;
}

void PaintPopupBackground(HWND hwnd, HBITMAP background) {
    PAINTSTRUCT ps{};
    // When BeginPaint fails, nothing is drawn and EndPaint is not called.
    if (!BeginPaint(hwnd, &ps)) return;
    PaintFromBitmap(&ps, hwnd, background);
    EndPaint(hwnd, &ps);
}
