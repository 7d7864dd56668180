/*
 * Registers the window classes of the button, edit and list box controls and of dialogs, all with
 * the arrow cursor. Only the list box class asks for double clicks, and only the dialog class gets
 * a background brush, the stock light grey.
 */
#include "platform/controls/control_procs.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/gdi/gdi_object.h"

namespace plat {

void RegisterControlClasses() {
    struct ClassRow {
        const char* name;
        uint32_t style;
        WNDPROC proc;
        HBRUSH brush;
    };
    // The button class has no CS_DBLCLKS, so its owner-drawn double-click path is not taken by
    // windows of this class.
    const ClassRow rows[] = {
        {"button", 0, ButtonClassProc(), nullptr},
        {"edit", 0, EditClassProc(), nullptr},
        {"listbox", CS_DBLCLKS, ListBoxClassProc(), nullptr},
        {DIALOG_CLASS, 0, DefDlgProc, GetStockObject(LTGRAY_BRUSH)},
    };
    for (const ClassRow& row : rows) {
        WNDCLASS wc{};
        wc.style = row.style;
        wc.lpfnWndProc = row.proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = row.brush;
        wc.lpszClassName = row.name;
        RegisterClass(&wc);
    }
}

}  // namespace plat
