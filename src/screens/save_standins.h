// What the saved games call in the screens still to come: the quest cockpit and status, the
// level choice and the main menu. Each stand-in is a
// weak definition in save_standins.cpp, so the real one takes its place when it is linked in;
// an entry goes when its screen lands.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

// The quest cockpit.
void CreateQuestFrame(plat::HINSTANCE instance, plat::HWND parent);
plat::HWND GetQuestFrame();
void RefreshQuestStatus();
// The level choice: the quest level 0 to 2 chosen last in this run.
int32_t GetQuestLevel();
void SetQuestLevel(int32_t level);
// The main menu; the handle stays (stale) after the menu is gone.
plat::HWND GetMainDlg();
