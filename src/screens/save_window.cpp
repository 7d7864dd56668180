/*
 * Runs the save pop-up. WM_CREATE builds the title field, the slot list and its buttons on the
 * shared slot-window parts, then fills the list from the slot files. OK matches the typed title
 * against the rows without regard to case and asks before overwriting; otherwise it saves into the
 * first slot after the rows that holds nothing. Delete on a row removes that save after asking.
 * The confirmations and the slots-full message are modal dialogs that share one ConfirmState:
 * their init procedure loads the skin and swaps in a painting procedure, which frees what was
 * loaded on WM_DESTROY.
 */
#include "screens/save_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/colour.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/gdi_text_calls.h"
#include "platform/system/files.h"
#include "screens/popup_skin.h"
#include "screens/save_slots.h"
#include "screens/slot_window.h"
#include "shell/button_drawing.h"
#include "shell/dialog_templates.h"
#include "shell/install_settings.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

namespace {

constexpr COLORREF CYAN = PALETTERGB(0, 255, 255);
constexpr COLORREF BLACK = PALETTERGB(0, 0, 0);
constexpr const char* PRODUCT_NAME = "Zandrel";
constexpr int32_t DIALOG_FONT_WEIGHT = 900;  // heavy

// The save window, one at a time.
SlotWindowParts saveWindow;
// Set on WM_CREATE and cleared on WM_DESTROY; the delete confirmation is owned by it.
HWND saveWindowHandle = nullptr;
// Created before the list, because SaveListProc clears it on every row added or deleted.
HWND titleField = nullptr;

// Shared by the confirmations and the slots-full message: one dialog runs at a time.
struct ConfirmState {
    char text[40] = {};  // 31 title characters and "  ?"
    // Where PaintConfirmation draws the text: a centre x (TA_CENTER) and a top y, copied from the
    // layout.
    int32_t textX = 0, textY = 0;
    // Created by StartConfirmation only; the slots-full message draws no text and leaves it null.
    HFONT font = nullptr;
    // Loaded by whichever dialog is starting and freed on that dialog's WM_DESTROY, so the next
    // dialog finds it empty.
    SkinBitmaps skin;
};
// Global because every dialog is opened with a zero parameter and its procedures read their text
// and bitmaps from here.
ConfirmState confirm;

struct Place {
    int32_t x, y, width, height;
};

// The places of the yes/no dialog in its two uses.
struct ConfirmLayout {
    SkinnedPopup popup;
    // The dialog's outer size, handed to CentreOnOwner.
    int32_t width, height;
    Place yes, no;
    int32_t textX, textY;
};
constexpr Place At(const ScreenPlace& p) {
    return Place{p.x, p.y, p.width, p.height};
}
// The places the pictures "asssgex"/"cssgex" and "assdelpr"/"csdelsg" are drawn around.
constexpr ConfirmLayout OVERWRITE_LAYOUT{POPUP_OVERWRITE,
                                         192,
                                         166,
                                         At(confirm_places::OVERWRITE_YES),
                                         At(confirm_places::OVERWRITE_NO),
                                         confirm_places::TITLE_CENTRE_X,
                                         confirm_places::OVERWRITE_TITLE_TOP};
constexpr ConfirmLayout DELETE_LAYOUT{POPUP_DELETE,
                                      191,
                                      177,
                                      At(confirm_places::DELETE_YES),
                                      At(confirm_places::DELETE_NO),
                                      confirm_places::TITLE_CENTRE_X,
                                      confirm_places::DELETE_TITLE_TOP};

// The module instance stored with the owner window, from which the dialog templates are loaded.
HINSTANCE InstanceOf(HWND window) {
    return reinterpret_cast<HINSTANCE>(GetWindowLong(window, GWL_HINSTANCE));
}

// Centres the dialog, of its size, on its owner's window rectangle.
void CentreOnOwner(HWND dialog, int32_t width, int32_t height) {
    RECT r{};
    GetWindowRect(GetWindow(dialog, GW_OWNER), &r);
    // Runs during WM_INITDIALOG, before the dialog is shown, so no repaint is asked for.
    MoveWindow(dialog, CentreOn(r.left, r.right, width), CentreOn(r.top, r.bottom, height), width, height,
               false);
}

void MoveItem(HWND dialog, int32_t id, const Place& place) {
    MoveWindow(GetDlgItem(dialog, id), place.x, place.y, place.width, place.height, false);
}

// WM_INITDIALOG for both confirmations: font, text place, skin, size and buttons, then the window
// procedure is replaced so that ConfirmDlgPaintProc gets every later message. Returning 1 lets the
// dialog manager set the default focus.
intptr_t StartConfirmation(HWND dialog, const ConfirmLayout& layout) {
    const int16_t robot = GetRobotIndex();
    confirm.font = CreateFont(20, 0, 0, 0, DIALOG_FONT_WEIGHT, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                              CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
    confirm.textX = layout.textX;
    confirm.textY = layout.textY;
    // The skin depends on the popup and on the robot index of the running game.
    LoadSkinBitmaps(layout.popup, ChoosePopupSkin(layout.popup), robot, &confirm.skin);
    CentreOnOwner(dialog, layout.width, layout.height);
    MoveItem(dialog, IDC_CONFIRM_YES, layout.yes);
    MoveItem(dialog, IDC_CONFIRM_NO, layout.no);
    SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<intptr_t>(ConfirmDlgPaintProc));
    return 1;
}

// The font is set back to null, so a second call deletes nothing twice.
void FreeConfirmation() {
    if (confirm.font) DeleteObject(confirm.font);
    confirm.font = nullptr;
    FreeSkinBitmaps(&confirm.skin);
}

// Asks the yes/no question of the layout about text; true on yes.
bool Confirm(HWND owner, const std::string& text, plat::DLGPROC proc) {
    // Cut to 39 characters to fit confirm.text; for example, a 50-character row title followed by
    // "  ?" keeps only its first 39.
    const size_t n = std::min(text.size(), sizeof confirm.text - 1);
    std::memcpy(confirm.text, text.data(), n);
    confirm.text[n] = '\0';
    // Only a dialog ended with the yes button counts as yes; a dialog that cannot be created, or
    // the no button, counts as no.
    return DialogBoxParam(InstanceOf(owner), MAKEINTRESOURCE(DLG_CONFIRM), owner, proc, 0) == IDC_CONFIRM_YES;
}

void ShowSlotsFull(HWND hwnd) {
    DialogBoxParam(InstanceOf(hwnd), MAKEINTRESOURCE(DLG_SLOTS_FULL), hwnd, SlotsFullDlgProc, 0);
}

// Writes the game into the slot, replacing its file only when the player said so (a new title
// whose slot another game took meanwhile goes into the next one); the window closes when the
// save is made and stays, saying why, when it is not, so that the player can try another slot or
// go on playing.
void SaveInto(HWND hwnd, int16_t slot, char* title, bool overwrite) {
    // An overwrite replaces the slot's file; a new title must not replace anything, and may land
    // in a later slot.
    const int16_t written = overwrite ? WriteSaveSlot(slot, title) : WriteNewSaveSlot(slot, title);
    // Saved: the window closes and the game goes on.
    if (written >= 0) {
        DestroyWindow(hwnd);
        return;
    }
    if (written == SAVE_SLOTS_TAKEN) {
        ShowSlotsFull(hwnd);
        return;
    }
    // Any other failure: when the folder's path cannot be read from the settings, that is reported
    // instead; otherwise the message names the folder.
    const char* text = "The game could not be saved.";
    std::string folder;
    if (GetSaveLoadPath(folder) != 0) {
        ReportInstallSettingsFailure(hwnd, text);
        return;
    }
    MessageBox(hwnd, (text + ("\nCannot write in " + DisplayPath(folder))).c_str(), PRODUCT_NAME,
               MB_OK | MB_ICONERROR);
}

// The slot a new title goes to: the first after the listed rows that holds nothing at all (a
// file that came after the list was read is passed over, never replaced); -1 when none is left.
int16_t FreeSlotFrom(int32_t rows) {
    // The rows are slots 0 to rows-1, so the search begins at rows. With 3 rows, slot 3 is tried
    // first; if another game has written it meanwhile, slot 4 follows, up to slot 8.
    for (int32_t slot = rows; slot < MAX_SAVE_SLOTS; ++slot) {
        if (!IsSaveSlotTaken(static_cast<int16_t>(slot))) return static_cast<int16_t>(slot);
    }
    return -1;
}

// OK: the typed title overwrites the save of that title, or takes the next free slot.
void SaveTypedTitle(HWND hwnd) {
    // Zeroed and limited by GetWindowText to 31 characters and the terminator.
    char title[SAVE_TITLE_SIZE] = {};
    GetWindowText(titleField, title, sizeof title);
    // An empty title does nothing and the window stays open.
    if (title[0] == '\0') return;
    const auto rows = static_cast<int32_t>(SendMessage(saveWindow.list, LB_GETCOUNT, 0, 0));
    for (int32_t row = 0; row < rows; ++row) {
        char rowTitle[SAVE_TITLE_SIZE * 2];
        // Rows whose title cannot be read are skipped. The comparison ignores case, so "ROBOT"
        // typed into the upper-case field matches a row reading "Robot".
        if (!GetSlotRowTitle(saveWindow.list, row, rowTitle, sizeof rowTitle) ||
            _stricmp(rowTitle, title) != 0)
            continue;
        // A row's index is its slot. The typed title, not the row's, is written. A "no" ends here
        // without trying a free slot, and the window stays open.
        if (Confirm(hwnd, rowTitle, OverwriteDlgProc)) SaveInto(hwnd, static_cast<int16_t>(row), title, true);
        return;
    }
    // No row has this title: the first free slot, or, when there is none (-1), the slots-full
    // message.
    if (const int16_t slot = FreeSlotFrom(rows); slot >= 0) {
        SaveInto(hwnd, slot, title, false);
        return;
    }
    ShowSlotsFull(hwnd);
}

// The Delete key on a row: the save goes after a confirmation, and its row only once its file
// is gone; when the files could not follow, the list is read again from them.
void DeleteSelectedSave(HWND list) {
    const auto row = static_cast<int32_t>(SendMessage(list, LB_GETCURSEL, 0, 0));
    char title[SAVE_TITLE_SIZE * 2];
    // LB_ERR means no row is selected; a row with an empty title is not deleted.
    if (row == LB_ERR || !GetSlotRowTitle(list, row, title, sizeof title) || title[0] == '\0') return;
    if (!Confirm(saveWindowHandle, std::string(title) + "  ?", DeleteDlgProc)) return;
    // DeleteSaveSlot moves every later save one slot down, so removing just this row keeps each
    // row equal to its slot.
    if (DeleteSaveSlot(static_cast<int16_t>(row)) == 0) {
        // Goes through SaveListProc, which shrinks the list to its rows and clears the title
        // field.
        SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    } else {
        // Some files may have moved before the failure, so the list is rebuilt from the folder; a
        // list that cannot be read whole is reported.
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        if (!FillSlotList(list)) ReportUnlistedSlots(saveWindowHandle);
    }
    InvalidateRect(list, nullptr, true);
    UpdateWindow(list);
}

// The shared parts come first, then the field, the buttons and the font, which is given to the
// field once it exists. The list is made last, through SaveListProc, and filled; unlisted records
// that the folder could not be listed whole. The owner is disabled while the window lives.
LRESULT CreateSaveWindow(HWND hwnd, const CREATESTRUCT* cs) {
    saveWindowHandle = hwnd;
    BeginSlotWindow(POPUP_SAVE, CYAN, saveWindow);
    // Titles are kept to 31 characters; the field scrolls so that all of them can be typed.
    titleField =
        CreateWindow("EDIT", PRODUCT_NAME, WS_CHILD | WS_VISIBLE | ES_UPPERCASE | ES_AUTOHSCROLL,
                     slot_places::SAVE_TITLE.x, slot_places::SAVE_TITLE.y, slot_places::SAVE_TITLE.width,
                     slot_places::SAVE_TITLE.height, hwnd, ID_SAVE_TITLE, cs->hInstance, nullptr);
    // Typing stops at 31 characters, the longest title a save keeps.
    SendMessage(titleField, EM_LIMITTEXT, SAVE_TITLE_LENGTH, 0);
    CreateSlotButtons(hwnd, cs->hInstance);
    saveWindow.titleFont = CreateSlotTitleFont();
    SendMessage(titleField, WM_SETFONT, reinterpret_cast<WPARAM>(saveWindow.titleFont), 0);
    saveWindow.list = CreateSlotList(hwnd, cs->hInstance, SaveListProc, &saveWindow.listProc);
    saveWindow.unlisted = !FillSlotList(saveWindow.list);
    DisablePopupOwner(hwnd);
    return 0;
}

// A row chosen in the list: its title goes into the field.
void CopyChosenTitle() {
    char title[SAVE_TITLE_SIZE * 2];
    const auto row = static_cast<int32_t>(SendMessage(saveWindow.list, LB_GETCURSEL, 0, 0));
    // Copied only when the chosen row's title can be read.
    if (GetSlotRowTitle(saveWindow.list, row, title, sizeof title)) SetWindowText(titleField, title);
}

// The background bitmap is copied at its own size from the top-left corner. The text is drawn on
// it in cyan with no background box, centred on textX.
void PaintConfirmation(HWND dialog) {
    PAINTSTRUCT ps{};
    if (!BeginPaint(dialog, &ps)) return;
    // Without a background bitmap only the text is drawn.
    if (HBITMAP background = confirm.skin[SKIN_BACKGROUND]) {
        HDC from = CreateCompatibleDC(ps.hdc);
        HGDIOBJ old = SelectObject(from, background);
        BITMAP size{};
        GetObject(background, sizeof size, &size);
        BitBlt(ps.hdc, 0, 0, size.bmWidth, size.bmHeight, from, 0, 0, SRCCOPY);
        // The previous bitmap is put back before the memory context is deleted.
        SelectObject(from, old);
        DeleteDC(from);
    }
    // The font is selected only when one was created, and put back afterwards.
    HGDIOBJ oldFont = confirm.font ? SelectObject(ps.hdc, confirm.font) : nullptr;
    SetTextColor(ps.hdc, CYAN);
    SetBkMode(ps.hdc, TRANSPARENT);
    SetTextAlign(ps.hdc, TA_CENTER);
    TextOut(ps.hdc, confirm.textX, confirm.textY, confirm.text,
            static_cast<int32_t>(std::strlen(confirm.text)));
    if (oldFont) SelectObject(ps.hdc, oldFont);
    EndPaint(dialog, &ps);
}

}  // namespace

