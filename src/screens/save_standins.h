// What the saved games call in the screens still to come: the main menu. Each stand-in
// is a weak definition in save_standins.cpp, so the real one takes its place when it is linked in; an entry
// goes when its screen lands.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// The main menu; the handle stays (stale) after the menu is gone.
plat::HWND GetMainDlg();
