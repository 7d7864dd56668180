/*
 * Runs the robot's cockpit window. Creation reads the quest start and the robot record, and picks
 * the palette, art and movie names for the robot type clamped to 0..2. It saves the layout frame
 * and puts the window's own rectangle in its place, then builds the child windows from the
 * CONTROLS table. Last it either plays the start movie or posts MM_MCINOTIFY so the quest view
 * starts at once. From then on the view reports through private messages that update the shared
 * cockpit state and repaint one control. WM_COMMAND drives the menu strip, the inventory and the
 * game-over button.
 */
#include "quest/quest_cockpit.h"

#include <algorithm>
#include <string>

#include "audio/movie_helpers.h"
#include "audio/sound_front_end.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/device_context.h"
#include "quest/camera_effects.h"
#include "quest/cockpit_art.h"
#include "quest/level_choice.h"
#include "quest/overview.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "screens/help_window.h"
#include "screens/load_window.h"
#include "screens/main_menu.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/popup_skin.h"
#include "screens/quit_window.h"
#include "screens/save_window.h"
#include "shell/button_drawing.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"

using namespace plat;

// GetQuestFrame and GetQuestView read these window handles. CreateCockpit writes cockpitWindow
// during WM_CREATE, and CreateQuestFrame writes it again once CreateWindowEx returns.
CockpitState cockpit;

