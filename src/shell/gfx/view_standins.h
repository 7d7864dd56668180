// What the view layer calls in parts of the game still to come. Each stand-in is a weak
// definition in view_standins.cpp, so the real one takes its place when it is linked in; the
// file goes once they all exist.
#pragma once

#include <cstdint>

#include "platform/gdi/device_context.h"
#include "platform/types.h"
#include "shell/button_drawing.h"
#include "shell/resource_archive.h"

// The quest: the screen-effect plane kept in front of the camera, the sight cross, and the count
// of rendered quest frames.
void PlaceOverlayPlane();
void DrawSightCrosshair(plat::HDC dc);
extern uint32_t questFrameCount;
