// What the workshop's frame, shelf and tray call elsewhere: the assembly view with its fitting and
// inventory code, the pop-up windows of the command buttons, and the workshop state a load has
// read. Until those are linked in, workshop_standins.cpp stands in for each with the least that
// lets the workshop run.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

// The inventory by part type: the available counts back to the initial stock, the tray counts
// and the placement list emptied; the available count changed by delta; the available count and
// reference slot of a type; the tray count raised (direction 1) or lowered, the new count.
void ResetInventory();
void AddStock(int16_t type, int16_t delta);
void GetPartTypeInfo(int16_t type, int16_t* available, int16_t* referenceSlot);
int16_t CountTrayPart(int16_t direction, int16_t type);

// The assembly view: built when its window is created (1 on success, the parts database loaded);
// the 3D objects of both workshop views torn down, the parts database released.
int CreateAssemblyView();
void DestroyAssemblyView();
// Fills the slot of the tag without the player (mode 1: no points).
void PlaceNextPart(int16_t mode, int16_t tag);

plat::LRESULT AssWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

// The pop-ups of the frame's command buttons, each owned by owner.
void CreateLoadWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateSaveWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateHelpWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateOptionsWindow(plat::HINSTANCE instance, plat::HWND owner);
void CreateQuitWnd(plat::HINSTANCE instance, plat::HWND owner);

// The workshop part of a save, as the load has just read it: the score, the clock's seconds, the
// filled slot tags in ascending order and the robot.
struct WorkshopState {
    int32_t score = 0;
    uint32_t elapsedSeconds = 0;
    int16_t filledCount = 0;
    int16_t filledTags[50] = {};
    int16_t robot = 0;
};
extern WorkshopState workshopState;
