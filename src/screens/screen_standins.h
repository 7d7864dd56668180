// What the movie screens, the main menu and the pop-ups call in screens still to come. Each
// stand-in is a weak definition that the real screen replaces when it is built: the robot
// choice and the level choice open an empty window of their class, the load window opens
// nothing, and the quest view's detail setting does nothing.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

void CreateGbbWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateGameWnd(plat::HINSTANCE instance, plat::HWND parent);
void CreateLoadWnd(plat::HINSTANCE instance, plat::HWND owner);
void SetQuestViewFullSize(int32_t flag);
// The quest view's (its stand-in for now lies with the quest's).
int16_t IsQuestViewFullSize();
