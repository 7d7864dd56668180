// What the assembly view calls in the screens still to come (the code dialog of the hidden
// mode); the workshop frame and the shelf it calls are declared where they live. Each stand-in
// is a weak definition in workshop_standins.cpp, so the real one takes its place when it is
// linked in; the file goes once they all exist.
#pragma once

#include <cstdint>

#include "platform/controls/dialog.h"
#include "platform/window/window.h"
#include "workshop/parts_shelf.h"
#include "workshop/workshop_frame.h"

// The hidden-mode code dialog (template 153): lParam points at a 256-character buffer that
// receives the text entered.
intptr_t CodeEntryDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
