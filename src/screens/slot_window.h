// What the save and load windows share: their place and frame, their skin, brush and font,
// Cancel and OK, the keys, and the owner-drawn list of saved games, the titles of the saves
// from slot 0 on, one 325 x 28 row each, drawn over the window's background.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/types.h"
#include "platform/window/window.h"
#include "screens/popup_skin.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

constexpr int32_t ID_SLOT_CANCEL = 79;
constexpr int32_t ID_SLOT_OK = 84;
constexpr int32_t ID_SLOT_LIST = 82;

constexpr int32_t SLOT_WINDOW_WIDTH = 377;
constexpr int32_t SLOT_WINDOW_HEIGHT = 392;
constexpr int32_t SLOT_LIST_X = slot_places::LIST.x;
constexpr int32_t SLOT_LIST_Y = slot_places::LIST.y;
constexpr int32_t SLOT_ROW_WIDTH = slot_places::ROW_WIDTH;
constexpr int32_t SLOT_ROW_HEIGHT = slot_places::ROW_HEIGHT;

// The window's own resources, one window of each class at a time.
struct SlotWindowParts {
    SkinBitmaps skin;  // background, Cancel pair, OK pair
    plat::HBRUSH blackBrush = nullptr;
    plat::HFONT titleFont = nullptr;
    plat::WNDPROC listProc = nullptr;  // the system's list procedure, behind the subclass
    int16_t robot = 0;
    LayoutFrame savedFrame{};
    plat::HWND list = nullptr;
    plat::COLORREF chosenColour = 0;  // of the selected row's title
    bool unlisted = false;            // the slots could not be looked at when the list was filled
};

// Creates the save or load window of that class over the owner, centred on it, with the
// design frame while it lives (kept in parts, to be put back). When its list could look at no
// slot, a box over it says why.
plat::HWND CreateSlotWindow(const char* className, plat::HINSTANCE instance, plat::HWND owner,
                            SlotWindowParts& parts);

// The first steps of creation: the chosen robot, the black brush and the skin.
void BeginSlotWindow(SkinnedPopup popup, plat::COLORREF chosenColour, SlotWindowParts& parts);
// WM_DESTROY: the frame put back, the skin, brush and font freed, the owner enabled.
void EndSlotWindow(plat::HWND window, SlotWindowParts& parts);
// What both windows answer alike: the pop-up manners, painting, the list's rows and the
// buttons' pictures, Cancel, and the keys (Escape and Ctrl-Break close, Return acts as OK).
// True, with the answer in *result, when msg was one of them.
bool HandleSlotWindowMessage(plat::HWND window, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam,
                             SlotWindowParts& parts, plat::LRESULT* result);

// Cancel and OK, owner-drawn, at their places.
void CreateSlotButtons(plat::HWND window, plat::HINSTANCE instance);
// The title font of both windows and their list: Arial, 24 pixels, heavy.
plat::HFONT CreateSlotTitleFont();
// The list, empty, at its place; subclassed with proc, whose previous procedure is returned.
plat::HWND CreateSlotList(plat::HWND window, plat::HINSTANCE instance, plat::WNDPROC proc,
                          plat::WNDPROC* previous);
// Adds a row for every slot from 0 up to the first with no file, through the list's own
// procedure chain: the save's title, or the damaged slot's row when the file cannot be read as
// a save. Then sets the list to its first place and height without repainting. False when the
// settings file cannot be read, so that no slot could be looked at: the list is then empty.
bool FillSlotList(plat::HWND list);
// Says why the window's list is empty when FillSlotList could look at no slot.
void ReportUnlistedSlots(plat::HWND window);
// The title of a row; false when the row cannot be read.
bool GetSlotRowTitle(plat::HWND list, int32_t row, char* title, int32_t size);

// WM_MEASUREITEM of the list.
void MeasureSlotRow(plat::MEASUREITEMSTRUCT* item);
// WM_DRAWITEM of the list: the background's piece under the row, then the title, in
// selectedColour when the row is selected and grey otherwise.
void DrawSlotRow(const plat::DRAWITEMSTRUCT* item, plat::HBITMAP background, plat::HFONT font,
                 plat::COLORREF selectedColour);
// The list's manners in both windows: no erasing, nothing painted while it is empty, the
// close command ignored. True, with the answer in *result, when msg was one of them.
bool HandleSlotListMessage(plat::HWND list, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam,
                           plat::LRESULT* result);
