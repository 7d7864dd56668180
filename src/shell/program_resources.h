// The program's own resources that the platform draws for it: its cursors and its dialog
// templates.
#pragma once

#include "platform/window/window.h"

void DeclareProgramCursors(plat::HINSTANCE instance);
