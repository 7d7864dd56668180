// What the movie screens, the main menu and the pop-ups call in screens still to come. Each
// stand-in is a weak definition that the real screen replaces when it is built: the level
// choice opens an empty window of its class, and the quest view's detail setting does nothing.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

void CreateGameWnd(plat::HINSTANCE instance, plat::HWND parent);
void SetQuestViewFullSize(int32_t flag);
// The quest view's (its stand-in for now lies with the quest's).
int16_t IsQuestViewFullSize();
