// The system control classes: "button" (push buttons and owner-drawn buttons), "edit" (one
// line of text) and "listbox" (plain or owner-drawn rows). They are registered with a null
// instance, so every instance finds them, and keep their state per window: a class copied
// with GetClassInfo (the game's OurButton) behaves the same.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace plat {

// The window manager registers the classes on first use (and again after a reset).
void RegisterControlClasses();

// ---- Owner drawing -------------------------------------------------------------------------
constexpr uint32_t ODT_LISTBOX = 2;
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODA_DRAWENTIRE = 0x1;
constexpr uint32_t ODA_SELECT = 0x2;
constexpr uint32_t ODA_FOCUS = 0x4;
constexpr uint32_t ODS_SELECTED = 0x0001;
constexpr uint32_t ODS_DISABLED = 0x0004;
constexpr uint32_t ODS_FOCUS = 0x0010;

// WM_DRAWITEM: wParam the control's identifier, lParam a DRAWITEMSTRUCT*.
struct DRAWITEMSTRUCT {
    uint32_t CtlType;
    uint32_t CtlID;
    uint32_t itemID;  // the row of a list; UINT32_MAX for none
    uint32_t itemAction;
    uint32_t itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;  // the control's client coordinates
    uintptr_t itemData;
};

// WM_MEASUREITEM: wParam the control's identifier, lParam a MEASUREITEMSTRUCT* whose itemHeight
// the parent sets. An owner-drawn fixed list asks once, while it is being created.
struct MEASUREITEMSTRUCT {
    uint32_t CtlType;
    uint32_t CtlID;
    uint32_t itemID;
    uint32_t itemWidth;
    uint32_t itemHeight;
    uintptr_t itemData;
};

// ---- Buttons -------------------------------------------------------------------------------
constexpr uint32_t BS_PUSHBUTTON = 0x0;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;  // drawn with a black frame; Enter in a dialog presses it
constexpr uint32_t BS_OWNERDRAW = 0xB;
constexpr uint32_t BS_TYPEMASK = 0xF;

// Notifications in WM_COMMAND (high word of wParam; lParam the button).
constexpr uint16_t BN_CLICKED = 0;
constexpr uint16_t BN_DOUBLECLICKED = 5;  // owner-drawn buttons of a class with CS_DBLCLKS

constexpr uint32_t BM_GETSTATE = WM_CONTROL_FIRST + 0x00;  // BST_ flags
constexpr uint32_t BM_SETSTYLE = WM_CONTROL_FIRST + 0x01;  // wParam the type, lParam redraw
constexpr uint32_t BM_CLICK = WM_CONTROL_FIRST + 0x02;     // as a click by the user
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// ---- Edit fields ---------------------------------------------------------------------------
constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_UPPERCASE = 0x0008;    // typed letters become capitals
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;  // the text scrolls; without it typing stops at the edge

constexpr uint16_t EN_CHANGE = 0x0300;

constexpr uint32_t EM_GETSEL = WM_CONTROL_FIRST + 0x40;     // the caret in both words
constexpr uint32_t EM_SETSEL = WM_CONTROL_FIRST + 0x41;     // wParam the caret (-1: the end)
constexpr uint32_t EM_LIMITTEXT = WM_CONTROL_FIRST + 0x42;  // wParam the most characters (0: no limit)

// ---- List boxes ----------------------------------------------------------------------------
constexpr uint32_t LBS_NOTIFY = 0x0001;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t LBS_HASSTRINGS = 0x0040;
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;

constexpr uint16_t LBN_SELCHANGE = 1;
constexpr uint16_t LBN_DBLCLK = 2;

constexpr LRESULT LB_ERR = -1;
constexpr uint32_t LB_ADDSTRING = WM_CONTROL_FIRST + 0x80;     // lParam the text; the new row
constexpr uint32_t LB_DELETESTRING = WM_CONTROL_FIRST + 0x81;  // wParam the row; the rows left
constexpr uint32_t LB_GETCOUNT = WM_CONTROL_FIRST + 0x82;
constexpr uint32_t LB_GETCURSEL = WM_CONTROL_FIRST + 0x83;  // LB_ERR: none
constexpr uint32_t LB_SETCURSEL = WM_CONTROL_FIRST + 0x84;  // wParam the row (-1: none); no notification
constexpr uint32_t LB_GETTEXT = WM_CONTROL_FIRST + 0x85;    // wParam the row, lParam the buffer; the length
constexpr uint32_t LB_GETTEXTLEN = WM_CONTROL_FIRST + 0x86;
constexpr uint32_t LB_RESETCONTENT = WM_CONTROL_FIRST + 0x87;
constexpr uint32_t LB_GETITEMDATA = WM_CONTROL_FIRST + 0x88;
constexpr uint32_t LB_GETITEMHEIGHT = WM_CONTROL_FIRST + 0x89;
constexpr uint32_t LB_GETTOPINDEX = WM_CONTROL_FIRST + 0x8A;

// WM_VKEYTOITEM (window.h) goes to the parent of a list with LBS_WANTKEYBOARDINPUT for each key
// pressed in it: wParam MAKEWPARAM(key, the selected row), lParam the list. The answer -1 lets
// the list act as usual, -2 says the key was dealt with, 0 or more selects that row.

}  // namespace plat
