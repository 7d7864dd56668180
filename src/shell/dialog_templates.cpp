#include "shell/dialog_templates.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"

using namespace plat;

void DeclareDialogTemplates(HINSTANCE instance) {
    // The save window's dialogs place and size themselves when they start.
    const uint32_t savePopup = WS_POPUP | WS_VISIBLE | WS_BORDER | DS_SYSMODAL | DS_SETFONT;
    DialogTemplate slotsFull{savePopup, 0, 0, 186, 94, "", "MS Sans Serif", 8, {}};
    slotsFull.items.push_back({"button", "OK", IDOK, BS_OWNERDRAW, 61, 41, 50, 14});
    AddDialogResource(instance, DLG_SLOTS_FULL, slotsFull);

    DialogTemplate confirm{savePopup, 0, 0, 131, 94, "", "MS Sans Serif", 8, {}};
    confirm.items.push_back({"button", "", IDC_CONFIRM_NO, BS_OWNERDRAW, 70, 65, 50, 14});
    confirm.items.push_back({"button", "", IDC_CONFIRM_YES, BS_OWNERDRAW, 12, 65, 51, 14});
    AddDialogResource(instance, DLG_CONFIRM, confirm);

    // No place is given for the code entry: it opens centred on its owner.
    DialogTemplate code{
        WS_POPUP | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 0, 167, 26, "", "MS Sans Serif", 8, {}};
    code.items.push_back({"edit", "", IDC_CODE_TEXT, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 5, 5, 96, 15});
    code.items.push_back({"button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 105, 5, 55, 15});
    AddDialogResource(instance, DLG_CODE_ENTRY, code);
}