void CreateSaveWnd(HINSTANCE instance, HWND owner) {
    CreateSlotWindow("SaveWnd", instance, owner, saveWindow);
}

LRESULT SaveWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    // The messages common to the slot windows are handled first; answer is then the reply.
    if (HandleSlotWindowMessage(hwnd, msg, wParam, lParam, saveWindow, &answer)) return answer;
    switch (msg) {
        case WM_CREATE:
            return CreateSaveWindow(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            EndSlotWindow(hwnd, saveWindow);
            // Cleared so that no code reaches the destroyed windows through these handles.
            saveWindowHandle = titleField = nullptr;
            return 0;
        // The title field is drawn cyan on black with the window's black brush.
        case WM_CTLCOLOREDIT: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, CYAN);
            SetBkColor(dc, BLACK);
            return reinterpret_cast<LRESULT>(saveWindow.blackBrush);
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == ID_SLOT_OK) SaveTypedTitle(hwnd);
            // Only a change of selection copies a row's title into the field.
            if (LOWORD(wParam) == ID_SLOT_LIST && HIWORD(wParam) == LBN_SELCHANGE) CopyChosenTitle();
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The list's subclass procedure. Adding or deleting a row first goes to the original procedure,
// then the list is resized to fit its rows and the title field is cleared. The new row count is
// returned.
LRESULT SaveListProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (HandleSlotListMessage(hwnd, msg, wParam, lParam, &answer)) return answer;
    switch (msg) {
        case LB_ADDSTRING:
        case LB_DELETESTRING: {
            CallWindowProc(saveWindow.listProc, hwnd, msg, wParam, lParam);
            const auto rows =
                static_cast<int32_t>(CallWindowProc(saveWindow.listProc, hwnd, LB_GETCOUNT, 0, 0));
            // Height is one row height per row, so with 4 rows the list is 4 row heights tall; its
            // frame sits 2 pixels up and left of the row area.
            MoveWindow(hwnd, SLOT_LIST_X - 2, SLOT_LIST_Y - 2, SLOT_ROW_WIDTH + 6, SLOT_ROW_HEIGHT * rows,
                       true);
            SetWindowText(titleField, "");
            return rows;
        }
        case WM_KEYDOWN:
            // Delete on a selected row; any other key goes to the original procedure.
            if (wParam == VK_DELETE) {
                DeleteSelectedSave(hwnd);
                return 0;
            }
            break;
        default:
            break;
    }
    return CallWindowProc(saveWindow.listProc, hwnd, msg, wParam, lParam);
}

