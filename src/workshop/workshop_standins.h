// What the assembly view calls in the workshop frame, the parts shelf and the quest view that
// are still to come. Each stand-in is a weak definition in workshop_standins.cpp, so the real
// one takes its place when it is linked in; the file goes once they all exist.
#pragma once

#include <cstdint>

#include "platform/controls/dialog.h"
#include "platform/window/window.h"

// The workshop frame: the receiver of the score and tray messages, the stage picture, and the
// tool cursors of the assembly view.
plat::HWND GetAssWnd();
plat::HWND GetStagesWindow();
void LoadToolCursors(plat::HINSTANCE instance, plat::HCURSOR* move, plat::HCURSOR* rotateX,
                     plat::HCURSOR* rotateY, plat::HCURSOR* rotateZ, plat::HCURSOR* zoom,
                     plat::HCURSOR* arrow);
void DestroyToolCursors();

// The parts shelf: shows every available part at its place.
int LayoutPartsShelf();

// The hidden-mode code dialog (template 153): lParam points at a 256-character buffer that
// receives the text entered.
intptr_t CodeEntryDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
