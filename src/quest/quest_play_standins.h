// What the quest view and the cockpit call in parts of the game still to come: the camera
// effects, the weapons, the pick-ups, the hazards,
// the enemies, the overview, the status overlay and the pop-up screens. Each stand-in is a
// weak definition in quest_play_standins.cpp, so the real one takes its place when it is linked in;
// an entry goes when its own code lands.
#pragma once

#include <cstdint>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"

// Camera effects.
void PlayRobotFall();
// Weapons and aiming.
void FireWeapon();
void SelectWeapon(int16_t weapon);
void TickGun();
void StepGunSway();
// Pick-ups, items and the robot's status.
void CollectPickup();
int32_t DispatchFloorEvent(int16_t event);
void AddScore(int32_t points);
void RefreshQuestStatus();
void TickShield();
void VanishVisibleEnemies();
void RestoreRobot();
// Floor hazards. CheckCellTrigger gives -1 when it has moved the quest to another floor.
void TickTextureAnimations();
int16_t CheckCellTrigger();
void TickFlames();
void TickFloorEffects();
// Enemies.
void TickBoss();
void TickStingers();
void TickGhosts();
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
// Pop-up screens over the cockpit.
void CreateQuitWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateHelpWnd(plat::HINSTANCE instance, plat::HWND owner);
void CreateOptionsWindow(plat::HINSTANCE instance, plat::HWND owner);
// The MOVIES folder; 0, or -1 when the settings cannot be read (folder then empty).
int16_t GetMovieFolder(std::string& folder);