namespace {

constexpr const char* PRODUCT_NAME = "Zandrel";

// One row per child window. Id 0 marks the quest view, which is created with the "QuestWindow"
// class and has no button.
struct Control {
    int32_t id;  // 0: the quest view
    int16_t x, y, width, height;
    // The control is created without WS_VISIBLE. ShowMenu brings up the menu buttons and
    // StartQuestAfterMovie brings up the view.
    bool hidden;
    bool piece;  // a piece of the cabin is cut under it
};

namespace P = cockpit_places;  // where the cabin's art leaves room for each control

// In the order of creation.
const Control CONTROLS[] = {
    {ID_LEFT_LAMP, P::LEFT_LAMP.x, P::LEFT_LAMP.y, P::LEFT_LAMP.width, P::LEFT_LAMP.height, false, false},
    {ID_RIGHT_LAMP, P::RIGHT_LAMP.x, P::RIGHT_LAMP.y, P::RIGHT_LAMP.width, P::RIGHT_LAMP.height, false,
     false},
    {ID_RIGHT_PANEL, P::RIGHT_PANEL.x, P::RIGHT_PANEL.y, P::RIGHT_PANEL.width, P::RIGHT_PANEL.height, false,
     false},
    {ID_BATTERY_DIAL, P::BATTERY_DIAL.x, P::BATTERY_DIAL.y, P::BATTERY_DIAL.width, P::BATTERY_DIAL.height,
     false, true},
    {ID_SCORE_COUNTER, P::SCORE_COUNTER.x, P::SCORE_COUNTER.y, P::SCORE_COUNTER.width,
     P::SCORE_COUNTER.height, false, false},
    {ID_AMMO_COUNTER, P::AMMO_COUNTER.x, P::AMMO_COUNTER.y, P::AMMO_COUNTER.width, P::AMMO_COUNTER.height,
     false, false},
    {ID_MENU_SAVE, 56, 0, 88, 21, true, true},
    {ID_MENU_LOAD, 144, 0, 88, 21, true, true},
    {ID_MENU_OPTIONS, 320, 0, 88, 21, true, true},
    {ID_MENU_HELP, 232, 0, 88, 21, true, true},
    {ID_MENU_QUIT, 408, 0, 88, 21, true, true},
    {ID_MENU_NEXT, 496, 0, 88, 21, true, true},
    {ID_ENERGY_GAUGE, P::ENERGY_GAUGE.x, P::ENERGY_GAUGE.y, P::ENERGY_GAUGE.width, P::ENERGY_GAUGE.height,
     false, false},
    {ID_INTEGRITY_BAR, 122, 149, 4, 0, false, false},
    {0, P::VIEW.x, P::VIEW.y, P::VIEW.width, P::VIEW.height, true, false},
    {ID_SCROLL_UP, P::SCROLL_UP.x, P::SCROLL_UP.y, P::SCROLL_UP.width, P::SCROLL_UP.height, false, true},
    {ID_SCROLL_DOWN, P::SCROLL_DOWN.x, P::SCROLL_DOWN.y, P::SCROLL_DOWN.width, P::SCROLL_DOWN.height, false,
     true},
    {ID_DROP, P::DROP.x, P::DROP.y, P::DROP.width, P::DROP.height, false, false},
    {ID_USE, P::USE.x, P::USE.y, P::USE.width, P::USE.height, false, false},
    {ID_INVENTORY_ROW0, 256, 388, 128, 24, false, true},
    {ID_INVENTORY_ROW0 + 1, 256, 413, 128, 24, false, true},
    {ID_INVENTORY_ROW0 + 2, 256, 438, 128, 24, false, true},
};

// ShowMenu treats every entry alike, so the order here does not matter.
constexpr int32_t MENU_IDS[] = {ID_MENU_SAVE,    ID_MENU_LOAD, ID_MENU_HELP,
                                ID_MENU_OPTIONS, ID_MENU_QUIT, ID_MENU_NEXT};
// The arrow cursor over the displays; the buttons keep their hand.
constexpr int32_t DISPLAY_IDS[] = {ID_ENERGY_GAUGE, ID_INTEGRITY_BAR, ID_BATTERY_DIAL, ID_RIGHT_LAMP,
                                   ID_LEFT_LAMP,    ID_AMMO_COUNTER,  ID_RIGHT_PANEL,  ID_SCORE_COUNTER};

// PlaceMciWindow takes the left and top from here but is given the 318 by 199 size as literals, so
// resizing this rectangle means changing those calls too.
const RECT MOVIE_PLACE{161, 116, 161 + 318, 116 + 199};

// BS_OWNERDRAW makes each button paint through WM_DRAWITEM and DrawCockpitItem. The id is passed
// as the HMENU, which is how GetDlgItem and WM_COMMAND find the button.
HWND CreateButton(HWND parent, int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                  bool visible) {
    return CreateWindowEx(0, "OurButton", PRODUCT_NAME, WS_CHILD | (visible ? WS_VISIBLE : 0) | BS_OWNERDRAW,
                          x, y, width, height, parent, static_cast<HMENU>(id), cockpit.cockpitInstance,
                          nullptr);
}

// Invalidating without erasing and then calling UpdateWindow redraws the control at once, instead
// of waiting for the next paint pass.
void Repaint(HWND parent, int32_t id) {
    HWND control = GetDlgItem(parent, id);
    InvalidateRect(control, nullptr, false);
    UpdateWindow(control);
}

// The three inventory buttons. They are redrawn after any change to the items, the top row or the
// selection.
void RepaintRows(HWND hwnd) {
    for (int k = 0; k < 3; ++k)
        Repaint(hwnd, ID_INVENTORY_ROW0 + k);
}

// Opens a movie of the cockpit's robot into the view's place; 0 when it cannot be had.
uint32_t OpenCockpitMovie(HWND hwnd, const char* base) {
    // When the movie folder cannot be found, no file is tried. For robot 2 and base "s13" the path
    // is the folder, a backslash and "s132.avi".
    std::string folder;
    if (GetMovieFolder(folder) != 0) return 0;
    const std::string path = folder + "\\" + base + std::to_string(cockpit.cockpitRobot) + ".avi";
    // Starts at 0 and is returned however OpenMciElement leaves it, so callers test it against
    // zero.
    uint32_t device = 0;
    OpenMciElement(path.c_str(), hwnd, &device);
    return device;
}

// Returns false only when the quest view cannot be created. WM_CREATE then returns -1, so the
// CreateWindowEx call in CreateQuestFrame gives null.
bool CreateControls(HWND hwnd) {
    for (const Control& c : CONTROLS) {
        if (c.id == 0) {
            cockpit.questViewWindow =
                CreateWindowEx(0, "QuestWindow", PRODUCT_NAME, WS_CHILD, c.x, c.y, c.width, c.height, hwnd, 0,
                               cockpit.cockpitInstance, nullptr);
            if (!cockpit.questViewWindow) return false;
            continue;
        }
        // The integrity bar's height in the table is 0. Its real height comes from the current
        // percent: 100 gives 0, and 50 gives 47.
        const int32_t height =
            c.id == ID_INTEGRITY_BAR ? IntegrityBarHeight(cockpit.integrityPercent) : c.height;
        CreateButton(hwnd, c.id, c.x, c.y, c.width, height, !c.hidden);
        // The piece is cut with the table's height, not the computed bar height.
        if (c.piece) CutCockpitPiece(c.id, c.x, c.y, c.width, c.height);
    }
    return true;
}

LRESULT CreateCockpit(HWND hwnd, const CREATESTRUCT* create) {
    int16_t mode = 0, index = 0, floor = 0;
    std::string path;
    GetQuestStart(&mode, &index, &floor, path);
    if (index != -1) ReadRobotRecord(path.c_str(), index);  // a failure keeps the record as it was
    // An out-of-range type still picks one of the three palettes, art sets and movie names.
    cockpit.cockpitRobot = std::clamp<int16_t>(robotRecord.robotType, 0, 2);
    SetRobotIndex(cockpit.cockpitRobot);
    cockpit.gameOver = 0;
    // A cockpit destroyed with its menu down would leave the next one waiting for the pointer.
    cockpit.menuShown = 0;
    cockpit.cockpitWindow = hwnd;
    cockpit.cockpitInstance = create->hInstance;
    SetCurrentPalette(GetShellSlots().questPalettes[cockpit.cockpitRobot]);
    RealizeCurrentPalette(create->hwndParent);
    // The frame is saved before it is replaced by the cockpit's screen rectangle. DestroyCockpit
    // writes it back, and anything that reads GetLayoutFrame in between sees the cockpit.
    LayoutFrame& frame = GetLayoutFrame();
    cockpit.savedLayoutFrame = frame;
    RECT own{};
    GetWindowRect(hwnd, &own);
    frame = LayoutFrame{own.left, own.top, own.right, own.bottom};
    LoadCockpitArt(cockpit.cockpitRobot);
    if (!CreateControls(hwnd)) return -1;

    // Only a new quest starting on floor 1 plays the "s13" movie. Sound is shut down during the
    // movie, and StartQuestAfterMovie starts it again when the movie's notification arrives.
    if (mode == QUEST_START_NEW && floor == 1) {
        cockpit.movieDevice = OpenCockpitMovie(hwnd, "s13");
        if (cockpit.movieDevice) {
            ShutdownSound(0);
            PlaceMciWindow(hwnd, cockpit.movieDevice, SW_SHOW, nullptr, MOVIE_PLACE.left, MOVIE_PLACE.top,
                           318, 199);
            PlayMciDevice(hwnd, cockpit.movieDevice, 0);
            return 0;
        }
    }
    // With no movie, the same notification is posted, so the quest starts through
    // StartQuestAfterMovie once creation has finished.
    PostMessage(hwnd, MM_MCINOTIFY, 0, 0);
    return 0;
}

// The end of the start movie (or none): the quest begins. After game over it only closes the
// game-over movie.
void StartQuestAfterMovie(HWND hwnd) {
    if (cockpit.movieDevice) CloseMciDevice(hwnd, &cockpit.movieDevice);
    // The game-over movie's notification also arrives here after GameOver has destroyed the view.
    // This check stops the quest from starting a second time.
    if (!IsWindow(cockpit.questViewWindow)) return;
    InitSound(GetMainWindow(), 0);
    ShowWindow(cockpit.questViewWindow, SW_SHOW);
    UpdateWindow(hwnd);
    // The view is shown and the cockpit is painted before the quest is started.
    SendMessage(cockpit.questViewWindow, MSG_START_QUEST, 0, 0);
}

void GameOver(HWND hwnd) {
    HWND view = cockpit.questViewWindow;
    // Several hazards may report the end in one tick, and drowning every tick: only the first
    // counts, while the view and its world still exist.
    if (cockpit.gameOver || !IsWindow(view)) return;
    // The crash effect is played to its end before ShutdownSound stops sound for the game-over
    // movie.
    PlayRobotFall();
    PlayEffect("Crashwh.wav");
    WaitForEffectEnd("Crashwh.wav");
    // The view's rectangle is taken in cockpit client coordinates before the view is destroyed. It
    // is invalidated at the end, so Paint draws the game-over bitmap there.
    RECT place{};
    GetWindowRect(view, &place);
    POINT topLeft{place.left, place.top}, bottomRight{place.right, place.bottom};
    ScreenToClient(hwnd, &topLeft);
    ScreenToClient(hwnd, &bottomRight);
    EnableWindow(view, false);
    DestroyWindow(view);
    // Once set, the flag blocks further GameOver calls, stops the menu strip from coming down and
    // makes Save refuse. The OK button created below is the only way on, through ID_GAME_OVER_OK
    // to the main menu.
    cockpit.gameOver = 1;
    ShutdownSound(0);
    if (uint32_t device = OpenCockpitMovie(hwnd, "gmovr")) {
        cockpit.movieDevice = device;
        PlaceMciWindow(hwnd, device, SW_SHOW, nullptr, MOVIE_PLACE.left, MOVIE_PLACE.top, 318, 199);
        PlayMciDevice(hwnd, device, 1);
    }
    InitSound(GetMainWindow(), 0);
    CreateButton(hwnd, ID_GAME_OVER_OK, P::GAME_OVER_OK.x, P::GAME_OVER_OK.y, P::GAME_OVER_OK.width,
                 P::GAME_OVER_OK.height, true);
    const RECT area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    InvalidateRect(hwnd, &area, false);
    UpdateWindow(hwnd);
}

// The list scrolls so the newest item sits in the bottom row. With 3 items the top row stays 0;
// adding a fourth makes it max(4 - 3, 0) = 1, so rows show entries 1..3.
void AddItem(HWND hwnd, WPARAM item) {
    RobotRecord& robot = robotRecord;
    // A full inventory takes nothing more.
    if (robot.itemCount >= MAX_INVENTORY_ITEMS) return;
    robot.items[robot.itemCount] = static_cast<int16_t>(item);
    robot.itemCount += 1;
    robot.inventoryTopRow = static_cast<int16_t>(std::max(robot.itemCount - 3, 0));
    RepaintRows(hwnd);
}

// Later items shift down one place and the selection is cleared. The top row moves up only when
// fewer than three items would be left from it: with 5 items and the top at 2, removing one leaves
// 4, and since 4 - 3 = 1 < 2 the top becomes 1.
void RemoveSelectedItem(HWND hwnd) {
    RobotRecord& robot = robotRecord;
    const int32_t s = robot.inventorySelected;
    if (s < 0 || s >= robot.itemCount) return;
    std::copy(robot.items + s + 1, robot.items + robot.itemCount, robot.items + s);
    robot.itemCount -= 1;
    robot.inventorySelected = -1;
    if (robot.itemCount - 3 < robot.inventoryTopRow && robot.inventoryTopRow > 0) robot.inventoryTopRow -= 1;
    RepaintRows(hwnd);
}

// DestroyWindow sends WM_DESTROY, which runs DestroyCockpit before the caller creates the next
// screen. The wait cursor is left for that screen.
void LeaveCockpit(HWND hwnd) {
    DestroyWindow(hwnd);
    UpdateWindow(GetMainWindow());
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

// Every command ends by giving focus back to the cockpit, so keys keep arriving there and are
// forwarded to the view.
void Command(HWND hwnd, int32_t id) {
    RobotRecord& robot = robotRecord;
    const HINSTANCE instance = cockpit.cockpitInstance;
    switch (id) {
        case ID_MENU_SAVE:
            // A menu that was down when the game ended still offers Save: the robot is lost, and
            // a game that is over has nothing left to save.
            if (cockpit.gameOver) {
                MessageBox(hwnd, GAME_OVER_NOT_SAVED, PRODUCT_NAME, MB_OK | MB_ICONINFORMATION);
                break;
            }
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateSaveWnd(instance, hwnd);
            break;
        case ID_MENU_LOAD:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateLoadWnd(instance, hwnd);
            break;
        case ID_MENU_QUIT:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateQuitWnd(instance, hwnd);
            break;
        case ID_MENU_HELP:
            CreateHelpWnd(instance, hwnd);
            break;
        case ID_MENU_OPTIONS:
            SetCursor(LoadCursor(nullptr, IDC_WAIT));
            CreateOptionsWindow(instance, hwnd);
            break;
        case ID_MENU_NEXT:
            LeaveCockpit(hwnd);
            CreateGameWnd(instance, GetMainWindow());
            break;
        case ID_GAME_OVER_OK:
            LeaveCockpit(hwnd);
            CreateMainDlg(instance, GetMainWindow());
            break;
        // Clicking row k selects entry inventoryTopRow + k, and a row with no item clears the
        // selection. With the top at 2 and 4 items, the third row gives entry 4, which is not
        // below 4, so the selection becomes -1.
        case ID_INVENTORY_ROW0:
        case ID_INVENTORY_ROW0 + 1:
        case ID_INVENTORY_ROW0 + 2: {
            const int32_t entry = robot.inventoryTopRow + (id - ID_INVENTORY_ROW0);
            robot.inventorySelected = static_cast<int16_t>(entry < robot.itemCount ? entry : -1);
            RepaintRows(hwnd);
            break;
        }
        case ID_DROP:
            if (robot.inventorySelected != -1) RemoveSelectedItem(hwnd);
            break;
        // Item numbers 1..11 become floor events 0..10 by subtracting one. A nonzero reply from
        // the view means the item was used up and it leaves the inventory.
        case ID_USE:
            if (robot.inventorySelected != -1 && robot.inventorySelected < robot.itemCount) {
                const WPARAM event = static_cast<WPARAM>(robot.items[robot.inventorySelected] - 1);
                if (SendMessage(cockpit.questViewWindow, MSG_USE_ITEM, event, 0) != 0)
                    RemoveSelectedItem(hwnd);
            }
            break;
        // Together with ID_SCROLL_DOWN this keeps the top row between 0 and itemCount - 3. With 5
        // items the top can reach 2 at most, which is the last item in the bottom row. With 3
        // items or fewer, down never moves.
        case ID_SCROLL_UP:
            if (robot.inventoryTopRow > 0) robot.inventoryTopRow -= 1;
            RepaintRows(hwnd);
            break;
        case ID_SCROLL_DOWN:
            if (robot.inventoryTopRow < robot.itemCount - 3) robot.inventoryTopRow += 1;
            RepaintRows(hwnd);
            break;
        default:
            break;
    }
    SetFocus(cockpit.cockpitWindow);
}

// menuShown is set before the buttons change, so WM_MOUSEMOVE sees the new state on the next move.
void ShowMenu(HWND hwnd, bool show) {
    cockpit.menuShown = show ? 1 : 0;
    for (int32_t id : MENU_IDS)
        ShowWindow(GetDlgItem(hwnd, id), show ? SW_SHOW : SW_HIDE);
}

// The cabin bitmap fills the update area. After game over the game-over bitmap is copied over the
// view's place, which GameOver invalidated.
void Paint(HWND hwnd) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    PaintFromBitmap(&ps, hwnd, cockpitArt.cabin);
    if (cockpit.gameOver && cockpitArt.gameOver) {
        BitmapContext from(dc, cockpitArt.gameOver);
        BitBlt(dc, P::VIEW.x, P::VIEW.y, P::VIEW.width, P::VIEW.height, from.get(), 0, 0, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
}

// For WM_SETCURSOR, wParam is the window under the cursor. Over a display this sets the arrow;
// anything else falls through to DefWindowProc.
bool OverDisplay(HWND hwnd, HWND over) {
    if (!over || over == hwnd) return false;
    const int32_t id = GetDlgCtrlID(over);
    return std::find(std::begin(DISPLAY_IDS), std::end(DISPLAY_IDS), id) != std::end(DISPLAY_IDS);
}

// Restores the layout frame that CreateCockpit saved.
void DestroyCockpit(HWND hwnd) {
    if (cockpit.movieDevice) CloseMciDevice(hwnd, &cockpit.movieDevice);
    FreeCockpitArt();
    GetLayoutFrame() = cockpit.savedLayoutFrame;
}

}  // namespace

// For 0..100 the bar is 94 pixels high at 0 percent and 0 at 100. For 75, 25 * 94 / 100 = 23.5,
// which the integer division cuts to 23.
int32_t IntegrityBarHeight(int32_t percent) {
    return static_cast<int32_t>(static_cast<uint32_t>(100 - percent) * 94u / 100u);
}

LRESULT DemoWndProc(HWND hwnd, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
            return CreateCockpit(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
        case WM_DESTROY:
            DestroyCockpit(hwnd);
            return 0;
        case MM_MCINOTIFY:
            StartQuestAfterMovie(hwnd);
            return 0;
        // Escape stops the running movie. Every key, Escape included, is also passed on to the
        // quest view.
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (wParam == VK_ESCAPE && cockpit.movieDevice) CloseMciDevice(hwnd, &cockpit.movieDevice);
            SendMessage(cockpit.questViewWindow, msg, wParam, lParam);
            return 0;
        case WM_KEYUP:
            SendMessage(cockpit.questViewWindow, msg, wParam, lParam);
            return 0;
        // The view follows the cockpit's enabled state, is repainted, and gets focus back when the
        // cockpit is enabled again.
        case WM_ENABLE:
            InvalidateRect(cockpit.questViewWindow, nullptr, false);
            UpdateWindow(cockpit.questViewWindow);
            EnableWindow(cockpit.questViewWindow, wParam != 0);
            if (wParam) SetFocus(cockpit.questViewWindow);
            return 0;
        // The cursor's y comes from the high word of lParam. Entering the top 26 pixels brings the
        // menu down unless the game is over, and leaving them hides it. Each test checks
        // menuShown, so ShowMenu runs only on a change.
        case WM_MOUSEMOVE: {
            const uint16_t y = HIWORD(static_cast<uintptr_t>(lParam));
            if (y < MENU_STRIP_HEIGHT && !cockpit.menuShown && !cockpit.gameOver)
                ShowMenu(hwnd, true);
            else if (y >= MENU_STRIP_HEIGHT && cockpit.menuShown)
                ShowMenu(hwnd, false);
            return 0;
        }
        case WM_COMMAND:
            Command(hwnd, LOWORD(wParam));
            return 0;
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        // Returning 1 tells Windows that this window realized its palette.
        case WM_QUERYNEWPALETTE:
            RealizeCurrentPalette(hwnd);
            return 1;
        case WM_SETCURSOR:
            if (OverDisplay(hwnd, reinterpret_cast<HWND>(wParam))) {
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
                return 1;
            }
            break;
        case WM_DRAWITEM:
            // The big view covers the controls; once the view is gone (game over) they draw again.
            if (IsBigViewShown() && IsWindow(cockpit.questViewWindow)) return 1;
            DrawCockpitItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        // The system close command is swallowed, so the cockpit is left only through the menu or
        // the game-over button.
        case WM_SYSCOMMAND:
            if (wParam == SC_CLOSE) return 0;
            break;
        // The phase cycles 0, 1, 2, and both lamps and the right panel are redrawn to match it.
        case MSG_PANEL_PHASE:
            cockpit.panelPhase = (cockpit.panelPhase + 1) % 3;
            Repaint(hwnd, ID_RIGHT_PANEL);
            Repaint(hwnd, ID_LEFT_LAMP);
            Repaint(hwnd, ID_RIGHT_LAMP);
            return 0;
        case MSG_SET_BATTERY:
            cockpit.batteryPercent = static_cast<int32_t>(wParam);
            Repaint(hwnd, ID_BATTERY_DIAL);
            return 0;
        // The bar is moved to the same x, y and width as its CONTROLS row; only its height follows
        // the new percent.
        case MSG_SET_INTEGRITY: {
            cockpit.integrityPercent = static_cast<int32_t>(wParam);
            HWND bar = GetDlgItem(hwnd, ID_INTEGRITY_BAR);
            MoveWindow(bar, 122, 149, 4, IntegrityBarHeight(cockpit.integrityPercent), true);
            Repaint(hwnd, ID_INTEGRITY_BAR);
            return 0;
        }
        // Score and ammunition arrive in lParam, while the other reports use wParam.
        case MSG_SET_SCORE:
            cockpit.score = static_cast<int32_t>(lParam);
            Repaint(hwnd, ID_SCORE_COUNTER);
            return 0;
        case MSG_SET_AMMO:
            cockpit.ammo = static_cast<uint32_t>(lParam);
            Repaint(hwnd, ID_AMMO_COUNTER);
            return 0;
        case MSG_GAME_OVER:
            GameOver(hwnd);
            return 0;
        case MSG_ADD_ITEM:
            AddItem(hwnd, wParam);
            return 0;
        case MSG_SET_ENERGY:
            // The gauge has pictures for 0..12 only; a burn below zero shows as empty.
            cockpit.energyLevel =
                std::clamp(static_cast<int32_t>(static_cast<int64_t>(wParam)), 0, ENERGY_LEVELS - 1);
            Repaint(hwnd, ID_ENERGY_GAUGE);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window is 640 by 480, centred in the current layout frame: a frame 800 wide gives x = (800 -
// 640) / 2 = 80.
bool CreateQuestFrame(HINSTANCE instance, HWND parent) {
    cockpit.movieDevice = 0;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const LayoutFrame& frame = GetLayoutFrame();
    HWND hwnd = CreateWindowEx(0, "DemoWnd", PRODUCT_NAME, WS_POPUP, (frame.right - 640) / 2,
                               (frame.bottom - 480) / 2, 640, 480, parent, 0, instance, nullptr);
    // On failure this stores null, so GetQuestFrame reports no cockpit.
    cockpit.cockpitWindow = hwnd;
    if (!hwnd) {
        // The quest world could not be loaded, after the screen before it had gone (a loaded
        // game, a floor change, a new quest): the failed view and cockpit have taken the world,
        // the library and their timers with them, and the player goes back to the main menu
        // rather than out of the program.
        CreateMainDlg(instance, parent);
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return false;
    }
    SetScreenMode(SCREEN_QUEST);
    ShowWindow(hwnd, SW_SHOW);
    InvalidateRect(hwnd, nullptr, true);
    UpdateWindow(hwnd);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return true;
}

HWND GetQuestFrame() {
    return cockpit.cockpitWindow;
}

HWND GetQuestView() {
    return cockpit.questViewWindow;
}

// The main window's rectangle is read before the cockpit goes. The logo window is centred in it
// the same way CreateQuestFrame centres the cockpit.
void StartEnding() {
    HWND main = GetMainWindow();
    RECT r{};
    GetWindowRect(main, &r);
    DestroyWindow(cockpit.cockpitWindow);
    UpdateWindow(main);
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE));
    HWND logo = CreateWindowEx(0, "LogoWnd", PRODUCT_NAME, WS_POPUP | WS_VISIBLE, (r.right - 640) / 2,
                               (r.bottom - 480) / 2, 640, 480, main, 0, instance, nullptr);
    PostMessage(logo, MSG_PLAY_MOVIES, 4, 1);
}

// Every field goes back to its initializer, including the gauges and handles that a new cockpit
// keeps.
void ResetCockpitState() {
    cockpit = CockpitState{};
}
