/*
 * Builds and runs what the save and load windows have in common. BeginSlotWindow fills a
 * SlotWindowParts with the robot, brush and skin before the window exists. CreateSlotWindow then
 * creates the window in the design frame and keeps the previous frame in the parts, and the
 * helpers below make the buttons, font and list. Messages go first to HandleSlotWindowMessage and,
 * for the subclassed list, to HandleSlotListMessage, while OK is left to each window.
 * EndSlotWindow, at destruction, restores the frame and frees the resources, so that one parts
 * record serves each window in turn.
 */
#include "screens/slot_window.h"

#include <string>

#include "platform/gdi/blit.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "screens/popup_skin.h"
#include "screens/save_slots.h"
#include "shell/button_drawing.h"
#include "shell/install_settings.h"

using namespace plat;

namespace {

constexpr int32_t FONT_WEIGHT_HEAVY = 900;
constexpr COLORREF GREY = PALETTERGB(192, 192, 192);
constexpr COLORREF BLACK = PALETTERGB(0, 0, 0);

// Routes each owner-drawn control by its identifier. List rows are painted over the background
// skin, and the two buttons draw from their normal and pressed bitmaps; any other control is left
// undrawn.
void DrawSlotWindowItem(const DRAWITEMSTRUCT* item, const SlotWindowParts& parts) {
    switch (item->CtlID) {
        case ID_SLOT_LIST:
            DrawSlotRow(item, parts.skin[SKIN_BACKGROUND], parts.titleFont, parts.chosenColour);
            break;
        case ID_SLOT_CANCEL:
            DrawButtonBitmap(item, parts.skin[SKIN_CANCEL_NORMAL], parts.skin[SKIN_CANCEL_PRESSED]);
            break;
        case ID_SLOT_OK:
            DrawButtonBitmap(item, parts.skin[SKIN_OK_NORMAL], parts.skin[SKIN_OK_PRESSED]);
            break;
        default:
            break;
    }
}

}  // namespace

void BeginSlotWindow(SkinnedPopup popup, COLORREF chosenColour, SlotWindowParts& parts) {
    parts.robot = GetRobotIndex();
    parts.blackBrush = CreateSolidBrush(BLACK);
    parts.chosenColour = chosenColour;
    LoadSkinBitmaps(popup, ChoosePopupSkin(popup), parts.robot, &parts.skin);
}

// The handles are nulled after deletion because the parts record outlives the window and is reused
// by the next one.
void EndSlotWindow(HWND window, SlotWindowParts& parts) {
    RestoreLayoutFrame(parts.savedFrame);
    FreeSkinBitmaps(&parts.skin);
    if (parts.blackBrush) DeleteObject(parts.blackBrush);
    if (parts.titleFont) DeleteObject(parts.titleFont);
    parts.blackBrush = nullptr;
    parts.titleFont = nullptr;
    parts.list = nullptr;
    EnablePopupOwner(window);
}

bool HandleSlotWindowMessage(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam, SlotWindowParts& parts,
                             LRESULT* result) {
    if (HandlePopupMessage(window, msg, wParam, lParam, result)) return true;
    *result = 0;
    switch (msg) {
        case WM_PAINT:
            PaintPopupBackground(window, parts.skin[SKIN_BACKGROUND]);
            return true;
        case WM_MEASUREITEM:
            if (wParam == ID_SLOT_LIST) MeasureSlotRow(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
            *result = 1;
            return true;
        case WM_DRAWITEM:
            DrawSlotWindowItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), parts);
            *result = 1;
            return true;
        case WM_COMMAND:
            // Only Cancel is handled here. OK returns false, so each window's own procedure acts
            // on it.
            if (LOWORD(wParam) != ID_SLOT_CANCEL) return false;
            DestroyWindow(window);
            return true;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE || wParam == VK_CANCEL) {
                DestroyWindow(window);
                return true;
            }
            if (wParam != VK_RETURN) return false;
            // Return takes the same WM_COMMAND path as a click on OK, so both reach one handler.
            SendMessage(window, WM_COMMAND, ID_SLOT_OK, 0);
            return true;
        default:
            return false;
    }
}

HWND CreateSlotWindow(const char* className, HINSTANCE instance, HWND owner, SlotWindowParts& parts) {
    RECT r{};
    GetWindowRect(owner, &r);
    // The flag is cleared before creation, so the box below shows only when the list failed while
    // this window was being created.
    parts.unlisted = false;
    HWND window = CreatePopupInFrame(className, DesignLayoutFrame(), &parts.savedFrame,
                                     CentreOn(r.left, r.right, SLOT_WINDOW_WIDTH),
                                     CentreOn(r.top, r.bottom, SLOT_WINDOW_HEIGHT), SLOT_WINDOW_WIDTH,
                                     SLOT_WINDOW_HEIGHT, owner, instance);
    // Told once the window shows, so that the box is seen over the empty list it explains.
    if (IsWindow(window) && parts.unlisted) ReportUnlistedSlots(window);
    return window;
}

void CreateSlotButtons(HWND window, HINSTANCE instance) {
    using slot_places::CANCEL, slot_places::OK;
    CreateWindow("OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CANCEL.x, CANCEL.y, CANCEL.width,
                 CANCEL.height, window, ID_SLOT_CANCEL, instance, nullptr);
    CreateWindow("OurButton", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, OK.x, OK.y, OK.width, OK.height,
                 window, ID_SLOT_OK, instance, nullptr);
}