// Only WM_INITDIALOG is answered here; after it the window procedure is ConfirmDlgPaintProc.
intptr_t OverwriteDlgProc(HWND dialog, uint32_t msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? StartConfirmation(dialog, OVERWRITE_LAYOUT) : 0;
}

intptr_t DeleteDlgProc(HWND dialog, uint32_t msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG ? StartConfirmation(dialog, DELETE_LAYOUT) : 0;
}

LRESULT ConfirmDlgPaintProc(HWND dialog, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintConfirmation(dialog);
            break;
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // The buttons are owner-drawn from the skin, a normal and a pressed picture each.
            if (item->CtlID == static_cast<uint32_t>(IDC_CONFIRM_YES))
                DrawButtonBitmap(item, confirm.skin[SKIN_YES_NORMAL], confirm.skin[SKIN_YES_PRESSED]);
            if (item->CtlID == static_cast<uint32_t>(IDC_CONFIRM_NO))
                DrawButtonBitmap(item, confirm.skin[SKIN_NO_NORMAL], confirm.skin[SKIN_NO_PRESSED]);
            break;
        }
        case WM_COMMAND:
            // The button's id becomes the dialog's result, which Confirm compares with the yes
            // button's id.
            if (LOWORD(wParam) == IDC_CONFIRM_YES || LOWORD(wParam) == IDC_CONFIRM_NO)
                EndDialog(dialog, LOWORD(wParam));
            break;
        case WM_SETCURSOR:
            if (SetHandOverChild(dialog, wParam)) return 1;
            break;
        // The palette is realised and the dialog redrawn in it; returning 1 reports that it was.
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(dialog);
            InvalidateRect(dialog, nullptr, false);
            UpdateWindow(dialog);
            return 1;
        case WM_DESTROY:
            // The font and skin are freed when the dialog closes, whichever button closed it.
            FreeConfirmation();
            break;
        default:
            break;
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
}

