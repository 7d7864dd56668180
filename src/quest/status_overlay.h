// The robot status overlay: while Tab is held in the quest, "DefectsWindow" lies over the quest
// view with the player's own robot turning slowly on black in its own small scene, so that the
// parts it has lost can be seen. The quest view is disabled (which pauses the quest) and hidden
// meanwhile. The "TromStatus" child holds the 5 ms timer that turns the robot.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

constexpr uint32_t MSG_SHOW_STATUS = 8787;  // to the overlay: wParam 1 builds the scene, 0 tears it down
constexpr uintptr_t STATUS_SPIN_TIMER = 1;
constexpr uint32_t STATUS_SPIN_MS = 5;
constexpr GfxFixed STATUS_SPIN_DEGREES = 0x38000;  // 3.5 degrees a timer tick

// Kept for the whole run.
struct StatusOverlayState {
    plat::HWND overlayWindow = nullptr;  // every drawing, showing and hiding of the overlay
    int32_t overlayShown = 0;
    int16_t statusBuilt = 0;  // 1 while the status scene exists
    GfxScene statusScene;     // only the robot's model, lent by the quest world
    GfxCamera statusCamera;
    GfxMatrix spinMatrix;
    int16_t statusWidth = 0;  // the overlay's client size when the camera was made
    int16_t statusHeight = 0;
};

extern StatusOverlayState statusOverlay;

// With the quest view: the hidden overlay in the cockpit; 1 when it exists.
int32_t CreateStatusOverlay();
void DestroyStatusOverlay();
// Tab pressed (1) or released (0) in the quest view, and Tab or Escape in the overlay (0).
void ShowStatusOverlay(int32_t on);

// 1 with the scene, the camera and the spin built; 0 (with nothing left behind) when the camera
// cannot be made.
int16_t BuildStatusScene();
// 0 when nothing was built, else 1.
int16_t TearDownStatusScene();
// 1, or 0 when the camera cannot be made.
int16_t CreateStatusCamera();
// One timer tick: the robot turns by 3.5 degrees and the overlay is drawn again.
void SpinStatusRobot();
void ResizeStatusCamera(int16_t width, int16_t height);

plat::LRESULT DefectsWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
plat::LRESULT TromStatusProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

// Back to the values at start (tests).
void ResetStatusOverlayState();
