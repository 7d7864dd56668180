// The quest view "QuestWindow": the 3D view in the cockpit that loads the quest world when it
// is made and unloads it when it goes, takes the keys and the mouse that drive the robot, runs
// the whole quest in a fixed order every 20 ms, moves the robot with battery drain and wall
// sliding, sizes the camera to the window and draws the sight cross on every frame.
#pragma once

#include <cstdint>
#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/gdi/device_context.h"
#include "platform/window/window.h"

constexpr uint32_t MSG_START_QUEST = 578;  // the cockpit starts the quest: timer, status, music
constexpr uint32_t MSG_USE_ITEM = 581;     // wParam the floor event; nonzero result: used up

constexpr int32_t MOVE_IDLE = 0;
constexpr int32_t MOVE_WALK = 1;    // turn and step
constexpr int32_t MOVE_STRAFE = 2;  // sideways step

constexpr uintptr_t QUEST_TIMER = 1;
constexpr uint32_t QUEST_TICK_MS = 20;

// Kept for the whole run; a new view resets only its movement mode.
struct QuestViewState {
    int32_t running = 0;
    int32_t moveMode = MOVE_IDLE;
    float turnRate = 0;  // 10-degree units a tick, positive to the left; the strafe in MOVE_STRAFE
    float stepRate = 0;  // world units a tick, positive forward
    int32_t shiftHeld = 0;
    int32_t paused = 0;
    int32_t pickAtSight = 1;
    int32_t pickPhase = 0;
    int32_t smallViewShown = 1;
    int32_t overviewKeyHeld = 0;
    int32_t vanishKeyEnabled = 0;
    int32_t restoreKeyEnabled = 0;
    int32_t idleBeforeStep = 1;
    plat::HWND cockpitWindow = nullptr;
    plat::POINT steeringCentre{};
    GfxVector previousPosition{};
    int32_t fullSize = 0;
    int16_t crosshairBlink = 0;
};

extern QuestViewState questView;

plat::LRESULT QuestWindowProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
void HandleQuestKey(uint32_t vk, int32_t down);
void TickQuestFrame();
void ApplyMovement();
void TurnAndStepRobot(GfxFixed turn, GfxFixed step);
void StrafeRobot(GfxFixed amount);
void MoveCameraWithSlide(const GfxVector& direction, GfxFixed distance);
void BeginMouseSteering(plat::HWND window, int16_t x, int16_t y);
void SteerWithMouse(plat::HWND window, int16_t x, int16_t y);
void EndMouseSteering();
void FireFromMouse();
void PickDoorAtPoint(int16_t x, int16_t y);
void ResizeQuestView(int16_t width, int16_t height);
void SetQuestViewFullSize(int32_t flag);
int16_t IsQuestViewFullSize();
intptr_t CodeEntryDlgProc(plat::HWND dialog, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
void DrawSightCrosshair(plat::HDC dc);

// The hidden-mode codes: every code that equals text without regard to case acts, in order.
void ApplyHiddenCode(const char* text);
// Asks for a code in dialog 153, owned by the cockpit; the text typed.
std::string AskHiddenCode();

// Back to the values at start (tests).
void ResetQuestViewState();