// Like StartConfirmation but with no text and no font: fixed 218 by 166 size, one OK button.
intptr_t SlotsFullDlgProc(HWND dialog, uint32_t msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return 0;
    LoadSkinBitmaps(POPUP_SLOTS_FULL, ChoosePopupSkin(POPUP_SLOTS_FULL), GetRobotIndex(), &confirm.skin);
    CentreOnOwner(dialog, 218, 166);
    MoveItem(dialog, IDOK, At(confirm_places::SLOTS_FULL_OK));
    SetWindowLong(dialog, GWL_WNDPROC, reinterpret_cast<intptr_t>(SlotsFullPaintProc));
    return 1;
}

LRESULT SlotsFullPaintProc(HWND dialog, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintPopupBackground(dialog, confirm.skin[SKIN_BACKGROUND]);
            break;
        case WM_DRAWITEM:
            // OK is the only owner-drawn control, so its id is not checked.
            DrawButtonBitmap(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), confirm.skin[SKIN_OK_NORMAL],
                             confirm.skin[SKIN_OK_PRESSED]);
            break;
        case WM_COMMAND:
            // Any command, OK included, closes the message.
            EndDialog(dialog, IDC_CONFIRM_YES);
            break;
        case WM_SETCURSOR:
            if (SetHandOverChild(dialog, wParam)) return 1;
            break;
        case WM_DESTROY:
            // Only the skin is freed; confirm.font was never set for this dialog.
            FreeSkinBitmaps(&confirm.skin);
            break;
        default:
            break;
    }
    return DefWindowProc(dialog, msg, wParam, lParam);
}
