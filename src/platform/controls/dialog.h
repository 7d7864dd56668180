// Modal dialogs from templates held in the program. A template gives the dialog's style, size
// and position in dialog units, its font, and its controls; DialogBoxParam creates the dialog
// (of the class "#32770") hidden with its controls, sends WM_INITDIALOG to the dialog
// procedure, shows it, disables the owner and runs a modal loop, in which other windows' timers
// and posted messages keep running, until EndDialog. Enter presses the default button (IDOK
// when there is none), Escape sends IDCANCEL, Tab moves the focus between WS_TABSTOP controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace plat {

// Answers nonzero when it dealt with the message, else 0 (the dialog's default then acts).
using DLGPROC = intptr_t (*)(HWND, uint32_t, WPARAM, LPARAM);

inline const char* const DIALOG_CLASS = "#32770";

constexpr uint32_t DS_SYSMODAL = 0x0002;    // accepted: every dialog here is modal to its owner
constexpr uint32_t DS_SETFONT = 0x0040;     // the template's font is used (always, here)
constexpr uint32_t DS_MODALFRAME = 0x0080;  // a frame around the dialog
constexpr uint32_t DS_CENTER = 0x0800;      // centred on the owner (on the desktop without one)

// Resource names: a number in a name pointer, as the program passes it.
inline const char* MAKEINTRESOURCE(uint16_t id) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(id));
}
inline bool IS_INTRESOURCE(const char* name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

// Places and sizes in dialog units: x units are a quarter of the font's average character
// width, y units an eighth of its height.
struct DialogItemTemplate {
    std::string className;  // "button", "edit", "listbox"
    std::string text;
    int32_t id = 0;
    uint32_t style = 0;  // WS_CHILD and WS_VISIBLE are added
    int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    uint32_t style = 0;                    // WS_POPUP, WS_VISIBLE, WS_BORDER, DS_...
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // relative to the owner's client area unless DS_CENTER
    std::string caption;
    std::string fontFace = "MS Sans Serif";
    int16_t pointSize = 8;
    std::vector<DialogItemTemplate> items;
};

// The program's dialog resources, declared before they are used.
void AddDialogResource(HINSTANCE instance, uint16_t id, DialogTemplate dialog);
const DialogTemplate* FindDialogResource(HINSTANCE instance, const char* name);

// The value given to EndDialog; -1 when the template is missing, the dialog could not be made,
// or the program is quitting (WM_QUIT ended the loop; it is posted again for the outer loop).
intptr_t DialogBoxParam(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc, LPARAM param);
intptr_t DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                                LPARAM param);
// Ends the modal loop of the dialog once the current message is done.
bool EndDialog(HWND dialog, intptr_t result);

uint32_t GetDlgItemText(HWND dialog, int32_t id, char* buffer, int32_t size);
bool SetDlgItemText(HWND dialog, int32_t id, const char* text);
LRESULT SendDlgItemMessage(HWND dialog, int32_t id, uint32_t msg, WPARAM wParam, LPARAM lParam);

// Dialog units of the dialog's font into pixels.
bool MapDialogRect(HWND dialog, RECT* rect);

// The procedure of the dialog class: passes each message to the dialog procedure first.
LRESULT DefDlgProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat
