#include "shell/program_resources.h"

#include "shell/dialog_templates.h"

void DeclareProgramCursors(plat::HINSTANCE instance) {
    plat::AddCursorResource(instance, "CrsHand", plat::CursorShape::Hand);
    DeclareDialogTemplates(instance);
}