HFONT CreateSlotTitleFont() {
    return CreateFont(24, 0, 0, 0, FONT_WEIGHT_HEAVY, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
}

HWND CreateSlotList(HWND window, HINSTANCE instance, WNDPROC proc, WNDPROC* previous) {
    HWND list = CreateWindow("listbox", "",
                             WS_CHILD | WS_VISIBLE | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT |
                                 LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_NOTIFY,
                             SLOT_LIST_X, SLOT_LIST_Y, SLOT_ROW_WIDTH, SLOT_ROW_HEIGHT, window, ID_SLOT_LIST,
                             instance, nullptr);
    // Without a list or a procedure, subclassing is skipped and *previous is left untouched. The
    // caller needs the previous procedure to pass on whatever HandleSlotListMessage declines.
    if (list && proc)
        *previous =
            reinterpret_cast<WNDPROC>(SetWindowLong(list, GWL_WNDPROC, reinterpret_cast<intptr_t>(proc)));
    return list;
}

bool FillSlotList(HWND list) {
    // Without the settings every slot would read as empty: the list must not pass for one of a
    // player who has never saved.
    std::string folder;
    const bool listed = GetSaveLoadPath(folder) == 0;
    // A slot whose file is there but cannot be read is listed as damaged, so that the saves after
    // it are listed too and the player can load them, or overwrite or delete it.
    char title[SAVE_TITLE_SIZE];
    // With saves in slots 0, 1 and 3, the loop adds rows for 0 and 1 and stops at the empty slot
    // 2, so slot 3 is not listed.
    for (int16_t slot = 0;
         listed && slot < MAX_SAVE_SLOTS && ReadSaveSlotContent(slot, title) != SlotContent::Empty; ++slot)
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
    const auto rows = static_cast<int32_t>(SendMessage(list, LB_GETCOUNT, 0, 0));
    // The list is one row per entry tall: three rows make it 3 x SLOT_ROW_HEIGHT, and an empty
    // list has no height. The false argument skips the repaint.
    MoveWindow(list, SLOT_LIST_X, SLOT_LIST_Y, SLOT_ROW_WIDTH, SLOT_ROW_HEIGHT * rows, false);
    return listed;
}

void ReportUnlistedSlots(HWND window) {
    ReportInstallSettingsFailure(window, "The saved games cannot be listed.");
}

bool GetSlotRowTitle(HWND list, int32_t row, char* title, int32_t size) {
    if (row < 0 || size <= 0) return false;
    const LRESULT length = SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    // The text needs one byte more than its length for the terminator. With size 10, a title of 9
    // characters fits and one of 10 is refused. LB_ERR covers a row that does not exist.
    if (length == LB_ERR || length >= size) return false;
    return SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(title)) != LB_ERR;
}

void MeasureSlotRow(MEASUREITEMSTRUCT* item) {
    item->itemWidth = SLOT_ROW_WIDTH;
    item->itemHeight = SLOT_ROW_HEIGHT;
}

void DrawSlotRow(const DRAWITEMSTRUCT* item, HBITMAP background, HFONT font, COLORREF selectedColour) {
    if (!item || !item->hDC) return;
    const RECT& r = item->rcItem;
    if (background) {
        HDC from = CreateCompatibleDC(item->hDC);
        HGDIOBJ old = SelectObject(from, background);
        // The source is offset by the list's place in the window, so each row copies the part of
        // the background that lies beneath it.
        BitBlt(item->hDC, r.left + 1, r.top + 1, r.right - r.left, r.bottom - r.top, from,
               r.left + SLOT_LIST_X, r.top + SLOT_LIST_Y, SRCCOPY);
        SelectObject(from, old);
        DeleteDC(from);
    }
    char title[SAVE_TITLE_SIZE * 2] = {};
    // An itemID of UINT32_MAX is the system's mark for no item, as when an empty list is drawn, so
    // there is no title to fetch.
    if (item->itemID == UINT32_MAX ||
        !GetSlotRowTitle(item->hwndItem, static_cast<int32_t>(item->itemID), title, sizeof title))
        return;
    HGDIOBJ oldFont = font ? SelectObject(item->hDC, font) : nullptr;
    SetBkMode(item->hDC, TRANSPARENT);
    SetTextColor(item->hDC, (item->itemState & ODS_SELECTED) ? selectedColour : GREY);
    TextOut(item->hDC, r.left + 5, r.top + 2, title,
            static_cast<int32_t>(std::char_traits<char>::length(title)));
    if (oldFont) SelectObject(item->hDC, oldFont);
}

bool HandleSlotListMessage(HWND list, uint32_t msg, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (msg) {
        // Nothing is erased, because each row copies its own piece of the background.
        case WM_ERASEBKGND:
            break;
        case WM_PAINT:
            // When there are rows, the system procedure paints them. When the list is empty, the
            // region is validated, so nothing is drawn and WM_PAINT is not sent again.
            if (SendMessage(list, LB_GETCOUNT, 0, 0) > 0) return false;
            ValidateRect(list, nullptr);
            break;
        case WM_SYSCOMMAND:
            // Only SC_CLOSE is swallowed; other system commands pass on.
            if (wParam != SC_CLOSE) return false;
            break;
        default:
            return false;
    }
    *result = 0;
    return true;
}
