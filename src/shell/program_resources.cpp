/*
 * Registers the hand cursor as "CrsHand", then the dialog templates, for the instance.
 */
#include "shell/program_resources.h"

#include "shell/dialog_templates.h"

void DeclareProgramCursors(plat::HINSTANCE instance) {
    plat::AddCursorResource(instance, "CrsHand", plat::CursorPicture::Hand);
    DeclareDialogTemplates(instance);
}
