// The quest cockpit "DemoWnd": the robot's cabin around the quest view, with the gauges,
// counters, lamps and inventory that the quest reports to by private messages, the menu strip
// that comes down at the top edge, the start movie and the game over.
#pragma once

#include <cstdint>

#include "platform/controls/controls.h"
#include "platform/window/window.h"
#include "shell/shell_state.h"

// Reports from the quest (numbers owned here).
constexpr uint32_t MSG_PANEL_PHASE = 315;
constexpr uint32_t MSG_SET_BATTERY = 573;    // wParam battery, at most 100
constexpr uint32_t MSG_SET_INTEGRITY = 574;  // wParam percent of parts present
constexpr uint32_t MSG_SET_SCORE = 575;      // lParam total score
constexpr uint32_t MSG_SET_AMMO = 576;       // lParam ammunition of the current weapon
constexpr uint32_t MSG_GAME_OVER = 577;
constexpr uint32_t MSG_ADD_ITEM = 579;     // wParam item number 1..11
constexpr uint32_t MSG_SET_ENERGY = 1574;  // wParam gauge level 0..12

// What Save says once the game is over.
constexpr const char* GAME_OVER_NOT_SAVED = "The game is over: a finished game is not saved.";

// Control identifiers.
constexpr int32_t ID_MENU_SAVE = 340;
constexpr int32_t ID_MENU_LOAD = 341;
constexpr int32_t ID_MENU_QUIT = 342;
constexpr int32_t ID_MENU_HELP = 343;
constexpr int32_t ID_MENU_OPTIONS = 344;
constexpr int32_t ID_MENU_NEXT = 345;
constexpr int32_t ID_INTEGRITY_BAR = 346;
constexpr int32_t ID_BATTERY_DIAL = 347;
constexpr int32_t ID_RIGHT_PANEL = 348;
constexpr int32_t ID_LEFT_LAMP = 349;
constexpr int32_t ID_RIGHT_LAMP = 350;
constexpr int32_t ID_SCORE_COUNTER = 351;
constexpr int32_t ID_AMMO_COUNTER = 352;
constexpr int32_t ID_GAME_OVER_OK = 353;
constexpr int32_t ID_INVENTORY_ROW0 = 356;
constexpr int32_t ID_DROP = 359;
constexpr int32_t ID_USE = 360;
constexpr int32_t ID_SCROLL_UP = 361;
constexpr int32_t ID_SCROLL_DOWN = 362;
constexpr int32_t ID_ENERGY_GAUGE = 1346;

constexpr int32_t ENERGY_LEVELS = 13;  // gauge pictures 0..12
constexpr int32_t MENU_STRIP_HEIGHT = 26;

// Kept for the whole run; a new cockpit resets only gameOver (and its menu, see the source).
struct CockpitState {
    plat::HWND cockpitWindow = nullptr;
    plat::HWND questViewWindow = nullptr;
    plat::HINSTANCE cockpitInstance = nullptr;
    int16_t cockpitRobot = 0;
    uint32_t movieDevice = 0;
    int32_t menuShown = 0;
    int32_t gameOver = 0;
    int32_t integrityPercent = 100;
    int32_t batteryPercent = 100;
    uint32_t panelPhase = 0;
    int32_t energyLevel = 12;
    int32_t score = 0;
    uint32_t ammo = 0;
    LayoutFrame savedLayoutFrame{};
};

extern CockpitState cockpit;

// The cockpit with its quest view, whose creation loads the quest world. When the world cannot
// be loaded (a box has named the file) nothing of the quest is left and the main menu comes
// instead: false.
bool CreateQuestFrame(plat::HINSTANCE instance, plat::HWND parent);
void StartEnding();
plat::HWND GetQuestFrame();
plat::HWND GetQuestView();
plat::LRESULT DemoWndProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam);
void NeedleGauge(const plat::DRAWITEMSTRUCT* item, int32_t percent, plat::HBITMAP background,
                 plat::HBITMAP mask);

// The needle's outer end in the dial's coordinates for a battery percentage.
plat::POINT NeedleEndPoint(int32_t percent);
// The ammunition counter's colour: cyan above 30, yellow from 11, red at 10 and below.
plat::COLORREF AmmoCounterColour(uint32_t ammo);
// The integrity bar's height for a percentage of parts present.
int32_t IntegrityBarHeight(int32_t percent);

// Back to the values at start (tests).
void ResetCockpitState();
