// The overview that the keys C and Q show in place of the robot's eye (the rooms visited on
// this floor seen from outside, with a marker where the robot stands), and the two sizes of the
// quest view: the small view inside the cockpit and the big view over the whole cockpit.
#pragma once

#include <cstdint>

#include "gfx3d/gfx3d.h"

constexpr int32_t OVERVIEW_KEY_CIRCLE = 67;  // C: the camera circles up and away from the robot
constexpr int32_t OVERVIEW_KEY_MAP = 81;     // Q: the floor seen from straight above
constexpr int32_t OVERVIEW_SPIN_FRAMES = 12;

// Kept for the whole run.
struct OverviewState {
    int32_t overviewShown = 0;
    int32_t bigViewShown = 0;
    GfxModel marker;
    GfxVector savedPosition{};
    GfxVector savedLookAt{};
    GfxVector savedUp{};
    GfxMatrix savedCameraMatrix;  // made for the overview, destroyed when it ends
    int32_t fullSizeBeforeOverview = 0;
    int32_t fullSizeBeforeBigView = 0;
};

extern OverviewState overview;

int32_t IsOverviewShown();
// key: OVERVIEW_KEY_CIRCLE or OVERVIEW_KEY_MAP.
void BeginOverview(int32_t key);
// One overview image into the quest view window.
void RenderOverview();
void EndOverview();
void ShowBigView();
void ShowSmallView();
int32_t IsBigViewShown();

// The quest view is going: an overview still shown is dropped with its marker and saved matrix
// (the library closes with the view), so that the next view starts without one.
void DiscardOverview();

// Back to the values at start (tests).
void ResetOverviewState();
