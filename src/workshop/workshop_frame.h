// The workshop frame "AssWnd": the full-screen window on which the player assembles the chosen
// robot. It enters the workshop (new or restored from a save), holds the command buttons, the
// mode button, the tool box, the stage picture, the part tray and the two 3D views that share one
// rectangle, times the assembly against the robot's limit, keeps the workshop score, pays the
// completion bonus with a count-up, and leaves for the robot's movie or the robot choice.
#pragma once

#include <cstdint>

#include "platform/window/window.h"
#include "workshop/workshop_mode.h"

// The title of the workshop's windows: the product's name.
constexpr const char* WORKSHOP_TITLE = "Zandrel";

// Seconds allowed to build robots 0, 1 and 2.
constexpr int32_t ROBOT_TIME_LIMITS[3] = {600, 900, 1200};

// Control identifiers on the frame.
constexpr int32_t ID_ASS_LOAD = 27;
constexpr int32_t ID_ASS_OPTIONS = 28;
constexpr int32_t ID_ASS_HELP = 29;
constexpr int32_t ID_ASS_SAVE = 30;
constexpr int32_t ID_ASS_QUIT = 31;
constexpr int32_t ID_ASS_NEXT = 397;
constexpr int32_t ID_ASS_MODE = 17;

// The frame's state, one for the whole run (the frame exists at most once).
struct WorkshopFrameState {
    int32_t workshopScore = 0;    // never reset within a run
    uint32_t elapsedSeconds = 0;  // counted by the clock; the workshop save keeps it
    uint32_t lastTick = 0;        // tick count of the last whole second counted
    int32_t timeBonus = 0;
    uint32_t countUpTarget = 0;  // kept from one workshop to the next within a run
    bool countUpRunning = false;
    bool countUpJump = false;  // a key was pressed: the next tick pays the rest at once
    int16_t blinkCounter = 0;
    int16_t fightPicture = 0;
};
extern WorkshopFrameState workshopFrame;

// Enters the workshop: restore 0 a new assembly of the chosen robot, 1 the workshop of the save
// just read. Always 0.
int16_t CreateWorkshop(plat::HINSTANCE instance, plat::HWND owner, int restore);
plat::LRESULT AssWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);

plat::HWND GetAssWnd();               // null while there is no workshop
plat::HWND GetStagesWindow();         // the stage picture, receiver of MSG_SHOW_STAGE
plat::HWND GetPartsWindow();          // the shelf
plat::HWND GetAssemblyWindow();       // the assembly view
plat::HBITMAP GetWorkshopBackdrop();  // "WndAss", from which the children cut their backgrounds
// The score earned: during the bonus count-up, the score it is counting up to.
int32_t GetWorkshopScore();
void SetWorkshopScore(int32_t score);

// The assembly view's tool cursors: the system arrow into arrow, then "CursorXY", "CursorRX",
// "CursorRY", "CursorRZ" and "CursorZoom" from the program's resources.
void LoadToolCursors(plat::HINSTANCE instance, plat::HCURSOR* move, plat::HCURSOR* rotateX,
                     plat::HCURSOR* rotateY, plat::HCURSOR* rotateZ, plat::HCURSOR* zoom,
                     plat::HCURSOR* arrow);
// Destroys the five cursors loaded from the resources; harmless when none are loaded.
void DestroyToolCursors();

// The clock's text for a number of seconds, "HH:MM:SS", and its colour against robot's limit:
// cyan until two minutes before it, yellow until it, red from it on.
void FormatWorkshopClock(uint32_t seconds, char* text, int32_t size);
uint32_t WorkshopClockColour(uint32_t seconds, int16_t robot);
// The completion bonus, paid as 100 points per unit: (limit - seconds) / 10 while the limit is
// not reached, else 0.
int32_t CompletionTimeBonus(uint32_t seconds, int16_t robot);

// Design units to pixels in the layout the workshop was entered with: x * right / 640 and
// y * bottom / 480, product first. The pop-ups that shrink the layout frame for themselves while
// they live do not move the clock, the tray or the thumb.
int32_t WorkshopX(int32_t x);
int32_t WorkshopY(int32_t y);

// Back to the values at the start of a run (tests).
void ResetWorkshopFrameState();
