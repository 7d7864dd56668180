// The window of the workshop's assembly view, "AssWindow": a pop-up owned by the workshop frame.
// It builds and tears down the view, takes the tool chosen in the tool box, turns mouse drags
// into moves, turns and zooms made in small tested steps, puts the held part back into the tray
// on a double-click, takes a part from the tray when the frame asks, handles the keys the frame
// passes on, and drives the dance with its timer.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

constexpr int32_t TOOL_NONE = 0;
constexpr int32_t TOOL_MOVE = 1;
constexpr int32_t TOOL_ROTATE_X = 2;
constexpr int32_t TOOL_ROTATE_Y = 3;
constexpr int32_t TOOL_ROTATE_Z = 4;
constexpr int32_t TOOL_ZOOM = 5;

// The hidden-mode code that switches the auto-place key on and off.
constexpr const char* AUTO_PLACE_CODE = "sunflower-gravy";
constexpr uint32_t VK_AUTO_PLACE = 'H';
constexpr uint32_t VK_CODE_ENTRY = 'O';

struct AssemblyWindowState {
    int32_t tool = TOOL_NONE;
    plat::HCURSOR cursor = nullptr;
    plat::HCURSOR arrowCursor = nullptr;
    plat::HCURSOR moveCursor = nullptr;
    plat::HCURSOR rotateXCursor = nullptr;
    plat::HCURSOR rotateYCursor = nullptr;
    plat::HCURSOR rotateZCursor = nullptr;
    plat::HCURSOR zoomCursor = nullptr;
    int16_t dragging = 0;
    plat::POINT lastPoint{};  // screen coordinates
    float rotationStep = 20;  // degrees
};

extern AssemblyWindowState assemblyWindow;
// Kept for the whole run, across workshops.
extern int32_t autoPlace;

plat::LRESULT AssWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

void HandleAssemblyCommand(uint32_t code);
void RepaintAssemblyView();
// The held part back into the tray, or onto the shelf when the tray is full: gives its type, 0
// when none was held.
int16_t ReturnHeldPart(plat::HWND window);
// Takes a part the frame removed from its tray into the view; gives 1.
int16_t HoldTrayPart(int16_t mode, int16_t type);
void BeginAssemblyDrag(plat::HWND window, int32_t x, int32_t y);
void EndAssemblyDrag();
void OnAssemblyMouseMove(plat::HWND window, int32_t x, int32_t y);
// One drag step; gives the fit result that ended it (FIT_MOVED when nothing stopped it).
int16_t DragWithTool(plat::HWND window, int32_t x, int32_t y);
void OnAssemblyDoubleClick(plat::HWND window, int32_t x, int32_t y);
void InitDragSteps();
// Whether a typed code switches the auto-place key (the hidden-mode code, any case).
bool IsAutoPlaceCode(const char* text);
// The number of tested steps a move of the held part by (dx, dy) is cut into: the larger of
// |dx / 0.05| and |dy / 0.05|, at least 1.
int32_t MoveStepCount(GfxFixed dx, GfxFixed dy);
