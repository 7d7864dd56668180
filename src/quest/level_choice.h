// The level choice "GameWnd": three zones of a picture choose the quest's level, and Start
// begins a new quest on floor 1 of that level's stage data file with the chosen robot.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

constexpr int32_t ID_LEVEL_START = 18;

void CreateGameWnd(plat::HINSTANCE instance, plat::HWND parent);
plat::LRESULT GameWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
// The chosen level, 0..2; it outlives the window and no save records it.
int32_t GetQuestLevel();
// The level a loaded game was played at (0..2; others are ignored).
void SetQuestLevel(int32_t level);
// Back to level 0 (tests).
void ResetQuestLevel();
