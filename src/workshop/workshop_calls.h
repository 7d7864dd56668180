// What the workshop frame calls in screens still to come: the pop-up windows of the command
// buttons, and the workshop state a load has read. Until those are linked in,
// workshop_standins.cpp stands in for each with the least that lets the workshop run.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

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
