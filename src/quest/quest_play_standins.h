// What the quest view and the cockpit call in parts of the game still to come: the overview,
// the status overlay and the pop-up screens. Each stand-in is a weak definition in
// quest_play_standins.cpp, so the real one takes its place when it is linked in;
// an entry goes when its own code lands.
#pragma once

#include <cstdint>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
// The pop-ups over the cockpit and the movie folder are the screens'.
#include "screens/help_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"

// Overview and view size.
int32_t IsOverviewShown();
void RenderOverview();
void BeginOverview(int32_t key);
void EndOverview();
void ShowBigView();
void ShowSmallView();
int32_t IsBigViewShown();
// The robot status overlay.
int32_t CreateStatusOverlay();
void DestroyStatusOverlay();
void ShowStatusOverlay(int32_t on);
