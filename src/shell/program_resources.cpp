#include "shell/program_resources.h"

void DeclareProgramCursors(plat::HINSTANCE instance) {
    plat::AddCursorResource(instance, "CrsHand", plat::CursorShape::Hand);
}
