// The robot choice "GbbWnd": the picture of the chosen robot, three zones of it that switch
// between the three robots, and OK, which enters the workshop with the chosen one.
#pragma once

#include <cstdint>

#include "platform/types.h"
#include "platform/window/window.h"

constexpr int32_t ID_GBB_OK = 18;

// The zone rectangles in client pixels, from the layout frame.
void ComputeRobotZones(plat::RECT zones[3]);
// The robot a click at (x, y) chooses when current is shown: the zones are tried in order and
// the zone of the robot already shown is passed over; current when no other zone holds it.
int16_t ChooseRobotAt(const plat::RECT zones[3], int32_t x, int32_t y, int16_t current);

// Opens the robot choice over owner (the main window); the window is not needed afterwards.
void CreateGbbWnd(plat::HINSTANCE instance, plat::HWND owner);
plat::LRESULT GbbWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
